#include "platform/ui/PrintDialog.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

namespace {

// Always there, so that a machine without printers can still set up printing to a file.
constexpr LPCTSTR kPdfDevice = "PDF";
constexpr LPCTSTR kDriverName = "qt";
constexpr LPCTSTR kPdfPort = "FILE:";

thread_local DWORD t_lastError = 0;

struct PrintDialogHook {
    std::deque<int> answers;
    std::vector<DWORD> shown;
};

PrintDialogHook& Hook()
{
    static PrintDialogHook hook;
    return hook;
}

// The printer the dialog starts from and the user's choices.
struct PrinterChoice {
    CString device;
    short orientation = DMORIENT_PORTRAIT;
    short copies = 1;
};

bool PrinterExists(const CString& device)
{
    return device == kPdfDevice ||
           QPrinterInfo::availablePrinterNames().contains(QString::fromLocal8Bit(static_cast<LPCTSTR>(device)));
}

CString DefaultDevice()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? CString(kPdfDevice) : CString(name.toLocal8Bit().constData());
}

// The names of a DEVNAMES block: driver, device, port.
CString NameAt(HGLOBAL block, WORD DEVNAMES::*field)
{
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(block));
    if (!names)
        return CString();
    const CString name(reinterpret_cast<const char*>(names) + names->*field);
    GlobalUnlock(block);
    return name;
}

HGLOBAL MakeDevMode(const PrinterChoice& choice)
{
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODE));
    auto* mode = static_cast<DEVMODE*>(GlobalLock(block));
    if (!mode)
        return block;
    const std::string device(static_cast<LPCTSTR>(choice.device));
    std::memcpy(mode->dmDeviceName, device.c_str(), std::min<std::size_t>(device.size(), CCHDEVICENAME - 1));
    mode->dmSize = sizeof(DEVMODE);
    mode->dmFields = DM_ORIENTATION | DM_COPIES;
    mode->dmOrientation = choice.orientation;
    mode->dmCopies = choice.copies;
    GlobalUnlock(block);
    return block;
}

HGLOBAL MakeDevNames(const CString& device)
{
    const std::string driver(kDriverName);
    const std::string name(static_cast<LPCTSTR>(device));
    const std::string port = device == kPdfDevice ? std::string(kPdfPort) : name;
    const std::size_t size = sizeof(DEVNAMES) + driver.size() + name.size() + port.size() + 3;
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
    if (!names)
        return block;
    char* text = reinterpret_cast<char*>(names);
    std::size_t at = sizeof(DEVNAMES);
    const auto put = [&](const std::string& value) {
        const auto offset = static_cast<WORD>(at);
        std::memcpy(text + at, value.c_str(), value.size() + 1);
        at += value.size() + 1;
        return offset;
    };
    names->wDriverOffset = put(driver);
    names->wDeviceOffset = put(name);
    names->wOutputOffset = put(port);
    names->wDefault = device == DefaultDevice() ? DN_DEFAULTPRN : 0;
    GlobalUnlock(block);
    return block;
}

PrinterChoice StartingChoice(const PRINTDLG& pd)
{
    PrinterChoice choice;
    choice.device = pd.hDevNames ? NameAt(pd.hDevNames, &DEVNAMES::wDeviceOffset) : DefaultDevice();
    if (const auto* mode = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode))) {
        if (mode->dmFields & DM_ORIENTATION)
            choice.orientation = mode->dmOrientation;
        if (mode->dmFields & DM_COPIES)
            choice.copies = mode->dmCopies;
        GlobalUnlock(pd.hDevMode);
    }
    return choice;
}

// Runs Qt's printer dialog on choice; false when the user cancelled.
bool AskUser(PrinterChoice& choice, CWnd* parent)
{
    QPrinter printer;
    if (choice.device == kPdfDevice)
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(QString::fromLocal8Bit(static_cast<LPCTSTR>(choice.device)));
    printer.setPageOrientation(choice.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    printer.setCopyCount(choice.copies);
    QPrintDialog dialog(&printer, parent ? parent->GetWidget() : nullptr);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.device = printer.outputFormat() == QPrinter::PdfFormat
                        ? CString(kPdfDevice)
                        : CString(printer.printerName().toLocal8Bit().constData());
    choice.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE
                                                                                      : DMORIENT_PORTRAIT;
    choice.copies = static_cast<short>(printer.copyCount());
    return true;
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : m_pd(m_pdActual)
{
    m_pd.lStructSize = sizeof(PRINTDLG);
    m_pd.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal()
{
    EnsureUiApplication();
    t_lastError = 0;
    PrinterChoice choice = StartingChoice(m_pd);
    if (!PrinterExists(choice.device)) {
        t_lastError = PDERR_PRINTERNOTFOUND;
        return 0;
    }
    PrintDialogHook& hook = Hook();
    bool chosen;
    if (!hook.answers.empty()) {
        hook.shown.push_back(m_pd.Flags);
        chosen = hook.answers.front() == IDOK;
        hook.answers.pop_front();
    } else {
        chosen = AskUser(choice, CWnd::FromHandle(m_pd.hwndOwner));
    }
    if (!chosen)
        return IDCANCEL;
    GlobalFree(m_pd.hDevMode);
    GlobalFree(m_pd.hDevNames);
    m_pd.hDevMode = MakeDevMode(choice);
    m_pd.hDevNames = MakeDevNames(choice.device);
    m_pd.nCopies = static_cast<WORD>(choice.copies);
    return IDOK;
}

CString CPrintDialog::GetDeviceName() const
{
    return m_pd.hDevNames ? NameAt(m_pd.hDevNames, &DEVNAMES::wDeviceOffset) : CString();
}

CString CPrintDialog::GetDriverName() const
{
    return m_pd.hDevNames ? NameAt(m_pd.hDevNames, &DEVNAMES::wDriverOffset) : CString();
}

CString CPrintDialog::GetPortName() const
{
    return m_pd.hDevNames ? NameAt(m_pd.hDevNames, &DEVNAMES::wOutputOffset) : CString();
}

LPDEVMODE CPrintDialog::GetDevMode() const
{
    return static_cast<LPDEVMODE>(GlobalLock(m_pd.hDevMode));
}

DWORD CommDlgExtendedError()
{
    return t_lastError;
}

void QueuePrintDialogAnswer(int answer)
{
    Hook().answers.push_back(answer);
}

std::vector<DWORD> TakeShownPrintDialogs()
{
    std::vector<DWORD> shown;
    shown.swap(Hook().shown);
    return shown;
}
