// CPrintDialog: the print dialog, here in its print set-up form (on Qt's printer dialog). The
// printer chosen travels in two movable memory blocks (GlobalMemory.h), the device mode
// (DEVMODE) and the device names (DEVNAMES); the application keeps its pair in
// CWinApp::m_hDevMode and m_hDevNames. GUI thread only.
#pragma once

#include "platform/ui/PrintSurface.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/GlobalMemory.h"

#include <memory>
#include <vector>

// Flags (m_pd.Flags), with the Windows values.
inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// Common dialog errors (CommDlgExtendedError), with the Windows values.
inline constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
inline constexpr DWORD PDERR_NODEVICES = 0x1007;
inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
inline constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
inline constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
inline constexpr DWORD PDERR_DEFAULTDIFFERENT = 0x100C;

inline constexpr int CCHDEVICENAME = 32;

// The device that prints to a PDF file, there beside the machine's printers.
inline constexpr LPCTSTR kPdfDevice = "PDF";

inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;
// Paper sizes the set-up form offers, with the Windows values.
inline constexpr short DMPAPER_LETTER = 1;
inline constexpr short DMPAPER_LEGAL = 5;
inline constexpr short DMPAPER_EXECUTIVE = 7;
inline constexpr short DMPAPER_A3 = 8;
inline constexpr short DMPAPER_A4 = 9;
inline constexpr short DMPAPER_A5 = 11;

// The part of the device mode that the dialog fills in.
struct DEVMODE {
    TCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSize;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmCopies;
};
using LPDEVMODE = DEVMODE*;

// Offsets (in characters from the start of the block) of the NUL-ended driver, device and
// port names that follow the structure.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;  // DN_DEFAULTPRN when the names are those of the default printer
};
inline constexpr WORD DN_DEFAULTPRN = 0x0001;

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;  // in: the set-up to start from (null: the default printer); out: chosen
    HGLOBAL hDevNames;
    DWORD Flags;
    WORD nCopies;
};

class CPrintDialog : public CWnd {
public:
    // printSetupOnly TRUE: the set-up form (choose the printer, the paper size and the
    // orientation, then OK or Cancel; nothing is printed from it; PD_PRINTSETUP joins the
    // flags), the only form the programs use. Besides the machine's printers there is always
    // the device "PDF", printing to a file. The copies are kept as they came in.
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                          CWnd* parent = nullptr);
    ~CPrintDialog() override;

    // IDOK: m_pd.hDevMode and m_pd.hDevNames are blocks of the printer chosen (new ones; the
    // blocks passed in are freed unless they are the same); IDCANCEL: nothing changed; 0 on a
    // failure, with CommDlgExtendedError telling which (PDERR_NODEVICES: no printer at all;
    // PDERR_PRINTERNOTFOUND: the device names name a printer that does not exist).
    virtual INT_PTR DoModal();

    // From the blocks after IDOK; empty when there are none.
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    // The locked device mode (the caller unlocks it with GlobalUnlock); null without one.
    LPDEVMODE GetDevMode() const;
    // A context for a job on the printer chosen (the default printer before IDOK).
    std::unique_ptr<CPrinterDC> CreatePrinterDC() const;

    PRINTDLG& m_pd;

private:
    PRINTDLG m_pdActual{};
};

BOOL PrinterDeviceExists(const CString& device);
// The machine's default printer; kPdfDevice on a machine without printers.
CString GetDefaultPrinterDevice();

// The error of the last common dialog of the thread that failed; 0 after one that did not.
DWORD CommDlgExtendedError();

// For tests, which run without a user: while answers are queued each print dialog takes the
// next one (IDOK: the printer it starts from, or the default printer, stays chosen; IDCANCEL)
// instead of showing a window, and records its flags.
void QueuePrintDialogAnswer(int answer);
std::vector<DWORD> TakeShownPrintDialogs();
