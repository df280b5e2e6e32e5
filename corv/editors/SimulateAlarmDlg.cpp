/*
 * Lets the operator pick an alarm number and writes that alarm's active state through the
 * document's alarm table. OnInitDialog fills the box from the capacity's alarm limit. A button
 * press goes through OnCommand to Simulate, which checks the number with ChosenAlarm, then the
 * on-line state, and only then calls WriteActive. The document is looked up from the host at each
 * step, so each method copes with there being none.
 */
#include "corv/editors/SimulateAlarmDlg.h"

#include "corv/editors/EditorDocument.h"
#include "corv/gridkit/PropPage.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

#include <array>
#include <mutex>

namespace corvane::corv {

namespace {

// Four digits keep the parsed number at 9999 or less, so the sum in ChosenAlarm cannot overflow.
constexpr int kNumberDigits = 4;

enum : UINT {
    IDS_INVALID_ALARM_NUMBER = 63873,
    IDS_SIMULATE_NOT_ON_LINE = 32790,
};

constexpr std::array<AfxStringResource, 2> kSimulateStrings{{
    {IDS_INVALID_ALARM_NUMBER, "Invalid alarm number entered"},
    {IDS_SIMULATE_NOT_ON_LINE, "Transfer can not be performed - system is not On-Line"},
}};

CString Text(UINT id)
{
    // The strings have to be registered before the first LoadString; call_once does it on first
    // use and not again.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kSimulateStrings); });
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

CSimulateAlarmDlg::CSimulateAlarmDlg(CEditorHost& host, CWnd* parent)
    : CDialog(IDD_SIMULATE_ALARM, parent), m_host(host)
{
}

CConfigurationDocument* CSimulateAlarmDlg::Document() const
{
    CEditorDocument* document = m_host.GetEditorDocument();
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

BOOL CSimulateAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* box = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SIMULATE_ALARM_NUMBER));
    CConfigurationDocument* document = Document();
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    // Without a capacity there is no limit to count to, so the box stays empty and ChosenAlarm
    // answers 0.
    if (box == nullptr || capacity == nullptr)
        return FALSE;
    for (LONG n = 1; n <= capacity->GetAlarmLimit(); ++n) {
        CString item;
        item.Format("%ld", static_cast<long>(n));
        box->AddString(item);
    }
    box->SetCurSel(0);
    box->SetFocus();
    // FALSE tells the dialog manager that the focus has been set here and must stay on the box.
    return FALSE;
}

// Reads the text rather than the selection, so a typed number counts as well as a picked one.
LONG CSimulateAlarmDlg::ChosenAlarm() const
{
    CWnd* box = GetDlgItem(IDC_SIMULATE_ALARM_NUMBER);
    CConfigurationDocument* document = Document();
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    if (box == nullptr || capacity == nullptr)
        return 0;
    CString text;
    box->GetWindowText(text);
    text = text.Left(kNumberDigits);
    if (text.IsEmpty())
        return 0;
    LONG number = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        // A sign, a blank or a letter makes the whole entry invalid.
        if (text[i] < '0' || text[i] > '9')
            return 0;
        // For "42" the number goes from 0 to 4 and then to 42.
        number = number * 10 + (text[i] - '0');
    }
    return number >= 1 && number <= capacity->GetAlarmLimit() ? number : 0;
}

void CSimulateAlarmDlg::Simulate(BOOL activate)
{
    const LONG alarm = ChosenAlarm();
    if (alarm == 0) {
        AfxMessageBox(Text(IDS_INVALID_ALARM_NUMBER));
        return;
    }
    // Off line the alarm has no switcher to reach: say so rather than send nothing silently.
    CConfigurationDocument* document = Document();
    if (document == nullptr || !document->IsOnLine()) {
        MessageBeep(MB_OK);
        AfxMessageBox(Text(IDS_SIMULATE_NOT_ON_LINE));
        return;
    }
    if (activate) {
        WriteActive(alarm, FALSE);
        WriteActive(alarm, TRUE);
    } else {
        WriteActive(alarm, FALSE);
    }
}

// Does nothing when the alarm table or the row is absent.
void CSimulateAlarmDlg::WriteActive(LONG alarm, BOOL active)
{
    CConfigurationDocument* document = Document();
    CAlarms* alarms = document != nullptr ? document->GetAlarms() : nullptr;
    if (CAlarm* row = alarms != nullptr ? alarms->GetAt(alarm) : nullptr)
        row->SetActive(nullptr, 0, active);
}

BOOL CSimulateAlarmDlg::OnCommand(UINT id)
{
    // Activate and Deactivate leave the dialog open, so that further alarms can be tried; only
    // Cancel closes it here.
    switch (static_cast<int>(id)) {
    case IDC_SIMULATE_ACTIVATE:
        Simulate(TRUE);
        return TRUE;
    case IDC_SIMULATE_DEACTIVATE:
        Simulate(FALSE);
        return TRUE;
    case IDCANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    case IDOK:
        // Enter in the box is Activate's business only when the operator presses it.
        return TRUE;
    default:
        return CDialog::OnCommand(id);
    }
}

}  // namespace corvane::corv
