/*
 * Provides two drawing surfaces that share one page layout: a Qt printer or PDF file, and an image
 * for the preview. Both report the printable area in printer dots and use the same font, so a view
 * can lay its pages out alike on either. A print job runs from StartDoc through StartPage and
 * EndPage for each page to EndDoc or AbortDoc, and the painter being active is what marks it as
 * open. The preview goes from NewPage to FinishPage.
 */
#include "platform/ui/PrintSurface.h"

#include "platform/ui/FileDialog.h"
#include "platform/ui/LayerStrings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/UiApplication.h"

#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct PaperSizeCode {
    short code;
    QPageSize::PageSizeId id;
};

constexpr PaperSizeCode kPaperSizes[] = {
    {DMPAPER_A4, QPageSize::A4},         {DMPAPER_A3, QPageSize::A3},       {DMPAPER_A5, QPageSize::A5},
    {DMPAPER_LETTER, QPageSize::Letter}, {DMPAPER_LEGAL, QPageSize::Legal}, {DMPAPER_EXECUTIVE, QPageSize::Executive},
};

// What most printers cannot reach at the paper's edges.
constexpr double kMarginMillimetres = 6.35;

// The printer's own font: a 10 point fixed-pitch face.
constexpr int kOwnFontPoints = 10;

QPageLayout LayoutOf(const PrinterSettings& settings)
{
    QPageSize::PageSizeId id = QPageSize::A4;
    for (const PaperSizeCode& paper : kPaperSizes) {
        if (paper.code == settings.paperSize)
            id = paper.id;
    }
    const auto orientation = settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait;
    return QPageLayout(QPageSize(id), orientation,
                       QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                       QPageLayout::Millimeter);
}

RECT PrintableDots(const PrinterSettings& settings)
{
    const QRect area = LayoutOf(settings).paintRectPixels(kPrintDotsPerInch);
    // The rectangle starts at 0,0 because QPrinter by default puts its origin at the corner of the
    // printable area, not of the sheet.
    return RECT{0, 0, area.width(), area.height()};
}

QFont PrinterFont()
{
    QFont font("Courier New");
    // A size in pixels ties the font to printer dots, whatever surface is painted on; a point is
    // 1/72 inch, so 600 dots per inch would give 83.
    font.setPixelSize(kOwnFontPoints * kPrintDotsPerInch / 72);
    font.setStyleHint(QFont::Monospace);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

CString SystemError(const CString& path, int error)
{
    CString text;
    text.Format("%s\n%s", path.GetString(), std::strerror(error));
    return text;
}

}  // namespace

void ReportPrintFailure(const CDC& dc)
{
    CString text = AfxLayerString(AFX_IDP_FAILED_TO_START_PRINT);
    if (!dc.GetPrintError().IsEmpty()) {
        text += "\n\n";
        text += dc.GetPrintError();
    }
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

CPrinterDC::CPrinterDC(const PrinterSettings& settings)
    : CDC(true), m_settings(settings), m_pPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_pPainter(std::make_unique<QPainter>())
{
    EnsureUiApplication();
    // A device that does not exist falls back to a PDF file instead of failing.
    m_bToFile = settings.device == kPdfDevice || !PrinterDeviceExists(settings.device);
    m_pPrinter->setResolution(kPrintDotsPerInch);
    m_pPrinter->setPageLayout(LayoutOf(settings));
    m_pPrinter->setCopyCount(std::max<int>(1, settings.copies));
    if (m_bToFile)
        m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    else
        m_pPrinter->setPrinterName(QString::fromLocal8Bit(settings.device.GetString()));
}

CPrinterDC::~CPrinterDC()
{
    // A job dropped without EndDoc is abandoned, so a half-written PDF does not reach the target.
    if (m_pPainter->isActive())
        AbortDoc();
}

int CPrinterDC::GetClipBox(LPRECT rect) const
{
    if (rect == nullptr)
        return 0;
    *rect = PrintableDots(m_settings);
    return SIMPLEREGION;
}

// A file named in lpszOutput skips the dialog; otherwise a document called Report is offered as
// Report.pdf. False means the user cancelled, which StartDoc reports as SP_USERABORT without an
// error text.
bool CPrinterDC::ChooseTarget(const DOCINFO& info)
{
    if (info.lpszOutput != nullptr && *info.lpszOutput != '\0') {
        m_strTarget = info.lpszOutput;
        return true;
    }
    CString name = info.lpszDocName != nullptr ? CString(info.lpszDocName) : CString("Print");
    name += ".pdf";
    CFileDialog dialog(FALSE, "pdf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       "PDF Files (*.pdf)|*.pdf||");
    if (dialog.DoModal() != IDOK)
        return false;
    m_strTarget = dialog.GetPathName();
    return true;
}

int CPrinterDC::StartDoc(const DOCINFO* info)
{
    SetPrintError(CString());
    if (m_pPainter->isActive() || info == nullptr) {
        SetPrintError("A print job is under way already.");
        return SP_ERROR;
    }
    m_pPrinter->setDocName(QString::fromLocal8Bit(info->lpszDocName != nullptr ? info->lpszDocName : ""));
    if (m_bToFile) {
        if (!ChooseTarget(*info))
            return SP_USERABORT;
        // A passing file beside the target: the folder must take it, and the target only
        // appears, whole, when the job ends.
        std::string passing = std::string(m_strTarget.GetString()) + ".XXXXXX";
        // mkstemp replaces the six X's in place and creates the file. Sharing the target's folder
        // keeps both on one file system, which the rename in EndDoc needs.
        const int fd = mkstemp(passing.data());
        if (fd < 0) {
            SetPrintError(SystemError(m_strTarget, errno));
            return SP_ERROR;
        }
        close(fd);
        m_strPassing = passing.c_str();
        m_pPrinter->setOutputFileName(QString::fromLocal8Bit(passing.c_str()));
    }
    if (!m_pPainter->begin(m_pPrinter.get())) {
        RemovePassingFile();
        SetPrintError(m_bToFile ? SystemError(m_strTarget, EIO) : CString("The printer cannot be started."));
        return SP_ERROR;
    }
    SetPainter(m_pPainter.get());
    m_nPages = 0;
    return 1;
}

int CPrinterDC::StartPage()
{
    if (!m_pPainter->isActive())
        return SP_ERROR;
    // Starting the painter already opened page one, so three pages take just two newPage calls.
    if (m_nPages > 0 && !m_pPrinter->newPage()) {
        SetPrintError("The printer did not take a new page.");
        return SP_ERROR;
    }
    ++m_nPages;
    return 1;
}

int CPrinterDC::EndPage()
{
    return m_pPainter->isActive() ? 1 : SP_ERROR;
}

int CPrinterDC::EndDoc()
{
    if (!m_pPainter->isActive())
        return SP_ERROR;
    // Ending the painter is what completes the file, so it must come before the rename.
    const bool written = m_pPainter->end();
    SetPainter(nullptr);
    if (!m_bToFile)
        return written ? 1 : SP_ERROR;
    if (!written) {
        RemovePassingFile();
        SetPrintError(SystemError(m_strTarget, EIO));
        return SP_ERROR;
    }
    // The rename replaces an existing target in one step, so readers see either the old file or
    // the whole new one.
    if (std::rename(m_strPassing.GetString(), m_strTarget.GetString()) != 0) {
        // Saved first, since the unlink in RemovePassingFile may change errno.
        const int error = errno;
        RemovePassingFile();
        SetPrintError(SystemError(m_strTarget, error));
        return SP_ERROR;
    }
    m_strPassing.Empty();
    return 1;
}

int CPrinterDC::AbortDoc()
{
    if (!m_pPainter->isActive())
        return SP_ERROR;
    if (!m_bToFile)
        m_pPrinter->abort();
    m_pPainter->end();
    SetPainter(nullptr);
    RemovePassingFile();
    return 1;
}

void CPrinterDC::RemovePassingFile()
{
    // The name is empty for jobs sent to a printer and after a successful rename, when there is no
    // file to remove.
    if (!m_strPassing.IsEmpty())
        ::unlink(m_strPassing.GetString());
    m_strPassing.Empty();
}

QFont CPrinterDC::OwnFont() const
{
    return PrinterFont();
}

// The cast to double keeps the scale fractional: 100 pixels against 600 dots would be 1/6, where
// integers give 0.
CPreviewDC::CPreviewDC(const PrinterSettings& settings, int pixelsPerInch)
    : CDC(true), m_page(PrintableDots(settings)), m_pPainter(std::make_unique<QPainter>()),
      m_scale(double(pixelsPerInch) / kPrintDotsPerInch)
{
    EnsureUiApplication();
    const QPageLayout layout = LayoutOf(settings);
    const QRect paper = layout.fullRectPixels(pixelsPerInch);
    const QRect printable = layout.paintRectPixels(pixelsPerInch);
    // The margin in image pixels: 6.35 mm is a quarter inch, so about 25 pixels at 100 per inch.
    m_left = printable.left();
    m_top = printable.top();
    m_pImage = std::make_unique<QImage>(paper.size(), QImage::Format_RGB32);
    m_pImage->fill(Qt::white);
}

CPreviewDC::~CPreviewDC()
{
    if (m_pPainter->isActive())
        m_pPainter->end();
}

int CPreviewDC::GetClipBox(LPRECT rect) const
{
    if (rect == nullptr)
        return 0;
    *rect = m_page;
    return SIMPLEREGION;
}

void CPreviewDC::NewPage()
{
    if (m_pPainter->isActive())
        m_pPainter->end();
    m_pImage->fill(Qt::white);
    m_pPainter->begin(m_pImage.get());
    m_pPainter->setRenderHint(QPainter::Antialiasing);
    m_pPainter->setRenderHint(QPainter::TextAntialiasing);
    // begin resets the transform, so it is set for each page. Translating first keeps the margin
    // in image pixels; the drawing after it is in printer dots from the printable corner.
    m_pPainter->translate(m_left, m_top);
    m_pPainter->scale(m_scale, m_scale);
    SetPainter(m_pPainter.get());
}

const QImage& CPreviewDC::FinishPage()
{
    if (m_pPainter->isActive())
        m_pPainter->end();
    SetPainter(nullptr);
    // The next NewPage paints over this image, so a caller who wants to keep the page copies it.
    return *m_pImage;
}

QFont CPreviewDC::OwnFont() const
{
    return PrinterFont();
}
