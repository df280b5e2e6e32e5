/*
 * Two grids edit alarm response settings: one has a row per monitor group, the other a row per
 * monitor. The host's document is bound when the grid starts up, which sets the row count; after
 * that, cell texts are read from the document's tables each time, and an accepted entry is written
 * into them at once, while a refused one beeps and puts the reason in the status bar. The group
 * grid stores its four monitor lists by setting group, response mode and arm state on the monitors
 * themselves, the same three values the monitor grid edits one by one. Rows stand for physical
 * numbers in both; on model 6900 monitors are shown, and in the lists also typed, by logical
 * number.
 */
#include "corv/editors/MonitorGroupGrids.h"

#include "corv/editors/AlarmNumberLists.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/NormalAlarmStrings.h"
#include "corv/editors/ValueDialogs.h"

#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"

#include "corv/core/model/ConfigurationDocument.h"

#include <algorithm>

namespace corvane::corv {

using editor_text::Decimal;
using editor_text::DecimalValue;
using editor_text::IsDigits;

namespace {

// These two select the widths and heights in CGridSize. Each grid has its own kind, so resizing a
// column in one leaves the other alone.
constexpr int kCustomAlarmSizeKind = 18;
constexpr int kAlarmGroupSizeKind = 19;
// Limits in characters for the in-place editors, not counts or values; the ranges of what is typed
// are checked when the cell is stored. Keyboard lists share the monitor list's limit.
constexpr int kMonitorListLimit = 100;
constexpr int kCaptureTimeLimit = 5;
constexpr int kDwellTimeLimit = 2;

CString Text(UINT id)
{
    return NormalAlarmText(id);
}

// Does nothing when the cell has no in-place editor, so callers need not test for one.
void LimitEditor(CEditCell& cell, int count)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->LimitText(count);
}

// The in-place list over the cell, with items and nothing selected.
void CreateListWith(std::unique_ptr<CGridInPlaceList>& list, CGridEngine& parent, int row, int column,
                    std::initializer_list<UINT> items)
{
    list = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(row, column, parent.MakeGridDC());
    list->MoveWindow(rect);
    list->SetSelectionHeight(rect.bottom - rect.top - 4);
    for (UINT item : items)
        list->AddString(Text(item));
    list->SetCurSel(-1);
}

// Clears in all each bit set in taken: 0x07 without 0x02 leaves 0x05. The sets may differ in
// length; bytes of all past the end of taken stay as they are.
std::vector<BYTE> Without(std::vector<BYTE> all, const std::vector<BYTE>& taken)
{
    for (size_t i = 0; i < all.size() && i < taken.size(); ++i)
        all[i] = static_cast<BYTE>(all[i] & ~taken[i]);
    return all;
}

// Sets are numbered from 1, lowest bit first: number 1 is bit 0 of byte 0, number 9 is bit 0 of
// byte 1. A number past the end of the vector counts as not in the set, so a short set is no
// error.
bool Has(const std::vector<BYTE>& bits, LONG n)
{
    const size_t byte = static_cast<size_t>(n - 1) / 8;
    return byte < bits.size() && (bits[byte] & (1u << ((n - 1) % 8))) != 0;
}

// The group text limit: as many digits as the largest group number has.
int DigitsOf(LONG limit)
{
    // A limit of 9 gives 1, 64 gives 2, and 100 or more gives 3, the largest result.
    return limit <= 9 ? 1 : limit >= 100 ? 3 : 2;
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNAMIC(CMonitorListEdit, CEditCell)
IMPLEMENT_DYNCREATE(CArmedStepMonEdit, CMonitorListEdit)
IMPLEMENT_DYNCREATE(CUnArmedStepMonEdit, CMonitorListEdit)
IMPLEMENT_DYNCREATE(CArmedReviewMonEdit, CMonitorListEdit)
IMPLEMENT_DYNCREATE(CUnArmedReviewMonEdit, CMonitorListEdit)
IMPLEMENT_DYNCREATE(CCaptureTimeEdit, CEditCell)
IMPLEMENT_DYNCREATE(CDwellTimeEdit, CEditCell)
IMPLEMENT_DYNCREATE(CRelayActionCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CKeyboardListEdit, CEditCell)
IMPLEMENT_DYNCREATE(CAlmGroupEdit, CEditCell)
IMPLEMENT_DYNCREATE(CAlmTypeCombo, CDropDownListCell)

void CMonitorListEdit::CreateEditor(CGridEngine& parent)
{
    // The base class goes first: it makes the editor that LimitEditor then looks up.
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, kMonitorListLimit);
}

void CCaptureTimeEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, kCaptureTimeLimit);
}

void CDwellTimeEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, kDwellTimeLimit);
}

void CDwellTimeEdit::OnLButtonDblClk(UINT flags, int x, int y)
{
    // The row is marked before the base class handles the double-click, so that the text the grid
    // next gives for this dwell time is the number without its unit. The two-character editor has
    // no room for the unit. In a grid of another class nothing is marked.
    if (auto* grid = dynamic_cast<CCustomAlarmGrid*>(m_pGrid))
        grid->SetBareNumber(m_nRow);
    CEditCell::OnLButtonDblClk(flags, x, y);
}

void CRelayActionCombo::CreateEditor(CGridEngine& parent)
{
    CreateListWith(m_pList, parent, m_nRow, m_nCol, {IDS_NA_RELAY_1, IDS_NA_FOLLOW_MONITOR});
}

void CKeyboardListEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, kMonitorListLimit);
}

void CAlmGroupEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    // The limit depends on the bound document's group capacity, so it is asked of the grid each
    // time an editor is made. Under a grid of another class, three digits are allowed.
    auto* grid = dynamic_cast<CAlarmGroupGrid*>(&parent);
    LimitEditor(*this, grid != nullptr ? grid->GroupTextLimit() : 3);
}

void CAlmTypeCombo::CreateEditor(CGridEngine& parent)
{
    CreateListWith(m_pList, parent, m_nRow, m_nCol, {IDS_NA_STEP, IDS_NA_REVIEW});
}

// ---- shared ----

BOOL CNormalAlarmGridBase::IsModel6900() const
{
    // FALSE while unbound, so unbound grids take the physical-number path.
    return m_pDocument != nullptr && m_pDocument->GetSystemModel() == kModel6900;
}

void CNormalAlarmGridBase::InitGrid()
{
    // Binding comes before the base class initialises, so that the row count and the width and
    // height tables are already in place. Without a host or a document the grid stays unbound and
    // keeps the single header row from its constructor.
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

void CNormalAlarmGridBase::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

// Only reports; callers return right after it, before writing to the document.
void CNormalAlarmGridBase::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

void CNormalAlarmGridBase::BindSizes(CConfigurationDocument* document, CGridSize* sizes, int kind)
{
    m_pDocument = document;
    m_pSizes = sizes;
    m_nSizeKind = kind;
    // The engine is pointed at the tables inside sizes rather than at copies, so widths set in the
    // grid land there directly, and sizes must outlive the grid's use of them. Without sizes the
    // engine keeps the tables it had.
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kind);
        m_pRowHeights = &sizes->RowHeights(kind);
    }
}

void CNormalAlarmGridBase::ApplyDefaultWidths(const std::vector<int>& units)
{
    // The InitWidths flag is set while this kind still needs its defaults. It is cleared at the
    // end, so a later start with the same sizes keeps the widths stored there instead of
    // overwriting them.
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(m_nSizeKind))
        return;
    // Widths are given as multiples of the default unit: with a unit of 7, an entry of 8 becomes
    // 56.
    const int unit = DefaultWidthUnit();
    for (size_t column = 0; column < units.size(); ++column)
        SetColWidth(static_cast<int>(column), units[column] * unit, FALSE);
    m_pSizes->InitWidths(m_nSizeKind) = FALSE;
}

void CNormalAlarmGridBase::OnRButtonDown(UINT flags, POINT point)
{
    const int x = static_cast<int>(point.x);
    const int y = static_cast<int>(point.y);
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    // A point outside the cells has a negative row or column and is ignored.
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return;
    // A fill has first claim on the right button; when it takes the click, the cell's own action
    // must not run as well.
    if (OnRButtonDownFill(flags, x, y))
        return;
    // Row 0 and column 0 are headers: a fill may use a click there, but no cell action follows.
    if (hit.m_nRow >= 1 && hit.m_nCol >= 1)
        OnRightClickCell(hit.m_nRow, hit.m_nCol);
}

// ---- groups ----

CCustomAlarmGrid::CCustomAlarmGrid(CEditorHost* host) : CNormalAlarmGridBase(host)
{
    // Row 0 is the header, so one row means no data rows until BindTo sets the real count.
    m_nMaxRows = 1;
    m_nMaxColumns = kGroupColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    CRuntimeClass* const classes[kGroupColumns] = {
        RUNTIME_CLASS(CHeaderCell),         RUNTIME_CLASS(CCheckBoxCell),       RUNTIME_CLASS(CArmedStepMonEdit),
        RUNTIME_CLASS(CUnArmedStepMonEdit), RUNTIME_CLASS(CArmedReviewMonEdit), RUNTIME_CLASS(CUnArmedReviewMonEdit),
        RUNTIME_CLASS(CCaptureTimeEdit),    RUNTIME_CLASS(CCheckBoxCell),       RUNTIME_CLASS(CDwellTimeEdit),
        RUNTIME_CLASS(CRelayActionCombo),   RUNTIME_CLASS(CKeyboardListEdit),
    };
    // Starts at 1 because column 0 already has its class as a fixed column.
    for (int column = 1; column < kGroupColumns; ++column)
        SetColumnClass(column, classes[column]);
}

void CCustomAlarmGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    BindSizes(document, sizes, kCustomAlarmSizeKind);
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    // Later code uses these tables without testing them again, so if one is absent the document is
    // dropped. With m_pDocument null, GroupOf returns null and the cells read as empty.
    if (capacity == nullptr || document->GetMonitorGroups() == nullptr || document->GetMonitors() == nullptr) {
        m_pDocument = nullptr;
        return;
    }
    // One more than the group limit, for the header row: 64 groups make 65 rows, and rows 1 to 64
    // are also the group numbers.
    m_nMaxRows = static_cast<int>(capacity->GetMonitorGroupLimit()) + 1;
}

CMonitorGroup* CCustomAlarmGrid::GroupOf(int row) const
{
    // Refuses the header row and rows past the limit, so callers need only test the result for
    // null.
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    CMonitorGroups* groups = m_pDocument->GetMonitorGroups();
    return groups != nullptr ? groups->GetAt(row) : nullptr;
}

size_t CCustomAlarmGrid::MonitorSetBytes() const
{
    // Needs a bound document. The size is rounded up to whole bytes and is at least 1: a limit of
    // 16 gives 2 bytes, 17 gives 3, 0 gives 1.
    const LONG limit = m_pDocument->GetCapacity()->GetMonitorLimit();
    return static_cast<size_t>(std::max<LONG>(limit - 1, 0) / 8 + 1);
}

// The group keeps, for each mode, a set of all its monitors and a set of the armed ones; the
// unarmed set is the difference. With monitors 1, 2 and 3 in step mode (0x07) and 2 armed (0x02),
// the unarmed step column gets 0x05, monitors 1 and 3.
std::vector<BYTE> CCustomAlarmGrid::MonitorSetOf(CMonitorGroup& group, int column) const
{
    std::vector<BYTE> bits;
    switch (column) {
    case kGroupArmedStepColumn:
        bits = group.GetArmedMonitorBitsMode0();
        break;
    case kGroupUnarmedStepColumn:
        bits = Without(group.GetMonitorBitsMode0(), group.GetArmedMonitorBitsMode0());
        break;
    case kGroupArmedReviewColumn:
        bits = group.GetArmedMonitorBitsMode1();
        break;
    case kGroupUnarmedReviewColumn:
        bits = Without(group.GetMonitorBitsMode1(), group.GetArmedMonitorBitsMode1());
        break;
    default:
        break;
    }
    // Brought to the length ApplyMonitorList uses for its own set; a column that holds no monitor
    // list yields an all-zero set.
    bits.resize(MonitorSetBytes(), 0);
    return bits;
}

CString CCustomAlarmGrid::ListText(const std::vector<BYTE>& bits) const
{
    // The bits count physical monitors on either model; only the 6900 text translates them to
    // logical numbers.
    const CString text = IsModel6900() ? FormatLogicalNumberList(bits, *m_pDocument->GetMonitors())
                                       : FormatNumberList(bits);
    return text.IsEmpty() ? Text(IDS_NA_NONE) : text;
}

void CCustomAlarmGrid::InitializeColWidths()
{
    const LONG keyboards = m_pDocument != nullptr ? m_pDocument->GetCapacity()->GetKeyboardLimit() : 0;
    // The column widens with the number of keyboards it may have to list: 8 keyboards give 20
    // units, 16 give 30, 20 or more give 60. Unbound, the limit counts as 0.
    const int keyboardWidth = keyboards >= 20 ? 60 : keyboards >= 10 ? 30 : 20;
    ApplyDefaultWidths({8, 5, 17, 17, 19, 19, 10, 15, 10, 11, keyboardWidth});
}

void CCustomAlarmGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    static const UINT kHeaders[kGroupColumns] = {
        IDS_NA_GROUP_NUMBER,          IDS_NA_GROUP_ARM,    IDS_NA_ARMED_STEP,  IDS_NA_UNARMED_STEP, IDS_NA_ARMED_REVIEW,
        IDS_NA_UNARMED_REVIEW,        IDS_NA_CAPTURE_TIME, IDS_NA_ACKNOWLEDGE, IDS_NA_DWELL_TIME,   IDS_NA_RELAY_ACTION,
        IDS_NA_ACKNOWLEDGE_KEYBOARDS,
    };
    if (row == 0)
        text = column >= 0 && column < kGroupColumns ? Text(kHeaders[column]) : CString();
    else if (column == 0)
        text = Decimal(row);
    else
        OnGetCellText(row, column, text);
}

void CCustomAlarmGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CMonitorGroup* group = GroupOf(row);
    if (group == nullptr)
        return;
    switch (column) {
    case kGroupNumberColumn:
        text = Decimal(row);
        break;
    case kGroupArmColumn:
        text = group->GetGroupArmed() ? "1" : "0";
        break;
    case kGroupArmedStepColumn:
    case kGroupUnarmedStepColumn:
    case kGroupArmedReviewColumn:
    case kGroupUnarmedReviewColumn:
        text = ListText(MonitorSetOf(*group, column));
        break;
    case kGroupCaptureTimeColumn:
        text = FormatCaptureTime(group->GetAlarmCaptureTime(), Text(IDS_NA_FOREVER));
        break;
    case kGroupAcknowledgeColumn:
        text = group->GetUserAcknowledgePermitted() ? "1" : "0";
        break;
    case kGroupDwellTimeColumn: {
        const SHORT dwell = group->GetAlarmVideoDwellTime();
        // No dwell time shows as a blank cell, matching StoreDwellTime, which stores 0 for an
        // empty text.
        if (dwell == 0)
            break;
        text = Decimal(dwell);
        // The mark is good for one reading: a marked row gives "5" once, and the next reading has
        // the unit again. The unit is singular for 1 and plural from 2 up.
        if (m_nBareNumberRow == row)
            m_nBareNumberRow = 0;
        else
            text += Text(dwell < 2 ? IDS_NA_SECOND : IDS_NA_SECONDS);
        break;
    }
    case kGroupRelayColumn:
        // A value the switcher does not know shows as relay 1; it is left as it is.
        text = Text(group->GetRelayResponse() == 1 ? IDS_NA_FOLLOW_MONITOR : IDS_NA_RELAY_1);
        break;
    case kGroupKeyboardsColumn: {
        const LONG keyboards = m_pDocument->GetCapacity()->GetKeyboardLimit();
        VARIANT set = group->GetRespondingKeyboards();
        std::vector<BYTE> bits = TakeSetBytes(set, 0);
        // The set is cut or padded to the bytes the keyboard limit needs: 12 keyboards take 2
        // bytes.
        bits.resize(static_cast<size_t>(keyboards + 7) / 8, 0);
        // Bits above the limit in the last byte are dropped from the text: for 12 keyboards the
        // mask is 0x0F, which keeps 9 to 12. A multiple of 8 is left out because its last byte is
        // fully used and the mask would come out as 0, clearing it.
        if (keyboards % 8 != 0 && !bits.empty())
            bits.back() = static_cast<BYTE>(bits.back() & ((1u << (keyboards % 8)) - 1));
        text = FormatNumberList(bits);
        if (text.IsEmpty())
            text = Text(IDS_NA_NONE);
        break;
    }
    default:
        break;
    }
}

void CCustomAlarmGrid::OnCellChange(int row, int column, const CString& text)
{
    CMonitorGroup* group = GroupOf(row);
    if (group == nullptr)
        return;
    switch (column) {
    case kGroupArmColumn:
        StoreArm(*group, text);
        break;
    case kGroupArmedStepColumn:
    case kGroupUnarmedStepColumn:
    case kGroupArmedReviewColumn:
    case kGroupUnarmedReviewColumn:
        StoreMonitorList(row, column, text);
        break;
    case kGroupCaptureTimeColumn:
        StoreCaptureTime(*group, text);
        break;
    case kGroupAcknowledgeColumn:
        // Any text other than "1", a cleared cell included, counts as unchecked.
        group->SetUserAcknowledgePermitted(text == "1");
        ShowStatus(Text(IDS_NA_ACKNOWLEDGE_MODIFIED));
        break;
    case kGroupDwellTimeColumn:
        StoreDwellTime(*group, text);
        break;
    case kGroupRelayColumn:
        // Any other text (a cleared cell, a paste) is no relay action and changes nothing.
        if (text == Text(IDS_NA_RELAY_1) || text == Text(IDS_NA_FOLLOW_MONITOR)) {
            // The same values as in OnGetCellText: 0 for relay 1, 1 for following the monitor.
            group->SetRelayResponse(text == Text(IDS_NA_RELAY_1) ? 0 : 1);
            ShowStatus(Text(IDS_NA_RELAY_MODIFIED));
        }
        break;
    case kGroupKeyboardsColumn:
        StoreKeyboards(*group, text);
        break;
    default:
        break;
    }
}

void CCustomAlarmGrid::StoreArm(CMonitorGroup& group, const CString& text)
{
    if (text == "1") {
        // The group may decline to be armed, and the only sign of it here is the flag, so it is
        // read back after being set. Disarming is not checked this way.
        group.SetGroupArmed(TRUE);
        if (!group.GetGroupArmed()) {
            Refuse(Text(IDS_NA_ARM_NEEDS_STEP));
            return;
        }
    } else {
        group.SetGroupArmed(FALSE);
    }
    ShowStatus(Text(IDS_NA_GROUP_ARM_MODIFIED));
}

int CCustomAlarmGrid::ApplyMonitorList(int row, BOOL armed, SHORT mode, const std::vector<BYTE>& current,
                                       const CString& text)
{
    // The text is parsed into a separate set before a monitor is touched, so an invalid list
    // changes nothing. A partly valid logical list is applied with the numbers that were
    // recognised, and the result tells the caller so.
    CMonitors& monitors = *m_pDocument->GetMonitors();
    const LONG limit = m_pDocument->GetCapacity()->GetMonitorLimit();
    std::vector<BYTE> chosen(MonitorSetBytes(), 0);
    int result = 0;
    if (IsModel6900())
        result = ParseLogicalNumberList(chosen, text, monitors,
                                        m_pDocument->GetCapacity()->GetLogicalMonitorNumberLimit());
    else
        result = ParseNumberList(limit, chosen, text) ? kLogicalListValid : kLogicalListInvalid;
    if (result == kLogicalListInvalid)
        return result;
    // If the column held 1, 2 and 3 and the new list is 2 and 4, then 2 is written again, 4 joins
    // even if it belonged to another group, and 1 and 3 go to group 0. Monitors in neither set are
    // untouched, which keeps the other columns' monitors in place.
    for (LONG n = 1; n <= limit; ++n) {
        CMonitor* monitor = monitors.GetAt(n);
        if (monitor == nullptr)
            continue;
        if (Has(chosen, n)) {
            monitor->SetMonitorGroup(row);
            monitor->SetAlarmResponseMode(mode);
            monitor->SetArmed(armed);
        } else if (Has(current, n)) {
            // Leaving a group resets only the group number; mode and arm state stay as they were.
            monitor->SetMonitorGroup(0);
        }
    }
    return result;
}

void CCustomAlarmGrid::StoreMonitorList(int row, int column, const CString& text)
{
    // Not tested for null: OnCellChange has already found the group of this row.
    CMonitorGroup* group = GroupOf(row);
    // The column alone decides both values: armed review gives TRUE and 1, unarmed step gives
    // FALSE and 0. As a monitor has one mode and one arm state, typing it into one list takes it
    // out of the other three.
    const BOOL armed = column == kGroupArmedStepColumn || column == kGroupArmedReviewColumn;
    const SHORT mode = column == kGroupArmedReviewColumn || column == kGroupUnarmedReviewColumn ? 1 : 0;
    // The column's old set is copied out before the monitors change; it is what tells which of
    // them have been removed from the list.
    const int result = ApplyMonitorList(row, armed, mode, MonitorSetOf(*group, column), text);
    if (result == kLogicalListInvalid) {
        if (IsModel6900())
            Refuse(Text(IDS_NA_LOGICAL_INVALID));
        else
            Refuse(Text(mode == 0 ? IDS_NA_STEP_RANGE : IDS_NA_REVIEW_RANGE) +
                   Decimal(m_pDocument->GetCapacity()->GetMonitorLimit()));
        return;
    }
    // Monitors may have moved between groups.
    InvalidateColumns(kGroupArmColumn, kGroupUnarmedReviewColumn, TRUE);
    // The list has been stored in both cases; a partial one only gets a different status text.
    if (IsModel6900() && result == kLogicalListPartial)
        ShowStatus(Text(IDS_NA_LOGICAL_SOME_INVALID));
    else
        ShowStatus(Text(mode == 0 ? IDS_NA_STEP_MODIFIED : IDS_NA_REVIEW_MODIFIED));
}

void CCustomAlarmGrid::StoreCaptureTime(CMonitorGroup& group, CString text)
{
    // An emptied cell stores 0 and leaves the status bar as it is.
    if (text.IsEmpty()) {
        group.SetAlarmCaptureTime(0);
        return;
    }
    // The word for no time limit, in either case of letters, is turned into -1 so that it passes
    // through the same parsing and range check as a typed time.
    if (text.CompareNoCase(Text(IDS_NA_FOREVER)) == 0)
        text = "-1";
    int seconds = 0;
    if (!ParseCaptureTime(text, seconds)) {
        Refuse(Text(IDS_NA_CAPTURE_FORMAT));
        return;
    }
    const int limit = static_cast<int>(m_pDocument->GetCapacity()->GetAlarmCaptureTimeLimit());
    // Accepts -1, 0 and everything up to the switcher's limit; the refusal shows that limit in the
    // same format as the cell.
    if (seconds < -1 || seconds > limit) {
        Refuse(Text(IDS_NA_CAPTURE_RANGE) + FormatCaptureTime(limit, Text(IDS_NA_FOREVER)));
        return;
    }
    group.SetAlarmCaptureTime(static_cast<SHORT>(seconds));
    ShowStatus(Text(IDS_NA_CAPTURE_MODIFIED));
}

void CCustomAlarmGrid::StoreDwellTime(CMonitorGroup& group, CString text)
{
    if (text.IsEmpty()) {
        group.SetAlarmVideoDwellTime(0);
        return;
    }
    // A text in the form the cell shows, number and unit together, is cut back to its number
    // before the digit check, so a displayed value can be stored again.
    if (const int unit = text.Find(Text(IDS_NA_SECOND)); unit >= 0)
        text = text.Left(unit);
    if (!IsDigits(text)) {
        Refuse(Text(IDS_NA_DWELL_NUMERIC));
        return;
    }
    const LONG value = DecimalValue(text);
    const LONG limit = m_pDocument->GetCapacity()->GetAlarmStepDwellTimeLimit();
    // A typed 0 is refused here, although an emptied cell stores 0 above.
    if (value < 1 || value > limit) {
        Refuse(Text(IDS_NA_DWELL_RANGE) + Decimal(limit));
        return;
    }
    group.SetAlarmVideoDwellTime(static_cast<SHORT>(value));
    ShowStatus(Text(IDS_NA_DWELL_MODIFIED));
}

void CCustomAlarmGrid::StoreKeyboards(CMonitorGroup& group, const CString& text)
{
    const LONG limit = m_pDocument->GetCapacity()->GetKeyboardLimit();
    VARIANT current = group.GetRespondingKeyboards();
    // ReplaceRespondingKeyboards receives a bare pointer with no length, so the buffer is made as
    // long as the longer of the group's present set and the bytes the limit needs. With a present
    // set of 4 bytes and a limit of 16, it has 4 bytes, not 2.
    const size_t bytes = std::max(TakeSetBytes(current, 0).size(), static_cast<size_t>(limit + 7) / 8);
    std::vector<BYTE> chosen(bytes, 0);
    if (!ParseNumberList(limit, chosen, text)) {
        Refuse(Text(IDS_NA_KEYBOARDS_RANGE) + Decimal(limit));
        return;
    }
    group.ReplaceRespondingKeyboards(chosen.data());
    ShowStatus(Text(IDS_NA_KEYBOARDS_MODIFIED));
}

void CCustomAlarmGrid::OnRightClickCell(int row, int column)
{
    CMonitorGroup* group = GroupOf(row);
    // Capture time is the one column with a right-click action.
    if (group == nullptr || column != kGroupCaptureTimeColumn)
        return;
    int seconds = group->GetAlarmCaptureTime();
    if (!EditCaptureTime(seconds, static_cast<int>(m_pDocument->GetCapacity()->GetAlarmCaptureTimeLimit())))
        return;
    // The dialog's value does not come through OnCellChange, so the steps around the store are
    // made here: the old value is saved for undo before it is overwritten, and the cell is
    // repainted afterwards.
    SaveSingleCellForUndo(row, column);
    group->SetAlarmCaptureTime(static_cast<SHORT>(seconds));
    InvalidateCell(row, column, TRUE);
    ShowStatus(Text(IDS_NA_CAPTURE_MODIFIED));
}

// Changes seconds only on OK; after a cancel the caller's value is as it was.
BOOL CCustomAlarmGrid::EditCaptureTime(int& seconds, int limit)
{
    CCaptureTimeDlg dialog(this);
    dialog.m_nCaptureTime = seconds;
    dialog.m_nLimit = limit;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    seconds = dialog.m_nCaptureTime;
    return TRUE;
}

// This and the next two handlers name CGridEngine explicitly, so an override in a class between it
// and this grid is passed over.
void CCustomAlarmGrid::GridOnMouseMove(UINT flags, int x, int y)
{
    CGridEngine::GridOnMouseMove(flags, x, y);
}

void CCustomAlarmGrid::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonDown(flags, x, y);
}

void CCustomAlarmGrid::GridOnLButtonUp(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonUp(flags, x, y);
}

// ---- monitors ----

CAlarmGroupGrid::CAlarmGroupGrid(CEditorHost* host) : CNormalAlarmGridBase(host)
{
    m_nMaxRows = 1;
    m_nMaxColumns = kAlarmMonitorColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    SetColumnClass(kAlarmMonitorGroupColumn, RUNTIME_CLASS(CAlmGroupEdit));
    SetColumnClass(kAlarmMonitorArmColumn, RUNTIME_CLASS(CCheckBoxCell));
    SetColumnClass(kAlarmMonitorTypeColumn, RUNTIME_CLASS(CAlmTypeCombo));
}

void CAlarmGroupGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    BindSizes(document, sizes, kAlarmGroupSizeKind);
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    // Unlike the group grid, this one does not need the monitor group table; without capacity or
    // monitors it stays unbound.
    if (capacity == nullptr || document->GetMonitors() == nullptr) {
        m_pDocument = nullptr;
        return;
    }
    // The row count has to be set before the rows are hidden, since both the loop there and
    // MonitorOf stop at it.
    m_nMaxRows = static_cast<int>(capacity->GetMonitorLimit()) + 1;
    HideUnnumberedMonitors();
}

CMonitor* CAlarmGroupGrid::MonitorOf(int row) const
{
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    // The row is the physical number on every model, even where the cell shows a logical one.
    return m_pDocument->GetMonitors()->GetAt(row);
}

// On model 6900 a monitor with logical number -1 has no number to show. Its row is hidden rather
// than left out, so the remaining rows still match the physical numbers.
void CAlarmGroupGrid::HideUnnumberedMonitors()
{
    if (!IsModel6900())
        return;
    for (int row = 1; row < m_nMaxRows; ++row)
        if (CMonitor* monitor = MonitorOf(row); monitor != nullptr && monitor->GetLogicalNumber() == -1)
            ShowRow(row, FALSE, FALSE);
}

int CAlarmGroupGrid::GroupTextLimit() const
{
    // Unbound, 999 stands in for the limit and allows three digits.
    return DigitsOf(m_pDocument != nullptr ? m_pDocument->GetCapacity()->GetMonitorGroupLimit() : 999);
}

void CAlarmGroupGrid::InitializeColWidths()
{
    ApplyDefaultWidths({8, 8, 8, 10});
}

void CAlarmGroupGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    static const UINT kHeaders[kAlarmMonitorColumns] = {IDS_NA_MONITOR_NUMBER, IDS_NA_GROUP, IDS_NA_ARM, IDS_NA_TYPE};
    // Column 0 needs no case of its own here: OnGetCellText supplies the monitor number, logical
    // or physical, for it.
    if (row == 0)
        text = column >= 0 && column < kAlarmMonitorColumns ? Text(kHeaders[column]) : CString();
    else
        OnGetCellText(row, column, text);
}

void CAlarmGroupGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CMonitor* monitor = MonitorOf(row);
    if (monitor == nullptr)
        return;
    switch (column) {
    case kAlarmMonitorNumberColumn:
        text = Decimal(IsModel6900() ? monitor->GetLogicalNumber() : row);
        break;
    case kAlarmMonitorGroupColumn:
        text = Decimal(monitor->GetMonitorGroupValue());
        break;
    case kAlarmMonitorArmColumn:
        text = monitor->IsArmed() ? "1" : "0";
        break;
    case kAlarmMonitorTypeColumn:
        // A mode the switcher does not know shows as step; it is left as it is.
        text = Text(monitor->GetAlarmResponseModeValue() == 1 ? IDS_NA_REVIEW : IDS_NA_STEP);
        break;
    default:
        break;
    }
}

void CAlarmGroupGrid::OnCellChange(int row, int column, const CString& text)
{
    CMonitor* monitor = MonitorOf(row);
    if (monitor == nullptr)
        return;
    switch (column) {
    case kAlarmMonitorGroupColumn: {
        // Letting only digits through also rules out a minus sign, so the check below needs just
        // the upper limit.
        if (!text.IsEmpty() && !IsDigits(text)) {
            Refuse(Text(IDS_NA_GROUP_NUMERIC));
            return;
        }
        const LONG limit = m_pDocument->GetCapacity()->GetMonitorGroupLimit();
        // An empty cell and a typed 0 both mean group 0, the value ApplyMonitorList gives a
        // monitor taken off a list.
        const LONG group = text.IsEmpty() ? 0 : DecimalValue(text);
        if (group > limit) {
            Refuse(Text(IDS_NA_GROUP_RANGE) + Decimal(limit));
            return;
        }
        monitor->SetMonitorGroup(group);
        ShowStatus(Text(IDS_NA_MONITOR_GROUP_MODIFIED));
        break;
    }
    case kAlarmMonitorArmColumn:
        // A cleared cell disarms, as does any text but "1".
        monitor->SetArmed(text == "1");
        ShowStatus(Text(IDS_NA_MONITOR_ARM_MODIFIED));
        break;
    case kAlarmMonitorTypeColumn:
        // Any other text (a cleared cell, a paste) is no type and changes nothing.
        if (text == Text(IDS_NA_STEP) || text == Text(IDS_NA_REVIEW)) {
            // 0 is step and 1 is review, the same modes StoreMonitorList derives from its columns.
            monitor->SetAlarmResponseMode(text == Text(IDS_NA_STEP) ? 0 : 1);
            ShowStatus(Text(IDS_NA_MONITOR_TYPE_MODIFIED));
        }
        break;
    default:
        break;
    }
}

// As in the group grid, the three mouse handlers go straight to CGridEngine.
void CAlarmGroupGrid::GridOnMouseMove(UINT flags, int x, int y)
{
    CGridEngine::GridOnMouseMove(flags, x, y);
}

void CAlarmGroupGrid::GridOnLButtonDown(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonDown(flags, x, y);
}

void CAlarmGroupGrid::GridOnLButtonUp(UINT flags, int x, int y)
{
    CGridEngine::GridOnLButtonUp(flags, x, y);
}

}  // namespace corvane::corv
