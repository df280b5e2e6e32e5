/*
 * Turns a pair of printer blocks into a user's choice and back. StartingChoice reads the device
 * mode and device names into a plain PrinterChoice, PrintSetupForm lets the user edit it, and
 * MakeDevMode and MakeDevNames pack the result into new blocks. DoModal ties these steps together
 * and replaces the old blocks only after OK. Queued answers sit in one shared hook and take the
 * place of the form. GetPrinterSettings reads blocks along the same path, so print contexts and
 * the dialog understand them alike.
 */
#include "platform/ui/PrintDialog.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

namespace {

constexpr LPCTSTR kDriverName = "qt";
constexpr LPCTSTR kPdfPort = "FILE:";

// Kept per thread; DoModal clears it on entry, so a cancelled dialog leaves 0 and can be told from
// a failure.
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
    short paperSize = DMPAPER_A4;
    short copies = 1;
};

struct PaperSize {
    short code;
    const char* name;
};

// The first entry doubles as the fallback: PaperGroup selects index 0 for a code that is not
// listed.
constexpr PaperSize kPaperSizes[] = {
    {DMPAPER_A4, "A4"},         {DMPAPER_A3, "A3"},       {DMPAPER_A5, "A5"},
    {DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"}, {DMPAPER_EXECUTIVE, "Executive"},
};

// The names of a DEVNAMES block: driver, device, port.
CString NameAt(HGLOBAL block, WORD DEVNAMES::*field)
{
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(block));
    if (!names)
        return CString();
    // The text is read while the block is locked, as a movable block's address holds only until
    // the unlock.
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
    // GHND zeroes the block, so copying at most 31 of the 32 characters leaves a closing NUL. A
    // longer name is cut here, but StartingChoice takes the device from the DEVNAMES block, which
    // holds it in full.
    std::memcpy(mode->dmDeviceName, device.c_str(), std::min<std::size_t>(device.size(), CCHDEVICENAME - 1));
    mode->dmSize = sizeof(DEVMODE);
    // StartingChoice reads back just the fields flagged here; without its bit a value would be
    // ignored.
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    mode->dmOrientation = choice.orientation;
    mode->dmPaperSize = choice.paperSize;
    mode->dmCopies = choice.copies;
    GlobalUnlock(block);
    return block;
}

HGLOBAL MakeDevNames(const CString& device)
{
    const std::string driver(kDriverName);
    const std::string name(static_cast<LPCTSTR>(device));
    const std::string port = device == kPdfDevice ? std::string(kPdfPort) : name;
    // The 3 is for the closing NULs. For the PDF device that is 8 + 2 + 3 + 5 + 3 = 21 bytes, with
    // driver, device and port at offsets 8, 11 and 15.
    const std::size_t size = sizeof(DEVNAMES) + driver.size() + name.size() + port.size() + 3;
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
    if (!names)
        return block;
    char* text = reinterpret_cast<char*>(names);
    std::size_t at = sizeof(DEVNAMES);
    // Appends value with its NUL and returns where it starts; at moves on, so the order of the
    // calls sets the layout.
    const auto put = [&](const std::string& value) {
        const auto offset = static_cast<WORD>(at);
        std::memcpy(text + at, value.c_str(), value.size() + 1);
        at += value.size() + 1;
        return offset;
    };
    names->wDriverOffset = put(driver);
    names->wDeviceOffset = put(name);
    names->wOutputOffset = put(port);
    names->wDefault = device == GetDefaultPrinterDevice() ? DN_DEFAULTPRN : 0;
    GlobalUnlock(block);
    return block;
}

// Values without a flag in dmFields, or without a device mode at all, keep PrinterChoice's
// defaults: portrait, A4, one copy.
PrinterChoice StartingChoice(const PRINTDLG& pd)
{
    PrinterChoice choice;
    choice.device = pd.hDevNames ? NameAt(pd.hDevNames, &DEVNAMES::wDeviceOffset) : GetDefaultPrinterDevice();
    if (const auto* mode = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode))) {
        if (mode->dmFields & DM_ORIENTATION)
            choice.orientation = mode->dmOrientation;
        if (mode->dmFields & DM_PAPERSIZE)
            choice.paperSize = mode->dmPaperSize;
        if (mode->dmFields & DM_COPIES)
            choice.copies = mode->dmCopies;
        GlobalUnlock(pd.hDevMode);
    }
    return choice;
}

// The set-up form: the printer, the paper size and the orientation, OK and Cancel.
class PrintSetupForm : public QDialog {
public:
    PrintSetupForm(const PrinterChoice& choice, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle("Print Setup");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(PrinterGroup(choice));
        auto* row = new QHBoxLayout;
        row->addWidget(PaperGroup(choice));
        row->addWidget(OrientationGroup(choice));
        layout->addLayout(row);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }

    // What the form shows now, the copies kept from base.
    PrinterChoice Choice(const PrinterChoice& base) const
    {
        PrinterChoice choice = base;
        choice.device = CString(m_printer->currentText().toLocal8Bit().constData());
        choice.paperSize = static_cast<short>(m_paper->currentData().toInt());
        choice.orientation = m_landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        return choice;
    }

private:
    QGroupBox* PrinterGroup(const PrinterChoice& choice)
    {
        auto* group = new QGroupBox("Printer", this);
        auto* form = new QFormLayout(group);
        m_printer = new QComboBox(group);
        m_printer->setObjectName("printer");
        m_printer->addItems(QPrinterInfo::availablePrinterNames());
        m_printer->addItem(kPdfDevice);
        m_printer->setCurrentText(QString::fromLocal8Bit(static_cast<LPCTSTR>(choice.device)));
        form->addRow("&Name:", m_printer);
        return group;
    }

    QGroupBox* PaperGroup(const PrinterChoice& choice)
    {
        auto* group = new QGroupBox("Paper", this);
        auto* form = new QFormLayout(group);
        m_paper = new QComboBox(group);
        m_paper->setObjectName("paper");
        for (const PaperSize& size : kPaperSizes)
            m_paper->addItem(size.name, int(size.code));
        // A paper code from elsewhere may be absent from the list: findData then gives -1, A4 is
        // shown, and OK writes A4 back.
        const int current = m_paper->findData(int(choice.paperSize));
        m_paper->setCurrentIndex(current < 0 ? 0 : current);
        form->addRow("Si&ze:", m_paper);
        return group;
    }

    QGroupBox* OrientationGroup(const PrinterChoice& choice)
    {
        auto* group = new QGroupBox("Orientation", this);
        auto* column = new QVBoxLayout(group);
        auto* portrait = new QRadioButton("P&ortrait", group);
        portrait->setObjectName("portrait");
        m_landscape = new QRadioButton("L&andscape", group);
        m_landscape->setObjectName("landscape");
        (choice.orientation == DMORIENT_LANDSCAPE ? m_landscape : portrait)->setChecked(true);
        column->addWidget(portrait);
        column->addWidget(m_landscape);
        return group;
    }

    // The widgets that Choice reads after the form closes; their Qt parents own them.
    QComboBox* m_printer = nullptr;
    QComboBox* m_paper = nullptr;
    QRadioButton* m_landscape = nullptr;
};

// Runs the set-up form on choice; false when the user cancelled.
bool AskUser(PrinterChoice& choice, CWnd* parent)
{
    PrintSetupForm form(choice, parent ? parent->GetWidget() : nullptr);
    if (form.exec() != QDialog::Accepted)
        return false;
    choice = form.Choice(choice);
    return true;
}

}  // namespace

// m_pd refers to m_pdActual, which is declared after it. Binding the reference early is fine, but
// the fields can be set only in the body, once m_pdActual's own initialiser has zeroed it.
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
    // Building widgets needs a Qt application object, so this comes first.
    EnsureUiApplication();
    t_lastError = 0;
    PrinterChoice choice = StartingChoice(m_pd);
    // Checked before the hook, so a missing printer fails the same way in tests and leaves the
    // queued answer for the next dialog.
    if (!PrinterDeviceExists(choice.device)) {
        t_lastError = PDERR_PRINTERNOTFOUND;
        return 0;
    }
    PrintDialogHook& hook = Hook();
    bool chosen;
    if (!hook.answers.empty()) {
        hook.shown.push_back(m_pd.Flags);
        // Any answer but IDOK counts as cancel. choice stays as StartingChoice made it.
        chosen = hook.answers.front() == IDOK;
        hook.answers.pop_front();
    } else {
        chosen = AskUser(choice, CWnd::FromHandle(m_pd.hwndOwner));
    }
    if (!chosen)
        return IDCANCEL;
    // choice holds its own copy of the values, so the old blocks can go before the new ones are
    // made. Other holders of these handles must take the new pair from m_pd afterwards.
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

std::unique_ptr<CPrinterDC> CPrintDialog::CreatePrinterDC() const
{
    return std::make_unique<CPrinterDC>(GetPrinterSettings(m_pd.hDevMode, m_pd.hDevNames));
}

BOOL PrinterDeviceExists(const CString& device)
{
    return device == kPdfDevice ||
           QPrinterInfo::availablePrinterNames().contains(QString::fromLocal8Bit(static_cast<LPCTSTR>(device)));
}

CString GetDefaultPrinterDevice()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? CString(kPdfDevice) : CString(name.toLocal8Bit().constData());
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
    // Swapping hands over the record and empties it, so the next call reports only dialogs shown
    // since this one.
    shown.swap(Hook().shown);
    return shown;
}

// Wraps the handles in a temporary PRINTDLG to reuse StartingChoice; the blocks are only locked
// and unlocked, and stay the caller's.
PrinterSettings GetPrinterSettings(HGLOBAL devMode, HGLOBAL devNames)
{
    PRINTDLG pd{};
    pd.hDevMode = devMode;
    pd.hDevNames = devNames;
    const PrinterChoice choice = StartingChoice(pd);
    // Paper comes before orientation here, the reverse of PrinterChoice, where both are short, so
    // the compiler would not notice a swap.
    return PrinterSettings{choice.device, choice.paperSize, choice.orientation, choice.copies};
}
