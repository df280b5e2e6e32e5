/*
 * Shows the time event table as an editable grid with one row per event. Cell values are not kept
 * here: GetCellText reads the event on demand, and StoreCellText parses a text and writes it back,
 * with m_bUndoing, m_bPasting and m_bFilling telling the store functions what kind of edit is
 * under way. The right button is a second way in, through dialogs. BindToDocument has to come
 * first, as it sizes the rows and the per-row memories for undo and Forever. Copied Function cells
 * also travel as records in the host's list, because their text can't carry the function's data.
 */
#include "corv/editors/TimeEventGrid.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/FunctionDlg.h"
#include "corv/editors/ValueDialogs.h"
#include "corv/editors/WallClockTime.h"
#include "corv/editors/res/TimeEventIds.h"
#include "corv/gridkit/GridSize.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/TimeEvents.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace corvane::corv {

namespace {

// The numbers also index kDefaultWidths. The days must stay consecutive from Sunday to Saturday,
// since their bits and header strings are worked out from the distance to kSundayColumn.
enum Column : int {
    kEventColumn = 0,
    kIntervalColumn = 1,
    kBeginDateColumn = 2,
    kBeginTimeColumn = 3,
    kEndDateColumn = 4,
    kEndTimeColumn = 5,
    kFunctionColumn = 6,
    kLogColumn = 7,
    kSundayColumn = 8,
    kSaturdayColumn = 14,
    kStatusColumn = 15,
};

constexpr int kIntervalCount = 6;
// An end on 1 January of this year stands for Forever; IsForever makes the test.
constexpr int kForeverYear = 1980;
constexpr SHORT kEnabled = -1;
constexpr SHORT kDisabled = 0;

// Default widths in the grid's width unit.
constexpr int kDefaultWidths[CTimeEventGrid::kColumnCount] = {7, 16, 12, 12, 10, 10, 15, 5, 4, 4, 4, 4, 4, 4, 4, 9};

// The Status texts, by the status codes -1 to 4.
constexpr UINT kStatusTexts[] = {IDS_TE_STATUS_ENABLED, IDS_TE_STATUS_DISABLED, IDS_TE_STATUS_NONE,
                                 IDS_TE_STATUS_PENDING, IDS_TE_STATUS_ACTIVE,   IDS_TE_STATUS_FINISHED};

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

// ---- grid ----

CTimeEventGrid::CTimeEventGrid(CEditorHost* host) : m_wallClockNow(WallClockNow), m_pHost(host)
{
    // Midnight of the date that stands for Forever, and also the value the remembered ends start
    // from.
    m_referenceTime = WallClockTime(kForeverYear, 1, 1, 0, 0, 0);
}

CTimeEventGrid::~CTimeEventGrid() = default;

CEditorDocument* CTimeEventGrid::GetDocument() const
{
    return m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
}

CConfigurationDocument* CTimeEventGrid::GetConfiguration() const
{
    CEditorDocument* document = GetDocument();
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CTimeEvent* CTimeEventGrid::GetEvent(int row) const
{
    CConfigurationDocument* configuration = GetConfiguration();
    CTimeEvents* events = configuration != nullptr ? configuration->GetTimeEvents() : nullptr;
    // Row 0 is the header and m_nMaxRows counts it, so with 100 events rows 1 to 100 pass and 101
    // does not. The table is asked by the row number itself.
    if (events == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    return events->GetAt(row);
}

// Compares the date and ignores the time of day, so a Forever end can keep the hours of the end it
// replaced: 1 January 1980, 17:30 is still Forever.
BOOL CTimeEventGrid::IsForever(const CTime& end) const
{
    const struct tm fields = WallClockFields(end);
    const struct tm reference = WallClockFields(m_referenceTime);
    return fields.tm_year == reference.tm_year && fields.tm_mon == reference.tm_mon &&
           fields.tm_mday == reference.tm_mday;
}

void CTimeEventGrid::SetupColumns()
{
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(kEventColumn, RUNTIME_CLASS(CHeaderCell));
    SetColumnClass(kIntervalColumn, RUNTIME_CLASS(CIntervalCombo));
    SetColumnClass(kBeginDateColumn, RUNTIME_CLASS(CStartDateEdit));
    SetColumnClass(kBeginTimeColumn, RUNTIME_CLASS(CStartTimeEdit));
    SetColumnClass(kEndDateColumn, RUNTIME_CLASS(CEndDateEdit));
    SetColumnClass(kEndTimeColumn, RUNTIME_CLASS(CEndTimeEdit));
    SetColumnClass(kFunctionColumn, RUNTIME_CLASS(CFunctionEdit));
    // The Log column and the seven days share the check box cell, whose text is "1" or "0" in both
    // GetCellText and StoreCellText.
    for (int column = kLogColumn; column <= kSaturdayColumn; ++column)
        SetColumnClass(column, RUNTIME_CLASS(CCheckBoxCell));
    SetColumnClass(kStatusColumn, RUNTIME_CLASS(CStatusCombo));
}

void CTimeEventGrid::SetDefaultWidths()
{
    const int unit = DefaultWidthUnit();
    for (int column = 0; column < kColumnCount; ++column)
        SetColWidth(column, kDefaultWidths[column] * unit, FALSE);
    CGridEngine::RecalcGridLayout(0, 0);
}

void CTimeEventGrid::BindToDocument()
{
    // The row and column counts and the texts have to be in place before InitGrid sets up the
    // grid.
    PrepareTexts();
    BOOL firstLayout = FALSE;
    if (CEditorDocument* document = GetDocument()) {
        CGridSize& sizes = document->GetGridSize();
        // The grid works directly on the widths and heights held by the document's grid sizes, so
        // those must stay alive as long as the grid uses them.
        m_pColWidths = &sizes.ColWidths(kGridSizeKind);
        m_pRowHeights = &sizes.RowHeights(kGridSizeKind);
        firstLayout = sizes.InitWidths(kGridSizeKind);
        // InitWidths gives a reference to the flag. It is read once and then cleared, so a later
        // binding leaves the stored widths alone instead of setting the defaults again.
        sizes.InitWidths(kGridSizeKind) = FALSE;
    }
    SetupColumns();
    CGridCtrl::InitGrid();
    if (firstLayout)
        SetDefaultWidths();
}

TimeEventFunctionData CTimeEventGrid::FunctionDataOf(CTimeEvent& event) const
{
    CConfigurationDocument* configuration = GetConfiguration();
    return ReadFunctionData(event, configuration != nullptr ? configuration->GetCameras() : nullptr);
}

void CTimeEventGrid::PrepareTexts()
{
    CConfigurationDocument* configuration = GetConfiguration();
    CCapacity* capacity = configuration != nullptr ? configuration->GetCapacity() : nullptr;
    const int events = capacity != nullptr ? int(capacity->GetTimeEventLimit()) : 0;
    // One more than the event limit, for the header row. Without a configuration or capacity table
    // the limit is 0 and just the header row remains.
    m_nMaxRows = events + 1;
    m_nMaxColumns = kColumnCount;
    // Both memories are sized so that a row number indexes them directly; entry 0 belongs to the
    // header. Rebuilding them drops what was remembered: until its next edit a row holds an empty
    // function and the reference time.
    m_rememberedFunctions.assign(std::size_t(m_nMaxRows), TimeEventFunctionData{});
    m_rememberedEnds.assign(std::size_t(m_nMaxRows), m_referenceTime);
    // The lists are emptied first so that binding again does not append to them. Positions carry
    // meaning: an interval text stands at its interval code, and a function text at its index in
    // kTimeEventFunctionNames.
    m_intervalTexts.clear();
    for (int interval = 0; interval < kIntervalCount; ++interval)
        m_intervalTexts.push_back(Loaded(UINT(IDS_TE_INTERVAL_FIRST + interval)));
    m_functionTexts.clear();
    for (int name = 0; name < kTimeEventFunctionNameCount; ++name)
        m_functionTexts.push_back(Loaded(UINT(IDS_TE_FUNCTION_FIRST + name)));
    m_strForever = Loaded(IDS_TE_FOREVER);
}

CString CTimeEventGrid::FormatDate(const CTime& wall) const
{
    CEditorDocument* document = GetDocument();
    return document != nullptr ? document->FormatDate(LocalNoonOf(WallClockFields(wall))) : CString();
}

CString CTimeEventGrid::FormatTime(const CTime& wall) const
{
    CEditorDocument* document = GetDocument();
    return document != nullptr ? document->FormatTime(LocalTimeOfDay(WallClockFields(wall))) : CString();
}

BOOL CTimeEventGrid::ParseDate(const CString& text, CTime& wall) const
{
    CEditorDocument* document = GetDocument();
    const struct tm fields = WallClockFields(wall);
    CTime local = LocalNoonOf(fields);
    // On failure wall stays as it was. On success the text supplies the date and the old value the
    // time of day: 3 May, 17:30 with a text for 9 June becomes 9 June, 17:30.
    if (document == nullptr || !document->ParseDate(text, local))
        return FALSE;
    wall = WallClockTime(local.GetYear(), local.GetMonth(), local.GetDay(), fields.tm_hour, fields.tm_min,
                         fields.tm_sec);
    return TRUE;
}

BOOL CTimeEventGrid::ParseTime(const CString& text, CTime& wall) const
{
    CEditorDocument* document = GetDocument();
    const struct tm fields = WallClockFields(wall);
    CTime local = LocalTimeOfDay(fields);
    if (document == nullptr || !document->ParseTime(text, local))
        return FALSE;
    // The date is kept and the seconds are dropped. In a tm the years count from 1900 and the
    // months from 0, hence the two additions.
    wall = WallClockTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, local.GetHour(), local.GetMinute(),
                         0);
    return TRUE;
}

CString CTimeEventGrid::GetHeaderText(int row, int column)
{
    CString text;
    if (row == 0) {
        if (column >= 0 && column < kColumnCount) {
            static constexpr UINT kHeaders[] = {IDS_TE_EVENT_NUMBER, IDS_TE_INTERVAL, IDS_TE_BEGIN_DATE,
                                                IDS_TE_BEGIN_TIME,   IDS_TE_END_DATE, IDS_TE_END_TIME,
                                                IDS_TE_FUNCTION,     IDS_TE_LOG};
            // kHeaders ends with the Log column, so the days must not index it. They use
            // consecutive strings instead: column 10 loads IDS_TE_SUNDAY + 2.
            text = column < kSundayColumn   ? Loaded(kHeaders[column])
                   : column < kStatusColumn ? Loaded(UINT(IDS_TE_SUNDAY + column - kSundayColumn))
                                            : Loaded(IDS_TE_STATUS);
        }
    } else if (column == kEventColumn) {
        text.Format("%d", row);
    }
    return text;
}

CString CTimeEventGrid::GetCellText(int row, int column)
{
    CTimeEvent* event = GetEvent(row);
    if (event == nullptr)
        return CString();
    switch (column) {
    case kIntervalColumn: {
        const SHORT interval = event->GetInterval();
        return interval >= 0 && interval < kIntervalCount ? m_intervalTexts[std::size_t(interval)]
                                                          : Loaded(IDS_TE_UNKNOWN);
    }
    case kBeginDateColumn:
        return FormatDate(event->GetBeginCTime());
    case kBeginTimeColumn:
        return FormatTime(event->GetBeginCTime());
    case kEndDateColumn:
        return IsForever(event->GetEndCTime()) ? m_strForever : FormatDate(event->GetEndCTime());
    case kEndTimeColumn:
        // The single blank is a marker that StoreEndTime ignores, so storing the shown text again
        // leaves a Forever end alone. An empty text would mean clearing the cell.
        return IsForever(event->GetEndCTime()) ? CString(" ") : FormatTime(event->GetEndCTime());
    case kFunctionColumn: {
        // Reading has a side effect while a copy runs: a Function cell adds its complete data to
        // the host's list. The records stand in the order the cells are read, and a paste takes
        // them in that order.
        if (m_bCopying && m_pHost != nullptr)
            if (auto* copied = m_pHost->GetCopiedCells())
                copied->push_back(std::make_unique<CTimeEventFunctionRecord>(FunctionDataOf(*event)));
        const int name = FunctionNameIndex(event->GetFunction(), event->GetSequence(), event->GetArm());
        return name >= 0 ? m_functionTexts[std::size_t(name)] : Loaded(IDS_TE_UNKNOWN);
    }
    case kLogColumn:
        return event->GetLogToPrinter() ? "1" : "0";
    case kStatusColumn: {
        const int status = event->GetStatus();
        // Status -1 picks entry 0 and status 4 picks entry 5; other codes show the unknown text.
        return status >= -1 && status <= 4 ? Loaded(kStatusTexts[status + 1]) : Loaded(IDS_TE_UNKNOWN);
    }
    default:
        // Sunday is bit 0, value 1. Saturday, column 14, is bit 6, value 64.
        if (column >= kSundayColumn && column <= kSaturdayColumn)
            return (event->GetDaysOfWeek() & (1 << (column - kSundayColumn))) != 0 ? "1" : "0";
        return CString();
    }
}

void CTimeEventGrid::GetClipText(CString& text)
{
    std::vector<std::unique_ptr<CObject>>* copied = m_pHost != nullptr ? m_pHost->GetCopiedCells() : nullptr;
    // Records already in the list before this call belong to another text, so the stamping below
    // starts at this size.
    const std::size_t before = copied != nullptr ? copied->size() : 0;
    CGridCtrl::GetClipText(text);
    if (!m_bCopying || copied == nullptr)
        return;
    // The complete clip text exists only after the base class has read the cells, so the records
    // get it in this second pass.
    for (std::size_t index = before; index < copied->size(); ++index)
        if (auto* record = dynamic_cast<CTimeEventFunctionRecord*>((*copied)[index].get()))
            record->m_strClipText = text;
}

void CTimeEventGrid::SetStatusText(UINT stringId)
{
    if (m_pHost == nullptr) {
        CGridCtrl::SetStatusText(stringId);
        return;
    }
    m_pHost->SetStatusText(Loaded(stringId));
}

void CTimeEventGrid::Refuse(UINT stringId)
{
    Beep();
    SetStatusText(stringId);
}

void CTimeEventGrid::WarnWhenEndBeforeBegin(CTimeEvent& event)
{
    // Undo, paste and fill may store many cells in a row, so no message box comes up during them.
    // The callers have already stored the time: the operator is told, and nothing is taken back.
    if (m_bUndoing || m_bPasting || m_bFilling)
        return;
    const CTime end = event.GetEndCTime();
    if (!IsForever(end) && end < event.GetBeginCTime())
        MessageBox(IDS_TE_END_BEFORE_BEGIN, MB_OK | MB_ICONEXCLAMATION);
}

// An empty text means clearing, and the columns answer it with defaults: interval 0, today's date,
// a time worked out from the clock, no function, status disabled, box unticked. A date or time
// that can't be used is refused with a beep and leaves the event as it was.
void CTimeEventGrid::StoreCellText(int row, int column, const CString& text)
{
    CTimeEvent* event = GetEvent(row);
    if (event == nullptr)
        return;
    switch (column) {
    case kIntervalColumn:
        StoreInterval(*event, text);
        break;
    case kBeginDateColumn:
        StoreBeginDate(*event, text);
        break;
    case kBeginTimeColumn:
        StoreBeginTime(*event, text);
        break;
    case kEndDateColumn:
        StoreEndDate(row, *event, text);
        break;
    case kEndTimeColumn:
        StoreEndTime(*event, text);
        break;
    case kFunctionColumn:
        StoreFunction(row, *event, text);
        break;
    case kLogColumn:
        event->SetLogToPrinter(text == "1");
        // Clearing unticks the box without announcing a change; the days below do the same.
        if (!text.IsEmpty())
            SetStatusText(IDS_TE_LOG_MODIFIED);
        break;
    case kStatusColumn:
        StoreStatus(*event, text);
        break;
    default:
        if (column >= kSundayColumn && column <= kSaturdayColumn) {
            const SHORT bit = SHORT(1 << (column - kSundayColumn));
            const SHORT days = event->GetDaysOfWeek();
            // The other six days keep their bits: with Sunday and Saturday set the value is 65,
            // and unticking Sunday leaves 64.
            event->SetDaysOfWeek(text == "1" ? SHORT(days | bit) : SHORT(days & ~bit));
            if (!text.IsEmpty())
                SetStatusText(IDS_TE_DAYS_MODIFIED);
        }
        break;
    }
}

void CTimeEventGrid::StoreInterval(CTimeEvent& event, const CString& text)
{
    if (text.IsEmpty()) {
        event.SetInterval(0);
        return;
    }
    // The position found is the interval code itself. A text that matches none is dropped without
    // a beep.
    const auto found = std::find(m_intervalTexts.begin(), m_intervalTexts.end(), text);
    if (found == m_intervalTexts.end())
        return;
    event.SetInterval(SHORT(found - m_intervalTexts.begin()));
    SetStatusText(IDS_TE_INTERVAL_MODIFIED);
}

void CTimeEventGrid::StoreBeginDate(CTimeEvent& event, const CString& text)
{
    CTime begin = event.GetBeginCTime();
    if (text.IsEmpty()) {
        // A cleared begin date becomes today and keeps its hour and minute.
        const struct tm today = WallClockFields(m_wallClockNow());
        const struct tm fields = WallClockFields(begin);
        begin = WallClockTime(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, fields.tm_hour, fields.tm_min, 0);
    } else if (!ParseDate(text, begin)) {
        Refuse(IDS_TE_BEGIN_DATE_INVALID);
        return;
    }
    // The event can still turn down a date that parsed well, so its answer is tested separately
    // and gets the same refusal.
    if (!event.SetBeginCTime(begin)) {
        Refuse(IDS_TE_BEGIN_DATE_INVALID);
        return;
    }
    WarnWhenEndBeforeBegin(event);
    SetStatusText(IDS_TE_BEGIN_DATE_MODIFIED);
}

void CTimeEventGrid::StoreBeginTime(CTimeEvent& event, const CString& text)
{
    CTime begin = event.GetBeginCTime();
    if (text.IsEmpty()) {
        begin = NextFullHourOn(begin, m_wallClockNow());
    } else if (!ParseTime(text, begin)) {
        Refuse(IDS_TE_BEGIN_TIME_INVALID);
        return;
    }
    // Rounding comes after both branches, so a cleared and a typed time are treated alike.
    if (!event.SetBeginCTime(RoundedToFiveMinutes(begin))) {
        Refuse(IDS_TE_BEGIN_TIME_INVALID);
        return;
    }
    WarnWhenEndBeforeBegin(event);
    SetStatusText(IDS_TE_BEGIN_TIME_MODIFIED);
}

void CTimeEventGrid::StoreEndDate(int row, CTimeEvent& event, const CString& text)
{
    const CTime current = event.GetEndCTime();
    const struct tm fields = WallClockFields(current);
    CTime end = current;
    if (text.IsEmpty()) {
        const struct tm today = WallClockFields(m_wallClockNow());
        end = WallClockTime(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, fields.tm_hour, fields.tm_min, 0);
    } else if (text.CompareNoCase(m_strForever) == 0) {
        // A second "Forever" keeps the time of day remembered from the last real end.
        if (!m_bUndoing && !IsForever(current))
            m_rememberedEnds[std::size_t(row)] = current;
        end = WallClockTime(kForeverYear, 1, 1, fields.tm_hour, fields.tm_min, fields.tm_sec);
    } else {
        // Coming back from Forever, the time of day is taken from the remembered end: 20 June,
        // 17:30 set to Forever and then to 1 July becomes 1 July, 17:30.
        end = IsForever(current) ? m_rememberedEnds[std::size_t(row)] : current;
        if (!ParseDate(text, end)) {
            Refuse(IDS_TE_END_DATE_INVALID);
            return;
        }
    }
    if (!event.SetEndCTime(end)) {
        Refuse(IDS_TE_END_DATE_INVALID);
        return;
    }
    WarnWhenEndBeforeBegin(event);
    SetStatusText(IDS_TE_END_DATE_MODIFIED);
    // A new end date can switch Forever on or off, which changes the text of the time cell too, so
    // both cells are redrawn.
    InvalidateCell(row, kEndDateColumn, TRUE);
    InvalidateCell(row, kEndTimeColumn, TRUE);
}

void CTimeEventGrid::StoreEndTime(CTimeEvent& event, const CString& text)
{
    if (text == " ")
        return;
    CTime end = event.GetEndCTime();
    if (text.IsEmpty()) {
        end = NextFullHourOn(end, m_wallClockNow());
    } else {
        // Undo and paste pass this test. They change the time of day kept with the Forever date,
        // while the cell goes on showing a blank.
        if (IsForever(end) && !m_bUndoing && !m_bPasting) {
            Refuse(IDS_TE_END_TIME_FOREVER);
            return;
        }
        if (!ParseTime(text, end)) {
            Refuse(IDS_TE_END_TIME_INVALID);
            return;
        }
    }
    if (!event.SetEndCTime(RoundedToFiveMinutes(end))) {
        Refuse(IDS_TE_END_TIME_INVALID);
        return;
    }
    WarnWhenEndBeforeBegin(event);
    SetStatusText(IDS_TE_END_TIME_MODIFIED);
}

// Hands out the copied records one after the other, one per pasted Function cell. The position
// moves on only when a record fits; otherwise null makes the caller fall back on the cell's text.
// The record stays owned by the host's list.
const CTimeEventFunctionRecord* CTimeEventGrid::NextPastedRecord()
{
    std::vector<std::unique_ptr<CObject>>* copied = m_pHost != nullptr ? m_pHost->GetCopiedCells() : nullptr;
    if (copied == nullptr)
        return nullptr;
    const LONG position = m_pHost->GetPastePosition();
    if (position < 0 || std::size_t(position) >= copied->size())
        return nullptr;
    const auto* record = dynamic_cast<const CTimeEventFunctionRecord*>((*copied)[std::size_t(position)].get());
    std::string clip;
    // Records of an earlier copy must not ride on text that came from elsewhere since.
    if (record == nullptr || !GetClipboardText(clip) || record->m_strClipText != clip.c_str())
        return nullptr;
    m_pHost->SetPastePosition(position + 1);
    return record;
}

void CTimeEventGrid::StoreFunction(int row, CTimeEvent& event, const CString& text)
{
    CConfigurationDocument* configuration = GetConfiguration();
    CCameras* cameras = configuration != nullptr ? configuration->GetCameras() : nullptr;
    TimeEventFunctionData& remembered = m_rememberedFunctions[std::size_t(row)];
    const TimeEventFunctionData current = ReadFunctionData(event, cameras);
    if (m_bUndoing) {
        // Undo is a swap: the remembered data goes into the row before the row's former data takes
        // its place, so a second undo brings the later function back. In the reverse order the
        // remembered data would be lost.
        WriteFunctionData(event, remembered, cameras);
        remembered = current;
    } else {
        remembered = current;
        const CTimeEventFunctionRecord* record = m_bPasting ? NextPastedRecord() : nullptr;
        // A fill takes its data from the event of the current row. That source comes before a
        // pasted record, and a record before the text, because the text names a function without
        // its monitors, camera or message.
        CTimeEvent* source = m_bFilling ? GetEvent(m_nCurRow) : nullptr;
        if (source != nullptr) {
            WriteFunctionData(event, ReadFunctionData(*source, cameras), cameras);
        } else if (record != nullptr) {
            WriteFunctionData(event, record->m_data, cameras);
        } else if (text.IsEmpty()) {
            event.SetFunction(kTimeEventNoFunction);
        } else {
            const auto found = std::find(m_functionTexts.begin(), m_functionTexts.end(), text);
            if (found != m_functionTexts.end()) {
                // Text and name share one index. Index 9, for example, sets function 7 and Arm to
                // 0, while the rest of the function's data, such as the monitors, stays in the
                // row.
                const TimeEventFunctionName& name = kTimeEventFunctionNames[found - m_functionTexts.begin()];
                if (name.function != kTimeEventNoFunction)
                    event.SetStatus(kEnabled);
                event.SetFunction(name.function);
                if (name.sequence >= 0)
                    event.SetSequence(name.sequence);
                if (name.arm >= 0)
                    event.SetArm(name.arm);
            }
        }
    }
    StatusFollowsFunction(row, event);
}

// Replaces whatever status the row had: a row with a function becomes enabled, one without becomes
// disabled, after an undo as well. The Status cell is not the one being edited, so it needs its
// own redraw.
void CTimeEventGrid::StatusFollowsFunction(int row, CTimeEvent& event)
{
    event.SetStatus(event.GetFunction() != kTimeEventNoFunction ? kEnabled : kDisabled);
    InvalidateCell(row, kStatusColumn, TRUE);
}

void CTimeEventGrid::StoreStatus(CTimeEvent& event, const CString& text)
{
    if (text.IsEmpty()) {
        event.SetStatus(kDisabled);
        return;
    }
    // The remaining statuses, such as pending or active, can be shown but not set here; their
    // texts leave the event alone.
    if (text == Loaded(IDS_TE_STATUS_ENABLED))
        event.SetStatus(kEnabled);
    else if (text == Loaded(IDS_TE_STATUS_DISABLED))
        event.SetStatus(kDisabled);
    else
        return;
    SetStatusText(IDS_TE_STATUS_MODIFIED);
}

// ---- the right button ----

void CTimeEventGrid::OnRButtonDown(UINT flags, POINT point)
{
    // The fill has first claim on the right button. A dialog is considered only when it did not
    // take the click.
    if (OnRButtonDownFill(flags, int(point.x), int(point.y)))
        return;
    CGridHitInfo hit;
    GetCellUnderPt(GridPoint{int(point.x), int(point.y)}, hit, MakeGridDC());
    // The header row and the event numbers have no dialog.
    if (hit.m_nRow < m_nFixedRows || hit.m_nCol < m_nFixedColumns)
        return;
    RightButtonOnCell(hit.m_nRow, hit.m_nCol);
}

// Columns without a dialog return before the redraw. For the others the redraw and the focus
// follow even a cancelled dialog, since the dialog had taken the focus from the grid.
void CTimeEventGrid::RightButtonOnCell(int row, int column)
{
    CTimeEvent* event = GetEvent(row);
    if (event == nullptr)
        return;
    switch (column) {
    case kBeginDateColumn:
        ChooseBeginDate(*event);
        break;
    case kBeginTimeColumn:
        ChooseBeginTime(*event);
        break;
    case kEndDateColumn:
        ChooseEndDate(row, *event);
        break;
    case kEndTimeColumn:
        ChooseEndTime(*event);
        break;
    case kFunctionColumn:
        ChooseFunction(row, *event);
        break;
    default:
        return;
    }
    InvalidateCell(row, column, TRUE);
    if (CWnd* window = GetWindow())
        window->SetFocus();
}

void CTimeEventGrid::ChooseBeginDate(CTimeEvent& event)
{
    const struct tm begin = WallClockFields(event.GetBeginCTime());
    // The last two values say that Forever is neither set nor offered, as it exists for end dates
    // alone.
    DateChoice choice{begin.tm_mon + 1, begin.tm_mday, begin.tm_year + 1900, FALSE, FALSE};
    if (RunDateDialog(choice) != IDOK)
        return;
    if (event.SetBeginCTime(WallClockTime(choice.year, choice.month, choice.day, begin.tm_hour, begin.tm_min, 0)))
        SetStatusText(IDS_TE_BEGIN_DATE_MODIFIED);
}

void CTimeEventGrid::ChooseBeginTime(CTimeEvent& event)
{
    const struct tm begin = WallClockFields(event.GetBeginCTime());
    TimeChoice choice{begin.tm_hour, begin.tm_min};
    if (RunTimeDialog(choice) != IDOK)
        return;
    if (event.SetBeginCTime(
            WallClockTime(begin.tm_year + 1900, begin.tm_mon + 1, begin.tm_mday, choice.hours, choice.minutes, 0)))
        SetStatusText(IDS_TE_BEGIN_TIME_MODIFIED);
}

void CTimeEventGrid::ChooseEndDate(int row, CTimeEvent& event)
{
    const CTime current = event.GetEndCTime();
    const struct tm end = WallClockFields(current);
    DateChoice choice{end.tm_mon + 1, end.tm_mday, end.tm_year + 1900, FALSE, TRUE};
    // The stored 1980 date is just a marker, so the dialog opens on 1 January 1995 with Forever
    // set instead of showing it.
    if (IsForever(current))
        choice = DateChoice{1, 1, 1995, TRUE, TRUE};
    if (RunDateDialog(choice) != IDOK)
        return;
    if (choice.bForever) {
        if (!IsForever(current))
            m_rememberedEnds[std::size_t(row)] = current;
        // The hours stay with the Forever date. A real date chosen here later takes them from the
        // event again, without the remembered end.
        event.SetEndCTime(WallClockTime(kForeverYear, 1, 1, end.tm_hour, end.tm_min, end.tm_sec));
    } else if (!event.SetEndCTime(
                   WallClockTime(choice.year, choice.month, choice.day, end.tm_hour, end.tm_min, end.tm_sec))) {
        return;
    }
    // The caller redraws the clicked date cell; the time cell beside it depends on Forever and is
    // redrawn here.
    InvalidateCell(row, kEndTimeColumn, TRUE);
    SetStatusText(IDS_TE_END_DATE_MODIFIED);
}

void CTimeEventGrid::ChooseEndTime(CTimeEvent& event)
{
    const CTime current = event.GetEndCTime();
    if (IsForever(current)) {
        Refuse(IDS_TE_END_TIME_FOREVER);
        return;
    }
    const struct tm end = WallClockFields(current);
    TimeChoice choice{end.tm_hour, end.tm_min};
    if (RunTimeDialog(choice) != IDOK)
        return;
    if (event.SetEndCTime(
            WallClockTime(end.tm_year + 1900, end.tm_mon + 1, end.tm_mday, choice.hours, choice.minutes, 0)))
        SetStatusText(IDS_TE_END_TIME_MODIFIED);
}

void CTimeEventGrid::ChooseFunction(int row, CTimeEvent& event)
{
    CConfigurationDocument* configuration = GetConfiguration();
    if (configuration == nullptr)
        return;
    CCameras* cameras = configuration->GetCameras();
    TimeEventFunctionData data = ReadFunctionData(event, cameras);
    CFunctionDlg dialog(*configuration, GetWindow());
    dialog.Preset(data);
    if (RunFunctionDialog(dialog) != IDOK)
        return;
    // At this point data still holds the row's old function. It has to be remembered for undo
    // before the dialog's choice replaces it. A cancelled dialog has already returned, so the
    // earlier memory is kept.
    m_rememberedFunctions[std::size_t(row)] = data;
    dialog.Store(data);
    WriteFunctionData(event, data, cameras);
    StatusFollowsFunction(row, event);
    SetStatusText(IDS_TE_FUNCTION_MODIFIED);
}

INT_PTR CTimeEventGrid::RunDateDialog(DateChoice& choice)
{
    CChangeDateDlg dialog(GetWindow());
    dialog.m_nMonth = choice.month;
    dialog.m_nDay = choice.day;
    dialog.m_nYear = choice.year;
    dialog.m_bForever = choice.bForever;
    dialog.m_bForeverOffered = choice.bOfferForever;
    const INT_PTR result = dialog.DoModal();
    // The choice changes on OK alone. Whether Forever was offered is carried over from the
    // caller's value.
    if (result == IDOK)
        choice = DateChoice{dialog.m_nMonth, dialog.m_nDay, dialog.m_nYear, dialog.m_bForever, choice.bOfferForever};
    return result;
}

INT_PTR CTimeEventGrid::RunTimeDialog(TimeChoice& choice)
{
    CChangeTimeDlg dialog(GetWindow());
    dialog.m_strHours = std::to_string(choice.hours).c_str();
    dialog.m_strMinutes = std::to_string(choice.minutes).c_str();
    const INT_PTR result = dialog.DoModal();
    // The dialog gives the numbers back as text; atoi makes 0 of a text that does not begin with a
    // number.
    if (result == IDOK)
        choice = TimeChoice{std::atoi(dialog.m_strHours.GetString()), std::atoi(dialog.m_strMinutes.GetString())};
    return result;
}

INT_PTR CTimeEventGrid::RunFunctionDialog(CFunctionDlg& dialog)
{
    return dialog.DoModal();
}

// ---- CEditorGrid ----

BOOL CTimeEventGrid::CreateOver(CWnd& placeholder, CPropPage& page)
{
    // The window takes over the placeholder's control id and starts with an empty rectangle;
    // Resize can give it an extent later.
    return Create(&page, UINT(placeholder.GetDlgCtrlID()), RECT{0, 0, 0, 0});
}

CWnd* CTimeEventGrid::GetWindow()
{
    // Null as long as no window exists. RightButtonOnCell tests for that before it sets the focus.
    return GetHwndIfAny() != nullptr ? static_cast<CWnd*>(this) : nullptr;
}

void CTimeEventGrid::Resize(int cx, int cy)
{
    // The top left corner stays where it is in the parent, and just the width and height change.
    const RECT place = GetWindowRectInParent();
    MoveWindow(RECT{place.left, place.top, place.left + cx, place.top + cy});
}

void CTimeEventGrid::RecalcGridLayout(int mode)
{
    CGridEngine::RecalcGridLayout(mode, 0);
}

void CTimeEventGrid::ShowColumn(LONG column, BOOL show)
{
    CGridEngine::ShowColumn(int(column), show, TRUE);
}

void CTimeEventGrid::EndCellEdit()
{
    if (CGridCellObject* cell = GetCell(m_nCurRow, m_nCurColumn))
        cell->EndEdit();
}

void CTimeEventGrid::ClearSelectedCells()
{
    CGridEngine::ClearSelectedCells();
}

void CTimeEventGrid::SetSelection(LONG row, LONG column)
{
    SetCurCell(int(row), int(column), 0, 0, 0);
}

BOOL CTimeEventGrid::CanEdit(Edit edit) const
{
    auto& grid = const_cast<CTimeEventGrid&>(*this);
    switch (edit) {
    case Edit::Copy:
        return grid.CanCopy();
    case Edit::Cut:
        return grid.CanCut();
    case Edit::Paste:
        return grid.CanPaste();
    case Edit::Clear:
        return grid.CanClear();
    case Edit::Undo:
        return grid.CanUndo();
    case Edit::SelectAll:
        return TRUE;
    }
    return FALSE;
}

void CTimeEventGrid::DoEdit(Edit edit)
{
    switch (edit) {
    case Edit::Copy:
    case Edit::Cut:
        if (m_pHost != nullptr) {
            // Copy and cut start with an empty list, which GetCellText then fills. Otherwise
            // records of an earlier copy would stand first, and a paste starting at position 0
            // would meet them and fall back on plain text.
            if (auto* copied = m_pHost->GetCopiedCells())
                copied->clear();
            m_pHost->SetPastePosition(0);
        }
        edit == Edit::Copy ? OnCmdEditCopy() : OnCmdEditCut();
        break;
    case Edit::Paste:
        // Each paste starts again at the first record, so one copy can be pasted several times.
        if (m_pHost != nullptr)
            m_pHost->SetPastePosition(0);
        OnCmdEditPaste();
        break;
    case Edit::Clear:
        OnCmdEditClear();
        break;
    case Edit::Undo:
        OnEditUndo();
        break;
    case Edit::SelectAll:
        ClearSelectedRects();
        // Runs from the first cell past the headers to the last one; the counts include the
        // headers, hence the - 1. The current cell stays where it is passed in.
        Select(m_nFixedColumns, m_nFixedRows, m_nMaxColumns - 1, m_nMaxRows - 1, m_nCurRow, m_nCurColumn, 0, TRUE);
        break;
    }
}

}  // namespace corvane::corv
