// The surfaces that printing draws on: a printer's pages (CPrinterDC) and the print preview's
// page images (CPreviewDC). Both lay a page out in the same logical units, dots of
// kPrintDotsPerInch, over the printable area of the paper the printer is set up with, so the
// preview shows exactly the pages that print. GUI thread only.
#pragma once

#include "platform/ui/DC.h"
#include "platform/win32/GlobalMemory.h"

#include <memory>

class QImage;
class QPainter;
class QPrinter;

inline constexpr int kPrintDotsPerInch = 600;

// SP_ERROR's partner: the user cancelled the job (the file to print to was not chosen).
inline constexpr int SP_USERABORT = -3;

// A printer and how it is set up (PrintDialog.h's device mode and names).
struct PrinterSettings {
    CString device;  // kPdfDevice, or one of the machine's printers
    short paperSize;
    short orientation;
    short copies;
};

// From the blocks of a print dialog or the application; null blocks give the default printer
// (kPdfDevice on a machine without printers) with A4 portrait, one copy.
PrinterSettings GetPrinterSettings(HGLOBAL devMode, HGLOBAL devNames);

// Tells the user that a job on dc could not be started or finished, with the system's reason.
void ReportPrintFailure(const CDC& dc);

// A job on a printer, or into a PDF file for kPdfDevice (and for a printer that no longer
// exists). The file is written beside its target under a passing name and takes the target's
// name only when EndDoc succeeds, so a failed or aborted job leaves no file behind.
class CPrinterDC : public CDC {
public:
    explicit CPrinterDC(const PrinterSettings& settings);
    ~CPrinterDC() override;  // aborts a job still open

    int GetClipBox(LPRECT rect) const override;
    int StartDoc(const DOCINFO* info) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

    // The file of a job to the PDF device; empty for a printer.
    const CString& GetOutputFile() const { return m_strTarget; }

protected:
    QFont OwnFont() const override;

private:
    bool ChooseTarget(const DOCINFO& info);
    void RemovePassingFile();

    PrinterSettings m_settings;
    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<QPainter> m_pPainter;
    bool m_bToFile = false;
    CString m_strTarget;
    CString m_strPassing;
    int m_nPages = 0;
};

// The preview's surface: each page is drawn into an image of the paper at pixelsPerInch.
class CPreviewDC : public CDC {
public:
    CPreviewDC(const PrinterSettings& settings, int pixelsPerInch);
    ~CPreviewDC() override;

    int GetClipBox(LPRECT rect) const override;
    // A blank page to draw on; the drawing before goes.
    void NewPage();
    // The page drawn since NewPage (finished: the drawing stops until the next NewPage).
    const QImage& FinishPage();

protected:
    QFont OwnFont() const override;

private:
    RECT m_page{};
    std::unique_ptr<QImage> m_pImage;
    std::unique_ptr<QPainter> m_pPainter;
    double m_scale;
    double m_left;
    double m_top;
};
