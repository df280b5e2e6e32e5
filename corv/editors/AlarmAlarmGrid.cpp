/*
 * Shows a configuration document's alarms as a grid, one row per alarm, and writes edited cells
 * back into the alarm objects. BindTo reads the document's capacity and alarm table and fixes the
 * columns and the row-to-alarm list, so it has to run before any cell is read or changed. The
 * painting code pulls texts through OnGetCellText, while typed, pasted, filled and undone texts
 * come in through OnCellChange, which passes them to one Store method per kind of column. The cell
 * classes at the top reach back into the grid when their editor or list is created, to limit or
 * refuse input according to the alarm's earlier camera slots. Titles take a separate path for
 * undo, kept in m_rememberedTitles, because they are stored as wide characters and not as the
 * cell's text.
 */
#include "corv/editors/AlarmAlarmGrid.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/InstructionFiles.h"
#include "corv/editors/NormalAlarmStrings.h"

#include "corv/gridkit/CharacterEntryDlg.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridSize.h"
#include "corv/gridkit/ReceiverCommand.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <sys/stat.h>

namespace corvane::corv {

using editor_text::Decimal;
using editor_text::DecimalValue;
using editor_text::IsDigits;

namespace {

// Selects this grid's column widths, row heights and first-time flag in the shared CGridSize.
constexpr int kAlarmSizeKind = 16;
// Cameras whose GetCameraType equals this are refused for a slot by ValidateAlarmCameraNumber.
constexpr LONG kTrunkCameraType = 2;
constexpr char kAlarmIconClsid[] = "{33811781-310D-11CE-8F82-080009723BFC}";

CString Text(UINT id)
{
    return NormalAlarmText(id);
}

// Null when the engine is some other grid, so every caller tests the result before using it.
CAlarmAlarmGrid* AlarmGridOf(CGridEngine* engine)
{
    return dynamic_cast<CAlarmAlarmGrid*>(engine);
}

// Does nothing while the cell has no in-place editor, so the base class's CreateEditor must have
// run first.
void LimitEditor(CEditCell& cell, int count)
{
    if (CGridInPlaceEdit* editor = cell.GetEditor())
        editor->LimitText(count);
}

// Creates a drop-down list placed on the cell's text rectangle and hands its ownership to the
// caller. The selection field is 4 less than that rectangle's height: a text rectangle 20 high
// gives 16.
std::unique_ptr<CGridInPlaceList> ListOver(CGridEngine& parent, int row, int column)
{
    std::unique_ptr<CGridInPlaceList> list = parent.CreateInPlaceList();
    const RECT rect = parent.GetTextRect(row, column, parent.MakeGridDC());
    list->MoveWindow(rect);
    list->SetSelectionHeight(rect.bottom - rect.top - 4);
    return list;
}

// The buffer starts as spaces, so positions that GetWideChars does not write read as blanks and
// not as zero codes.
std::vector<SHORT> WideTitleOf(const CAlarm& alarm, WORD length)
{
    std::vector<SHORT> chars(length, SHORT(' '));
    alarm.GetWideChars(chars);
    return chars;
}

}  // namespace

// ---- cells ----

IMPLEMENT_DYNCREATE(CAlarmIconEdit, CEditCell)
IMPLEMENT_DYNCREATE(CAlarmIDTextEdit, CEditCell)
IMPLEMENT_DYNCREATE(CAlarmInstructionEdit, CEditCell)
IMPLEMENT_DYNAMIC(CAlarmCameraEdit, CEditCell)
IMPLEMENT_DYNCREATE(CAlarmCamera1Edit, CAlarmCameraEdit)
IMPLEMENT_DYNCREATE(CAlarmCamera2Edit, CAlarmCameraEdit)
IMPLEMENT_DYNCREATE(CAlarmCamera3Edit, CAlarmCameraEdit)
IMPLEMENT_DYNCREATE(CAlarmCamera4Edit, CAlarmCameraEdit)
IMPLEMENT_DYNAMIC(CReceiverCmdSlotCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CReceiverCmd1Combo, CReceiverCmdSlotCombo)
IMPLEMENT_DYNCREATE(CReceiverCmd2Combo, CReceiverCmdSlotCombo)
IMPLEMENT_DYNCREATE(CReceiverCmd3Combo, CReceiverCmdSlotCombo)
IMPLEMENT_DYNCREATE(CReceiverCmd4Combo, CReceiverCmdSlotCombo)
IMPLEMENT_DYNAMIC(CReceiverDataSlotCombo, CDropDownListCell)
IMPLEMENT_DYNCREATE(CReceiverData1Combo, CReceiverDataSlotCombo)
IMPLEMENT_DYNCREATE(CReceiverData2Combo, CReceiverDataSlotCombo)
IMPLEMENT_DYNCREATE(CReceiverData3Combo, CReceiverDataSlotCombo)
IMPLEMENT_DYNCREATE(CReceiverData4Combo, CReceiverDataSlotCombo)
IMPLEMENT_DYNAMIC(CAlarmAlarmGrid, CIconGridCtrl)

void CAlarmIconEdit::BeginEdit(BOOL) {}

// BeginEdit is empty for this cell, so it opens no editor of its own. Mouse and keyboard input is
// therefore handed to the grid's handlers, which keeps selection and navigation working while the
// icon cell is current.
void CAlarmIconEdit::OnLButtonDown(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonDown(flags, x, y);
}

void CAlarmIconEdit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    m_pGrid->GridOnKeyDown(key, repeat, flags);
}

void CAlarmIconEdit::OnChar(UINT key, UINT repeat, UINT flags)
{
    m_pGrid->GridOnChar(key, repeat, flags);
}

void CAlarmIconEdit::OnLButtonDblClk(UINT flags, int x, int y)
{
    m_pGrid->GridOnLButtonDblClk(flags, x, y);
}

void CAlarmIDTextEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    if (CAlarmAlarmGrid* grid = AlarmGridOf(&parent))
        LimitEditor(*this, grid->TitleLength());
}

void CAlarmInstructionEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    LimitEditor(*this, CAlarm::kInstructionPathLength);
}

// The editor is limited to the digits a camera number can have. For a slot after the first, it is
// also disabled unless all the slots before it hold valid cameras: slot 3 needs slots 1 and 2.
// Slot 1 depends on nothing and stays enabled.
void CAlarmCameraEdit::CreateEditor(CGridEngine& parent)
{
    CEditCell::CreateEditor(parent);
    CAlarmAlarmGrid* grid = AlarmGridOf(&parent);
    if (grid == nullptr)
        return;
    LimitEditor(*this, grid->CameraTextLimit());
    int slot = 0;
    grid->SlotRoleOf(m_nCol, slot);
    if (slot > 1 && !grid->SlotsValid(m_nRow, slot - 1))
        if (CGridInPlaceEdit* editor = GetEditor())
            editor->EnableWindow(FALSE);
}

// The list is created before the check, so m_pList is set even when the camera is missing; it then
// just stays empty. CheckPreviousCameras also beeps and puts the reason in the status line.
void CReceiverCmdSlotCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = ListOver(parent, m_nRow, m_nCol);
    CAlarmAlarmGrid* grid = AlarmGridOf(&parent);
    // Without its camera the slot's list offers nothing.
    if (grid == nullptr || !grid->CheckPreviousCameras(m_nRow, m_nCol))
        return;
    for (const ReceiverFunctionInfo& function : kReceiverFunctions)
        m_pList->AddString(function.name);
    // Opens with nothing selected, whatever command the slot holds.
    m_pList->SetCurSel(-1);
}

// The choices depend on the command already stored in the slot: its code is decoded to a function,
// and that function determines the items and the selected one. A missing slot or a code without a
// function counts as function 0.
void CReceiverDataSlotCombo::CreateEditor(CGridEngine& parent)
{
    m_pList = ListOver(parent, m_nRow, m_nCol);
    CAlarmAlarmGrid* grid = AlarmGridOf(&parent);
    int slot = 0;
    if (grid != nullptr)
        grid->SlotRoleOf(m_nCol, slot);
    CAlarmCamera* camera = grid != nullptr ? grid->SlotCamera(m_nRow, slot) : nullptr;
    const int function = camera != nullptr
                             ? DecodeReceiverCommand(DWORD(camera->GetRemoteFunction())).function.value_or(0)
                             : 0;
    // A function without data offers none.
    const ReceiverParameterChoices choices = ReceiverParameterChoicesOf(function);
    if (!choices.bEnabled)
        return;
    for (const CString& item : choices.items)
        m_pList->AddString(item);
    m_pList->SetCurSel(choices.nSelected);
}

// ---- grid ----

CAlarmAlarmGrid::CAlarmAlarmGrid(CEditorHost* host) : m_pHost(host)
{
    // Until BindTo has run there is only the header row and the columns before the first camera
    // slot.
    m_nMaxRows = 1;
    m_nMaxColumns = kAlarmFirstCameraColumn;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    SetColumnClass(kAlarmIconColumn, RUNTIME_CLASS(CAlarmIconEdit));
    SetColumnClass(kAlarmIdEnableColumn, RUNTIME_CLASS(CCheckBoxCell));
    SetColumnClass(kAlarmIdTextColumn, RUNTIME_CLASS(CAlarmIDTextEdit));
    SetColumnClass(kAlarmInstructionColumn, RUNTIME_CLASS(CAlarmInstructionEdit));
}

CAlarmAlarmGrid::~CAlarmAlarmGrid() = default;

// Takes the grid's shape from the document. Both pointers are kept without ownership, so the
// document and the sizes must outlive their use here. When the capacity, the alarms or the cameras
// are missing, m_pDocument goes back to null, which the other methods read as "not bound".
void CAlarmAlarmGrid::BindTo(CConfigurationDocument* document, CGridSize* sizes)
{
    m_pDocument = document;
    m_pSizes = sizes;
    if (sizes != nullptr) {
        m_pColWidths = &sizes->ColWidths(kAlarmSizeKind);
        m_pRowHeights = &sizes->RowHeights(kAlarmSizeKind);
    }
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    CAlarms* alarms = document != nullptr ? document->GetAlarms() : nullptr;
    if (capacity == nullptr || alarms == nullptr || document->GetCameras() == nullptr) {
        m_pDocument = nullptr;
        return;
    }
    // The columns follow the capacity: the slots it has (four at most, as many as there are
    // columns for), then one Group column per monitor group.
    m_nCameraSlots = static_cast<int>(std::clamp<LONG>(capacity->GetAlarmCameraLimit(), 0, kAlarmCameraSlots));
    m_nGroupColumns = static_cast<int>(std::max<LONG>(capacity->GetMonitorGroupLimit(), 0));
    m_nMaxColumns = FirstGroupColumn() + m_nGroupColumns;
    static CRuntimeClass* const kCameraClasses[kAlarmCameraSlots] = {
        RUNTIME_CLASS(CAlarmCamera1Edit), RUNTIME_CLASS(CAlarmCamera2Edit), RUNTIME_CLASS(CAlarmCamera3Edit),
        RUNTIME_CLASS(CAlarmCamera4Edit)};
    static CRuntimeClass* const kReceiverClasses[kAlarmCameraSlots] = {
        RUNTIME_CLASS(CReceiverCmd1Combo), RUNTIME_CLASS(CReceiverCmd2Combo), RUNTIME_CLASS(CReceiverCmd3Combo),
        RUNTIME_CLASS(CReceiverCmd4Combo)};
    static CRuntimeClass* const kDataClasses[kAlarmCameraSlots] = {
        RUNTIME_CLASS(CReceiverData1Combo), RUNTIME_CLASS(CReceiverData2Combo), RUNTIME_CLASS(CReceiverData3Combo),
        RUNTIME_CLASS(CReceiverData4Combo)};
    // Each slot takes three neighbouring columns in the order camera, receiver command, data. The
    // second slot (index 1) starts at kAlarmFirstCameraColumn + 3. SlotRoleOf reverses this
    // arithmetic, so the two must change together.
    for (int slot = 0; slot < m_nCameraSlots; ++slot) {
        const int column = kAlarmFirstCameraColumn + 3 * slot;
        SetColumnClass(column, kCameraClasses[slot]);
        SetColumnClass(column + 1, kReceiverClasses[slot]);
        SetColumnClass(column + 2, kDataClasses[slot]);
    }
    for (int column = FirstGroupColumn(); column < m_nMaxColumns; ++column)
        SetColumnClass(column, RUNTIME_CLASS(CCheckBoxCell));

    // Neither the capacity nor the table may be exceeded, so the smaller of the two counts
    // applies.
    const LONG alarmCount = std::min(capacity->GetAlarmLimit(), alarms->GetCount());
    m_rows.clear();
    // Indexed by alarm number minus one, not by grid row, so it also has entries for alarms that
    // get no row.
    m_rememberedTitles.assign(static_cast<size_t>(std::max<LONG>(alarmCount, 0)), {});
    for (LONG n = 1; n <= alarmCount; ++n) {
        CAlarm* alarm = alarms->GetAt(n);
        if (alarm == nullptr)
            continue;
        m_rememberedTitles[static_cast<size_t>(n - 1)] = WideTitleOf(*alarm, TitleLength());
        // Only alarms of type 0 get a row, and m_rows keeps their number minus one. With alarms 1
        // to 3, of which 2 has another type, m_rows is {0, 2}: grid row 2 shows alarm 3, and
        // m_nMaxRows becomes 3 with the header.
        if (alarm->GetAlarmType() == 0)
            m_rows.push_back(n - 1);
    }
    m_nMaxRows = static_cast<int>(m_rows.size()) + 1;
    // The icon column is visible only when the document is embedded; OnCellChange ignores hidden
    // columns.
    CGridEngine::ShowColumn(kAlarmIconColumn, document->IsEmbeddedDocument(), FALSE);
}

// Binds before the base class initializes, so that it works with the final numbers of rows and
// columns.
void CAlarmAlarmGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

// Translates a grid row to its alarm; null for the header row, a row past the end, or an unbound
// grid. A non-null result therefore also tells the caller that m_pDocument is set, which the Store
// methods rely on.
CAlarm* CAlarmAlarmGrid::AlarmOf(int row) const
{
    if (m_pDocument == nullptr || row < 1 || row > static_cast<int>(m_rows.size()))
        return nullptr;
    return m_pDocument->GetAlarms()->GetAt(m_rows[static_cast<size_t>(row - 1)] + 1);
}

// Splits a column into its slot, counted from 1, and its role within the slot. Column
// kAlarmFirstCameraColumn + 4 gives 4 / 3 + 1 = slot 2 and remainder 1, the receiver command.
// Outside the slot columns the slot is 0 and the role None.
AlarmSlotRole CAlarmAlarmGrid::SlotRoleOf(int column, int& slot) const
{
    slot = 0;
    if (column < kAlarmFirstCameraColumn || column >= FirstGroupColumn())
        return AlarmSlotRole::None;
    slot = (column - kAlarmFirstCameraColumn) / 3 + 1;
    switch ((column - kAlarmFirstCameraColumn) % 3) {
    case 0:
        return AlarmSlotRole::Camera;
    case 1:
        return AlarmSlotRole::Receiver;
    default:
        return AlarmSlotRole::Data;
    }
}

// Slots count from 1 in the grid but from 0 in the alarm's collection, hence the minus one here
// and in the other calls to it.
CAlarmCamera* CAlarmAlarmGrid::SlotCamera(int row, int slot) const
{
    CAlarm* alarm = AlarmOf(row);
    if (alarm == nullptr || slot < 1)
        return nullptr;
    return alarm->GetAlarmCameraCollection().GetCameraAt(slot - 1);
}

// The physical camera number in the slot; 0 stands both for an empty slot and for one that does
// not exist.
LONG CAlarmAlarmGrid::SlotCameraNumber(int row, int slot) const
{
    CAlarmCamera* camera = SlotCamera(row, slot);
    return camera != nullptr ? camera->GetCamera() : 0;
}

// True when the slots from 1 to count all name a camera that is in the table and has a positive
// logical number. A count of 0 is true on a bound grid, which is why the first camera column has
// no precondition; an unbound grid is always false.
BOOL CAlarmAlarmGrid::SlotsValid(int row, int count) const
{
    CCameras* cameras = m_pDocument != nullptr ? m_pDocument->GetCameras() : nullptr;
    if (cameras == nullptr)
        return FALSE;
    for (int slot = 1; slot <= count; ++slot) {
        const LONG number = SlotCameraNumber(row, slot);
        CCamera* camera = number != 0 ? cameras->GetAt(number) : nullptr;
        if (camera == nullptr || camera->GetLogicalNumber() <= 0)
            return FALSE;
    }
    return TRUE;
}

// A camera column needs only the slots before it, while a receiver or data column also needs its
// own: for slot 3 that is two cameras against three. A failed check is reported to the user right
// here, so callers need no message of their own.
BOOL CAlarmAlarmGrid::CheckPreviousCameras(int row, int column)
{
    int slot = 0;
    const AlarmSlotRole role = SlotRoleOf(column, slot);
    if (role == AlarmSlotRole::None)
        return TRUE;
    const int needed = role == AlarmSlotRole::Camera ? slot - 1 : slot;
    if (SlotsValid(row, needed))
        return TRUE;
    Refuse(Text(role == AlarmSlotRole::Camera ? IDS_NA_PREVIOUS_CAMERAS_FIRST : IDS_NA_CAMERA_SET_TO_NONE));
    return FALSE;
}

// Four digits once logical numbers can reach 1000, otherwise three; a limit of 999 still gives
// three, as does an unbound grid.
int CAlarmAlarmGrid::CameraTextLimit() const
{
    const LONG limit = m_pDocument != nullptr ? m_pDocument->GetCapacity()->GetLogicalCameraNumberLimit() : 0;
    return limit >= 1000 ? 4 : 3;
}

// Length in characters of an alarm title under the current capacity, 0 while no document is bound.
WORD CAlarmAlarmGrid::TitleLength() const
{
    CCapacity* capacity = m_pDocument != nullptr ? m_pDocument->GetCapacity() : nullptr;
    return capacity != nullptr ? static_cast<WORD>(capacity->GetAlarmTitleLength()) : 0;
}

void CAlarmAlarmGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

// Reports a rejected entry; callers return after it without storing the rejected value.
void CAlarmAlarmGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

// Sets default widths only while the shared first-time flag is set and clears it at the end, so a
// later call leaves the widths as they are by then.
void CAlarmAlarmGrid::InitializeColWidths()
{
    if (m_pSizes == nullptr || !m_pSizes->InitWidths(kAlarmSizeKind))
        return;
    const int unit = DefaultWidthUnit();
    // One entry for each column before the first camera column, in default width units; a new
    // column there needs an entry here too.
    const int fixed[] = {8, 4, 8, 15, 15};
    for (int column = 0; column < kAlarmFirstCameraColumn; ++column)
        SetColWidth(column, fixed[column] * unit, FALSE);
    for (int slot = 0; slot < m_nCameraSlots; ++slot) {
        const int column = kAlarmFirstCameraColumn + 3 * slot;
        SetColWidth(column, 8 * unit, FALSE);
        SetColWidth(column + 1, 14 * unit, FALSE);
        SetColWidth(column + 2, 12 * unit, FALSE);
    }
    for (int column = FirstGroupColumn(); column < m_nMaxColumns; ++column)
        SetColWidth(column, 8 * unit, FALSE);
    m_pSizes->InitWidths(kAlarmSizeKind) = FALSE;
}

// Row 0 holds the column headers; the other fixed cells are the alarm numbers in the first column
// and come from OnGetCellText.
void CAlarmAlarmGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row != 0) {
        OnGetCellText(row, column, text);
        return;
    }
    static const UINT kFixedHeaders[] = {IDS_NA_ALARM_NUMBER, IDS_NA_ICON, IDS_NA_ID_ENABLE, IDS_NA_ID_TEXT,
                                         IDS_NA_INSTRUCTION_FILE};
    static const UINT kDataHeaders[kAlarmCameraSlots] = {IDS_NA_DATA_1, IDS_NA_DATA_2, IDS_NA_DATA_3, IDS_NA_DATA_4};
    int slot = 0;
    switch (SlotRoleOf(column, slot)) {
    case AlarmSlotRole::Camera:
        // The string ids of the camera and receiver headers alternate, so the step per slot is 2:
        // slot 3 uses IDS_NA_CAMERA_1 + 4. The data headers do not follow that pattern and come
        // from a table.
        text = Text(IDS_NA_CAMERA_1 + 2 * UINT(slot - 1));
        return;
    case AlarmSlotRole::Receiver:
        text = Text(IDS_NA_RECEIVER_1 + 2 * UINT(slot - 1));
        return;
    case AlarmSlotRole::Data:
        text = Text(kDataHeaders[slot - 1]);
        return;
    case AlarmSlotRole::None:
        break;
    }
    if (column >= 0 && column < kAlarmFirstCameraColumn)
        text = Text(kFixedHeaders[column]);
    else if (column >= FirstGroupColumn() && column < m_nMaxColumns)
        text.Format("%s %d", Text(IDS_NA_GROUP_COLUMN).GetString(), column - FirstGroupColumn() + 1);
    else
        text.Empty();
}

// Check box columns answer "1" or "0", the same texts OnCellChange accepts. The text stays empty
// for a row without an alarm.
void CAlarmAlarmGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CAlarm* alarm = AlarmOf(row);
    if (alarm == nullptr)
        return;
    switch (column) {
    case kAlarmNumberColumn:
        text = Decimal(GetIconPhysicalNumber(row));
        return;
    case kAlarmIconColumn: {
        // The variant belongs to this method: its string has to be copied into text before
        // VariantClear frees it.
        VARIANT description = alarm->GetIconTypeDescription();
        if (description.vt == VT_BSTR && description.bstrVal != nullptr)
            text = TextFromBstr(description.bstrVal);
        VariantClear(&description);
        return;
    }
    case kAlarmIdEnableColumn:
        text = alarm->GetEnableTitle() ? "1" : "0";
        return;
    case kAlarmIdTextColumn:
        text = alarm->GetText();
        return;
    case kAlarmInstructionColumn: {
        const CString& path = alarm->GetInstructionPathText();
        text = path.IsEmpty() ? Text(IDS_NA_NONE) : InstructionDisplayText(path, InstructionFolder());
        return;
    }
    default:
        break;
    }
    int slot = 0;
    switch (SlotRoleOf(column, slot)) {
    case AlarmSlotRole::Camera:
        // SlotsValid covers this slot and all before it, so a slot behind an empty one reads as
        // None even if it holds a camera. It also guarantees that the table entry and the slot's
        // camera dereferenced in these three cases exist.
        if (SlotsValid(row, slot))
            text = Decimal(m_pDocument->GetCameras()->GetAt(SlotCameraNumber(row, slot))->GetLogicalNumber());
        else
            text = Text(IDS_NA_NONE);
        return;
    case AlarmSlotRole::Receiver:
        text = SlotsValid(row, slot) ? DecodeReceiverCommand(DWORD(SlotCamera(row, slot)->GetRemoteFunction())).strName
                                     : Text(IDS_NA_NONE);
        return;
    case AlarmSlotRole::Data:
        if (SlotsValid(row, slot))
            text = DecodeReceiverCommand(DWORD(SlotCamera(row, slot)->GetRemoteFunction())).strParameter;
        return;
    case AlarmSlotRole::None:
        break;
    }
    if (column >= FirstGroupColumn() && column < m_nMaxColumns)
        text = alarm->GetArmAlarmSet().GetBit(column - FirstGroupColumn()) ? "1" : "0";
}

// Every change of a cell's text ends here, including undo, fill, paste and the rollback in
// CancelPaste; m_bUndoing, m_bFilling and m_bPasting tell them apart.
void CAlarmAlarmGrid::OnCellChange(int row, int column, const CString& text)
{
    // After a Cancel the engine still delivers the remaining cells of the paste, and they must be
    // dropped. With three cells saved at the Cancel, the fourth arrives with a count above 1 and
    // is ignored; a new paste starts with a count of at most 1, which lifts the block.
    if (m_bPasting) {
        // The paste's first cell: a Cancel of an earlier paste is over.
        const auto saved = std::count_if(m_selectedCells.begin(), m_selectedCells.end(),
                                         [](const CGridSelectedCell& record) { return record.m_bSaved; });
        if (saved <= 1)
            m_bPasteCancelled = FALSE;
        if (m_bPasteCancelled)
            return;
    }
    CAlarm* alarm = AlarmOf(row);
    // A column that is not shown is not edited, whatever a paste or fill covers.
    if (alarm == nullptr || IsColumnHidden(column))
        return;
    switch (column) {
    case kAlarmIdEnableColumn:
        alarm->SetEnableTitle(text == "1");
        ShowStatus(Text(IDS_NA_ID_ENABLE_MODIFIED));
        return;
    case kAlarmIdTextColumn:
        StoreTitle(row, *alarm, text);
        return;
    case kAlarmInstructionColumn:
        ConfigureInstructionFile(row, *alarm, text);
        return;
    default:
        break;
    }
    int slot = 0;
    switch (SlotRoleOf(column, slot)) {
    case AlarmSlotRole::Camera:
        StoreCamera(row, slot, *alarm, text);
        return;
    case AlarmSlotRole::Receiver:
        StoreReceiver(row, slot, *alarm, text);
        return;
    case AlarmSlotRole::Data:
        StoreData(row, slot, *alarm, text);
        return;
    case AlarmSlotRole::None:
        break;
    }
    // Group columns are passed on as group numbers counted from 1.
    if (column >= FirstGroupColumn() && column < m_nMaxColumns)
        StoreGroup(column - FirstGroupColumn() + 1, *alarm, text);
}

// Keeps one earlier title per alarm as wide characters, because the cell's text alone does not
// carry the special characters.
void CAlarmAlarmGrid::StoreTitle(int row, CAlarm& alarm, const CString& text)
{
    const WORD length = TitleLength();
    const size_t index = static_cast<size_t>(m_rows[static_cast<size_t>(row - 1)]);
    std::vector<SHORT>& remembered = m_rememberedTitles.at(index);
    std::vector<SHORT> current = WideTitleOf(alarm, length);
    // Undo swaps the current and the remembered title and ignores the text, so undoing a second
    // time brings the newer title back. If the lengths differ, the current title is taken as the
    // remembered one and the alarm keeps what it has.
    if (m_bUndoing) {
        if (remembered.size() != current.size())
            remembered = current;
        alarm.SetWideChars(remembered);
        remembered = std::move(current);
        return;
    }
    // Has to happen before the alarm is written, since this is what an undo will restore.
    remembered = std::move(current);
    if (m_bFilling) {
        // The source's special characters go with the fill.
        if (CAlarm* source = AlarmOf(m_nCurRow))
            alarm.SetWideChars(WideTitleOf(*source, length));
        return;
    }
    alarm.SetText(text);
    ShowStatus(Text(IDS_NA_ID_TEXT_MODIFIED));
}

// Turns the entered name into a path and stores it; an empty text or None clears the path. If the
// file does not exist the user is asked first, and every refusal returns before the alarm is
// touched. The text is taken by value because it is trimmed and may be emptied here.
void CAlarmAlarmGrid::ConfigureInstructionFile(int row, CAlarm& alarm, CString text)
{
    // Noted before trimming and before None is emptied: typing None still reports a change, while
    // an empty text clears the path without a status message.
    const bool entered = !text.IsEmpty();
    text.Trim();
    if (text.CompareNoCase(Text(IDS_NA_NONE)) == 0)
        text.Empty();
    if (!text.IsEmpty() && !IsValidInstructionName(text)) {
        Refuse(Text(IDS_NA_INSTRUCTION_INVALID));
        return;
    }
    const CString path = text.IsEmpty() ? CString() : ResolveInstructionPath(text, InstructionFolder());
    if (!text.IsEmpty() && path.IsEmpty()) {
        Refuse(Text(IDS_NA_INSTRUCTION_CREATE_FAILED));
        return;
    }
    // An undo, or the rollback of a cancelled paste, puts back a path: it asks nothing.
    if (!path.IsEmpty() && !m_bUndoing && !InstructionFileExists(path)) {
        switch (Ask(IDS_NA_CREATE_INSTRUCTION_FILE, IDS_NA_WARNING, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            if (!CreateInstructionFile(path)) {
                Refuse(Text(IDS_NA_INSTRUCTION_CREATE_FAILED));
                return;
            }
            OpenInEditor(path);
            break;
        case IDNO:
            // The file must be one that can be made there; it is made when it is opened.
            if (!CreateInstructionFile(path)) {
                Refuse(Text(IDS_NA_INSTRUCTION_CREATE_FAILED));
                return;
            }
            RemoveInstructionFile(path);
            break;
        // Cancel leaves the alarm's old path in place. During a paste it also takes back the cells
        // already pasted, not only this one.
        default:
            ShowStatus(Text(IDS_NA_INSTRUCTION_NOT_CREATED));
            if (m_bPasting)
                CancelPaste();
            return;
        }
    }
    if (!alarm.SetInstructionText(path)) {
        Refuse(Text(IDS_NA_INSTRUCTION_INVALID));
        return;
    }
    InvalidateCell(row, kAlarmInstructionColumn, TRUE);
    if (entered)
        ShowStatus(Text(IDS_NA_INSTRUCTION_MODIFIED));
}

// Takes back a paste by sending the saved texts through OnCellChange again. m_bUndoing is set so
// that titles are swapped back and no question about files is asked.
void CAlarmAlarmGrid::CancelPaste()
{
    m_bPasteCancelled = TRUE;
    const BOOL undoing = m_bUndoing;
    m_bUndoing = TRUE;
    // Cleared for the rollback only: with it set, OnCellChange would see m_bPasteCancelled and
    // drop the restored texts. It is set again afterwards because the paste is still delivering
    // cells.
    m_bPasting = FALSE;
    // Goes backwards, so a cell saved more than once ends with the text it had first.
    for (auto record = m_selectedCells.rbegin(); record != m_selectedCells.rend(); ++record) {
        if (!record->m_bSaved)
            continue;
        OnCellChange(record->m_nRow, record->m_nCol, record->m_strSaved);
        InvalidateCell(record->m_nRow, record->m_nCol, TRUE);
    }
    m_bPasting = TRUE;
    m_bUndoing = undoing;
}

// Users enter logical camera numbers, but the alarm stores physical ones. If logical camera 12 is
// physical camera 5, the text "12" yields 5. An empty text, "0" and None succeed with camera 0,
// which means "no camera". The reason is set only when the result is FALSE, and the grid must be
// bound.
BOOL CAlarmAlarmGrid::ValidateAlarmCameraNumber(CString text, LONG& camera, UINT& reason) const
{
    if (text.CompareNoCase(Text(IDS_NA_NONE)) == 0)
        text = "0";
    camera = 0;
    if (text.IsEmpty() || text == "0")
        return TRUE;
    if (!IsDigits(text)) {
        reason = IDS_NA_CAMERA_NUMERIC;
        return FALSE;
    }
    CCameras* cameras = m_pDocument->GetCameras();
    const LONG logical = DecimalValue(text);
    const LONG physical = logical > 0 ? cameras->PhysicalNumber(logical) : 0;
    CCamera* row = physical > 0 ? cameras->GetAt(physical) : nullptr;
    if (row == nullptr) {
        reason = IDS_NA_CAMERA_NOT_CONFIGURED;
        return FALSE;
    }
    if (row->GetCameraType() == kTrunkCameraType) {
        reason = IDS_NA_CAMERA_TRUNK;
        return FALSE;
    }
    camera = physical;
    return TRUE;
}

// Sets or clears one slot's camera. Setting one fails if the alarm already uses that camera in
// another slot; clearing one also clears the slots after it.
void CAlarmAlarmGrid::StoreCamera(int row, int slot, CAlarm& alarm, const CString& text)
{
    LONG camera = 0;
    UINT reason = 0;
    if (!ValidateAlarmCameraNumber(text, camera, reason)) {
        Refuse(Text(reason));
        return;
    }
    CAlarmCamerasCollection& slots = alarm.GetAlarmCameraCollection();
    if (camera == 0) {
        // Without this camera the later ones are not called up either.
        const int last = slot < m_nCameraSlots ? m_nCameraSlots : slot;
        // Clearing slot 2 of 4 empties slots 2, 3 and 4, which keeps the cameras of an alarm
        // without gaps, as SlotsValid expects.
        for (int n = slot; n <= last; ++n) {
            if (slots.GetCameraAt(n - 1) != nullptr)
                slots.SetCamera(n - 1, 0);
            InvalidateCell(row, kAlarmFirstCameraColumn + 3 * (n - 1), TRUE);
        }
    } else {
        for (int other = 1; other <= m_nCameraSlots; ++other) {
            // Compares physical numbers and skips the slot itself, so entering the same camera
            // again in its own slot is accepted.
            if (other != slot && SlotCameraNumber(row, other) == camera) {
                CString reasonText;
                reasonText.Format("%s %d", Text(IDS_NA_CAMERA_DUPLICATE).GetString(), other);
                Refuse(reasonText);
                return;
            }
        }
        if (slots.GetCameraAt(slot - 1) == nullptr) {
            Refuse(Text(IDS_NA_CAMERA_NOT_CONFIGURED));
            return;
        }
        slots.SetCamera(slot - 1, camera);
    }
    // Command and data texts depend on the validity of their slot and of all slots before it, so
    // they are repainted from this slot to the last.
    for (int n = slot; n <= m_nCameraSlots; ++n) {
        InvalidateCell(row, kAlarmFirstCameraColumn + 3 * (n - 1) + 1, TRUE);
        InvalidateCell(row, kAlarmFirstCameraColumn + 3 * (n - 1) + 2, TRUE);
    }
    ShowStatus(Text(IDS_NA_CAMERA_MODIFIED));
}

// Replaces the slot's receiver command by the one named in the text.
void CAlarmAlarmGrid::StoreReceiver(int row, int slot, CAlarm& alarm, const CString& text)
{
    CAlarmCamera* camera = SlotCamera(row, slot);
    // Only a slot with its cameras set takes a command, whatever a paste or fill covers.
    if (camera == nullptr || !SlotsValid(row, slot))
        return;
    // The code is built with 0 in place of the previous command's data, which need not fit the new
    // function. The alarm is marked as modified only when StoreReceiverCommand answers true.
    if (StoreReceiverCommand(*camera, LONG(EncodeReceiverCommand(text, 0)))) {
        alarm.SetModified(TRUE);
        ShowStatus(Text(IDS_NA_RECEIVER_MODIFIED));
    }
    // The data column is derived from the same code and has to be repainted along with the
    // command.
    InvalidateCell(row, kAlarmFirstCameraColumn + 3 * (slot - 1) + 2, TRUE);
}

// Changes only the data part of the slot's receiver code. ApplyReceiverParameter decides the
// outcome: an unchanged value ends silently, and a refused one shows the range that the stored
// function allows.
void CAlarmAlarmGrid::StoreData(int row, int slot, CAlarm& alarm, const CString& text)
{
    CAlarmCamera* camera = SlotCamera(row, slot);
    if (camera == nullptr || !SlotsValid(row, slot))
        return;
    const DWORD current = DWORD(camera->GetRemoteFunction());
    DWORD code = current;
    switch (ApplyReceiverParameter(current, text, code)) {
    case ReceiverParameterEdit::Unchanged:
        return;
    case ReceiverParameterEdit::Refused:
        Refuse(ReceiverParameterRangeText(DecodeReceiverCommand(current).function.value_or(0)));
        return;
    case ReceiverParameterEdit::Applied:
        break;
    }
    if (StoreReceiverCommand(*camera, LONG(code))) {
        alarm.SetModified(TRUE);
        ShowStatus(Text(IDS_NA_RECEIVER_MODIFIED));
    }
}

// Changes one group's bit in a copy of the alarm's set and then replaces the whole set. The group
// counts from 1 and must not exceed m_nGroupColumns, which OnCellChange ensures through the column
// range.
void CAlarmAlarmGrid::StoreGroup(int group, CAlarm& alarm, const CString& text)
{
    const CBitSet& set = alarm.GetArmAlarmSet();
    // The copy is as long as the longer of the stored set and the bytes the group columns need: 20
    // groups need (20 + 7) / 8 = 3 bytes. Bytes beyond the stored set start as 0, that is, not
    // armed.
    const size_t bytes = std::max(static_cast<size_t>(set.GetLength()), static_cast<size_t>(m_nGroupColumns + 7) / 8);
    std::vector<BYTE> copy(bytes, 0);
    std::copy_n(set.GetData(), set.GetLength(), copy.begin());
    // Group 10 lies in byte 9 / 8 = 1 with mask 1 << 1 = 2; OnGetCellText reads the same group as
    // bit 9.
    const size_t byte = static_cast<size_t>(group - 1) / 8;
    const BYTE mask = static_cast<BYTE>(1u << ((group - 1) % 8));
    copy[byte] = static_cast<BYTE>(text == "1" ? copy[byte] | mask : copy[byte] & ~mask);
    alarm.ReplaceArmAlarm(copy.data());
    ShowStatus(Text(IDS_NA_GROUP_STATUS_MODIFIED));
}

// The check is made for its beep and status text; its result is not used, and the key has already
// been handled by then. The first camera column is left out because it has no earlier camera to
// wait for.
void CAlarmAlarmGrid::GridOnChar(UINT key, UINT repeat, UINT flags)
{
    CIconGridCtrl::GridOnChar(key, repeat, flags);
    if (m_nCurColumn > kAlarmFirstCameraColumn && m_nCurColumn < FirstGroupColumn())
        CheckPreviousCameras(m_nCurRow, m_nCurColumn);
}

// ---- icon grid ----

CDocument* CAlarmAlarmGrid::GetIconDocument()
{
    // The editor document and CDocument are separate bases, so this casts across; without a host
    // or a document the result is null.
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    return dynamic_cast<CDocument*>(document);
}

void CAlarmAlarmGrid::GetIconClsid(CString& clsid)
{
    clsid = kAlarmIconClsid;
}

// An icon is captioned with the alarm's title as the grid shows it.
void CAlarmAlarmGrid::GetIconCaption(int row, CString& caption)
{
    OnGetCellText(row, kAlarmIdTextColumn, caption);
}

// The alarm's number in the table, counted from 1, and not the grid row; the two differ as soon as
// an alarm has been left out of the rows. 0 means the row has no alarm.
LONG CAlarmAlarmGrid::GetIconPhysicalNumber(int row)
{
    return row >= 1 && row <= static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row - 1)] + 1 : 0;
}

// Takes an alarm number as GetIconPhysicalNumber returns it, not a row; 0 when there is no such
// alarm.
LONG CAlarmAlarmGrid::GetIconLogicalNumber(LONG physicalNumber)
{
    CAlarms* alarms = m_pDocument != nullptr ? m_pDocument->GetAlarms() : nullptr;
    CAlarm* alarm = alarms != nullptr ? alarms->GetAt(physicalNumber) : nullptr;
    return alarm != nullptr ? alarm->GetLogicalNumber() : 0;
}

// ---- right button ----

void CAlarmAlarmGrid::OnRButtonDown(UINT flags, POINT point)
{
    RightButtonDown(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// A click outside the cells has a negative row or column and is ignored. The fill gets the click
// next, and only if it declines does the cell's own action run.
void CAlarmAlarmGrid::RightButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return;
    if (OnRButtonDownFill(flags, x, y))
        return;
    RightClickCell(hit.m_nRow, hit.m_nCol);
}

// Starts the action belonging to the column: the icon's configuration event, the dialog for title
// characters or the instruction file. Other columns and rows without an alarm do nothing.
void CAlarmAlarmGrid::RightClickCell(int row, int column)
{
    CAlarm* alarm = AlarmOf(row);
    if (alarm == nullptr)
        return;
    switch (column) {
    case kAlarmIconColumn:
        alarm->FireConfigureIcon();
        break;
    case kAlarmIdTextColumn: {
        const WORD length = TitleLength();
        std::vector<SHORT> chars = WideTitleOf(*alarm, length);
        if (length == 0 || !EditTitleCharacters(chars))
            return;
        // The undo record and the remembered title are both taken after the dialog is confirmed
        // and before the alarm changes. A cancelled dialog thus leaves the previous undo intact,
        // and an undo finds the old characters in StoreTitle.
        SaveSingleCellForUndo(row, kAlarmIdTextColumn);
        m_rememberedTitles.at(static_cast<size_t>(m_rows[static_cast<size_t>(row - 1)])) = WideTitleOf(*alarm, length);
        alarm->SetWideChars(chars);
        InvalidateCell(row, kAlarmIdTextColumn, TRUE);
        break;
    }
    case kAlarmInstructionColumn:
        OpenInstructionFile(*alarm);
        break;
    default:
        break;
    }
}

// Without a path the user is only told to enter one. A file that does exist is first made readable
// and writable for its owner, so that the editor can save it; a missing one is passed to the
// editor by its path all the same.
void CAlarmAlarmGrid::OpenInstructionFile(CAlarm& alarm)
{
    const CString& path = alarm.GetInstructionPathText();
    if (path.IsEmpty()) {
        Beep();
        Ask(IDS_NA_ENTER_INSTRUCTION_FILE, 0, MB_OK);
        return;
    }
    if (InstructionFileExists(path))
        chmod(path.GetString(), 0600);
    OpenInEditor(path);
}

int CAlarmAlarmGrid::Ask(UINT textId, UINT captionId, UINT type)
{
    // Kept in a local variable because MessageBox receives a pointer into it; caption id 0 passes
    // a null caption instead.
    const CString caption = captionId != 0 ? Text(captionId) : CString();
    return CWnd::MessageBox(Text(textId), captionId != 0 ? caption.GetString() : nullptr, type);
}

CString CAlarmAlarmGrid::InstructionFolder()
{
    return GetInstructionFileDirectory();
}

BOOL CAlarmAlarmGrid::OpenInEditor(const CString& path)
{
    return StartInstructionEditor(path);
}

// Lets the user edit the title as character codes. Only the first kMaxLength characters go to the
// dialog, and any beyond them stay as they are. The vector changes only on OK. The grid must be
// bound.
BOOL CAlarmAlarmGrid::EditTitleCharacters(std::vector<SHORT>& chars)
{
    CSpecialCharacterDlg dialog(this);
    dialog.m_nLength = std::min(static_cast<int>(chars.size()), CSpecialCharacterDlg::kMaxLength);
    dialog.m_nReserved = m_pDocument->GetSystemModel();
    // Codes start at 0, so the highest is one below the size of the set: 256 characters give 255.
    dialog.m_nMaxCode = static_cast<int>(m_pDocument->GetCapacity()->GetCharacterSetSize()) - 1;
    std::copy_n(chars.begin(), dialog.m_nLength, dialog.m_codes);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    std::copy_n(dialog.m_codes, dialog.m_nLength, chars.begin());
    return TRUE;
}

}  // namespace corvane::corv
