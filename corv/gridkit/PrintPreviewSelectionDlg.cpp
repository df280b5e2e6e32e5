/*
 * Fills a list box with the tables that can be previewed and reports the choice as an index into
 * kEntries. OnInitDialog leaves out the entries whose alarm type is absent from m_alarmTypes, so a
 * list row and an entry index can differ; the index travels as item data and OnOK reads it back
 * into m_nIndex.
 */
#include "corv/gridkit/PrintPreviewSelectionDlg.h"

#include "corv/gridkit/GridPrintDialog.h"
#include "corv/gridkit/res/PrintSelectionIds.h"
#include "platform/ui/Controls.h"

#include <algorithm>
#include <utility>

namespace corvane::corv {

namespace {

// The dialog's list box control; the template makes it one.
CListBox& ListOf(CWnd& dialog, int id)
{
    return *static_cast<CListBox*>(dialog.GetDlgItem(id));
}

// The position in this array is the value callers receive. NeededAlarmType and
// kPreviewCommandScript refer to entries by position, so inserting or moving one means changing
// them too.
constexpr LPCTSTR kEntries[kPreviewEntryCount] = {
    "Camera Table",
    "Monitor Table",
    "Alarm Type Table",
    "Normal Alarm Groups Table",
    "Normal Alarm Monitors Table",
    "Normal Alarm Alarms Table",
    "Switch Alarm Table",
    "Custom Alarm Table",
    "User Table",
    "Sequence Table",
    "User Camera Lockout Table",
    "User Remote Lockout Table",
    "User Monitor Lockout Table",
    "User Keyboard Lockout Table",
    "Keyboard Camera Lockout Table",
    "Keyboard Remote Lockout Table",
    "Keyboard Monitor Lockout Table",
    "Time Event Table",
    "Keyboard Table",
    "Parameter Comm Port Table",
    "Parameter Options Table",
    "QSL Command Script",
    "Duocom Actions Table",
};

// The alarm type an entry needs, or -1 for an entry always offered.
int NeededAlarmType(int index)
{
    if (index >= 3 && index <= 5)
        return 0;
    if (index == 6)
        return 1;
    if (index == 7)
        return 2;
    return -1;
}

}  // namespace

CPrintPreviewSelectionDlg::CPrintPreviewSelectionDlg(std::vector<int> alarmTypes, CWnd* parent)
    : CDialog(IDD_PRINT_PREVIEW_SELECTION, parent), m_alarmTypes(std::move(alarmTypes))
{
}

bool CPrintPreviewSelectionDlg::IsOffered(int index) const
{
    const int type = NeededAlarmType(index);
    return type < 0 || std::find(m_alarmTypes.begin(), m_alarmTypes.end(), type) != m_alarmTypes.end();
}

BOOL CPrintPreviewSelectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListBox& list = ListOf(*this, IDC_PREVIEW_TABLES);
    for (int index = 0; index < kPreviewEntryCount; ++index) {
        // With no alarm of type 0, entries 3 to 5 are skipped, and "Switch Alarm Table", if
        // offered, still carries 6 although it stands higher in the list.
        if (IsOffered(index))
            list.SetItemData(list.AddString(kEntries[index]), DWORD_PTR(index));
    }
    // Entries 0 to 2 need no alarm type, so there is a first row to select.
    list.SetCurSel(0);
    list.SetNotify([this](UINT code) {
        if (code == LBN_DBLCLK)
            OnOK();
    });
    return TRUE;
}

void CPrintPreviewSelectionDlg::OnOK()
{
    CListBox& list = ListOf(*this, IDC_PREVIEW_TABLES);
    const int selected = list.GetCurSel();
    // Without a selection the dialog stays open and m_nIndex keeps its value.
    if (selected == LB_ERR)
        return;
    m_nIndex = int(list.GetItemData(selected));
    CDialog::OnOK();
}

HBRUSH CPrintPreviewSelectionDlg::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    return PrintSelectionGround(pDC);
}

}  // namespace corvane::corv
