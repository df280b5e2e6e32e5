/*
 * Prints and previews the editors' grids and the command script as paged tables and text. A print
 * call runs the dialog, opens a document on its printer DC, turns the chosen mode into a
 * TablePrintRange and draws the pages; a preview call runs the same page code for one page on a DC
 * it is given. The PrintNext calls share one open document, which stays open until EndJob(false)
 * sends it; the destructor aborts one still open. The free functions work out ranges, titles and
 * cell texts without touching a job.
 */
#include "corv/gridkit/TablePrinter.h"

#include "corv/gridkit/GridPrintDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintSurface.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace corvane::corv {

namespace {

constexpr LPCTSTR kDocumentName = "Corvane Print";
constexpr LPCTSTR kScriptTitle = "Corvane Command Script";
constexpr LPCTSTR kPrintFace = "Courier New";
// In logical units; being positive, it is the height of the whole character cell, not of the
// glyphs alone.
constexpr int kPrintFontHeight = 100;

// Indexed directly by the kind, so the order must follow the kPrint constants. A null entry comes
// out of TitleAt as an empty title.
constexpr LPCTSTR kKindTitles[] = {
    "Corvane Camera Table",     "Corvane Monitor Table",  nullptr,
    "Corvane User Table",       "Corvane Sequence Table", nullptr,
    "Corvane Time Event Table", "Corvane Keyboard Table", nullptr,
    "QSL Command Script",       "Duocom Actions Table",   "Audio Groups Table",
};

constexpr LPCTSTR kNormalAlarmTitles[] = {"Normal Alarm Groups Table", "Normal Alarm Monitors Table",
                                          "Normal Alarm Alarms Table"};
// By the alarm page's sub-page when it does not show the normal alarm sheet.
constexpr LPCTSTR kAlarmTitles[] = {"Alarm Type Table", nullptr, "Switch Alarm Table", "Custom Alarm Table"};
constexpr LPCTSTR kLockoutTitles[] = {
    "User Camera Lockout Table",      "User Remote Lockout Table",     "User Monitor Lockout Table",
    "User Keyboard Lockout Table",    "Keyboard Camera Lockout Table", "Keyboard Remote Lockout Table",
    "Keyboard Monitor Lockout Table",
};
constexpr LPCTSTR kParameterTitles[] = {"Parameter Comm Port Table", nullptr, "Parameter Options Table"};

// One line of the preview list. Several lines share a kind, so the kind alone cannot name the
// table: index 3 gives kPrintAlarms with "Normal Alarm Groups Table". The position in the array is
// the list index, so the list and the array must change together.
struct PreviewEntry {
    int kind;
    LPCTSTR title;
};

// By the index of the Print Preview Selection list.
constexpr PreviewEntry kPreviewEntries[] = {
    {kPrintCameras, "Corvane Camera Table"},
    {kPrintMonitors, "Corvane Monitor Table"},
    {kPrintAlarms, "Alarm Type Table"},
    {kPrintAlarms, "Normal Alarm Groups Table"},
    {kPrintAlarms, "Normal Alarm Monitors Table"},
    {kPrintAlarms, "Normal Alarm Alarms Table"},
    {kPrintAlarms, "Switch Alarm Table"},
    {kPrintAlarms, "Custom Alarm Table"},
    {kPrintUsers, "Corvane User Table"},
    {kPrintSequences, "Corvane Sequence Table"},
    {kPrintLockouts, "User Camera Lockout Table"},
    {kPrintLockouts, "User Remote Lockout Table"},
    {kPrintLockouts, "User Monitor Lockout Table"},
    {kPrintLockouts, "User Keyboard Lockout Table"},
    {kPrintLockouts, "Keyboard Camera Lockout Table"},
    {kPrintLockouts, "Keyboard Remote Lockout Table"},
    {kPrintLockouts, "Keyboard Monitor Lockout Table"},
    {kPrintTimeEvents, "Corvane Time Event Table"},
    {kPrintKeyboards, "Corvane Keyboard Table"},
    {kPrintParameters, "Parameter Comm Port Table"},
    {kPrintParameters, "Parameter Options Table"},
    {kPrintCommandScript, "QSL Command Script"},
    {kPrintServiceRequests, "Duocom Actions Table"},
};

// Indexed by a time event's action number: 3 gives "Run Forward". A number outside 0 to 4 prints
// as nothing.
constexpr LPCTSTR kSequenceActions[] = {"Hold", "Next", "Previous", "Run Forward", "Run Backward"};

// The array's length comes from its type, so an index that is negative, past the end or on a null
// entry gives an empty text instead of a bad read.
template <std::size_t N>
CString TitleAt(const LPCTSTR (&titles)[N], int index)
{
    return index >= 0 && std::size_t(index) < N && titles[index] != nullptr ? CString(titles[index]) : CString();
}

// The format must hold exactly one int conversion, since one int is all that is passed.
CString Formatted(LPCTSTR format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The rows of non-zero height among first to last.
std::vector<int> ShownRows(const ITablePrintGrid& grid, int first, int last)
{
    std::vector<int> rows;
    for (int row = std::max(1, first); row <= std::min(last, grid.GetRowCount()); ++row) {
        if (grid.GetRowHeight(row) != 0)
            rows.push_back(row);
    }
    return rows;
}

// Unlike ShownRows it neither asks for row heights nor clamps to the grid; the caller must pass a
// valid last row. A last below first gives no rows.
std::vector<int> AllRows(int first, int last)
{
    std::vector<int> rows;
    for (int row = first; row <= last; ++row)
        rows.push_back(row);
    return rows;
}

// The start of every range: one flag per column, with only the row labels marked. There is at
// least one flag even for a grid without columns, so setting columns[0] is valid.
TablePrintRange NoColumns(const ITablePrintGrid& grid)
{
    TablePrintRange range;
    range.columns.assign(std::size_t(std::max(1, grid.GetColCount())), false);
    range.columns[0] = true;
    return range;
}

}  // namespace

// Columns hidden on the screen are left out for every kind, but hidden rows are left out only for
// the parameter tables; the other kinds print them.
TablePrintRange AllCellsRange(const ITablePrintGrid& grid, int kind)
{
    TablePrintRange range = NoColumns(grid);
    for (int col = 1; col < grid.GetColCount(); ++col)
        range.columns[std::size_t(col)] = grid.GetColWidth(col) != 0;
    range.rows = kind == kPrintParameters ? ShownRows(grid, 1, grid.GetRowCount()) : AllRows(1, grid.GetRowCount());
    return range;
}

// Rows and columns are gathered separately, so the result is a full rectangle of both: with only
// cells (1,2) and (5,4) selected, rows 1 and 5 print with columns 2 and 4, four cells in all.
// Hidden rows and columns are dropped, though a selected cell in a hidden column still brings in
// its row.
TablePrintRange SelectedCellsRange(const ITablePrintGrid& grid)
{
    TablePrintRange range = NoColumns(grid);
    for (int row = 1; row <= grid.GetRowCount(); ++row) {
        bool rowSelected = false;
        for (int col = 0; col < grid.GetColCount(); ++col) {
            if (!grid.IsCellSelected(row, col))
                continue;
            rowSelected = true;
            if (grid.GetColWidth(col) != 0)
                range.columns[std::size_t(col)] = true;
        }
        if (rowSelected && grid.GetRowHeight(row) != 0)
            range.rows.push_back(row);
    }
    return range;
}

// An empty column list means all columns, whatever their width on the screen. Listed numbers
// beyond the grid are ignored, and column 0 prints whether listed or not.
TablePrintRange CustomRange(const ITablePrintGrid& grid, int, const CString& columnList, int startRow, int endRow)
{
    TablePrintRange range = NoColumns(grid);
    const std::vector<int> listed = ParseColumnList(columnList);
    if (listed.empty())
        std::fill(range.columns.begin(), range.columns.end(), true);
    for (int col : listed) {
        if (col < grid.GetColCount())
            range.columns[std::size_t(col)] = true;
    }
    // The dialog counts its rows among those shown; hidden ones stay hidden on paper too.
    range.rows = ShownRows(grid, startRow, endRow);
    return range;
}

// Column 0 is marked in every range, so one selected cell counts as two columns and one row, which
// is no selection here. Two cells side by side give three columns and do count.
bool HasSelection(const TablePrintRange& range)
{
    return std::count(range.columns.begin(), range.columns.end(), true) > 2 || range.rows.size() > 1;
}

// Only digits and commas matter; other characters are skipped without ending a number. "2, 5x,,7"
// gives 2, 5 and 7, while "3-5" gives 35. Order and duplicates are kept.
std::vector<int> ParseColumnList(const CString& columnList)
{
    std::vector<int> numbers;
    long number = 0;
    bool digits = false;
    const std::string text = columnList.GetString();
    for (char ch : text) {
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            // Capping after each digit keeps the next multiplication by ten within a long, however
            // many digits are typed.
            number = std::min(number * 10 + (ch - '0'), 1000000L);
            digits = true;
        } else if (ch == ',') {
            if (digits)
                numbers.push_back(int(number));
            number = 0;
            digits = false;
        }
    }
    if (digits)
        numbers.push_back(int(number));
    return numbers;
}

// Alarms, lockouts and parameters take their title from the sub-page in the context, other kinds
// from the kind itself. A sequence number above 0 builds a title such as "Corvane Sequence #12,
// Relative, Night Tour", where a blank name drops the last part; without a number the general
// sequence title is used.
CString TablePrintTitle(int kind, const TablePrintContext& context)
{
    switch (kind) {
    case kPrintAlarms:
        return context.normalAlarmSheet ? TitleAt(kNormalAlarmTitles, context.alarmSubPage)
                                        : TitleAt(kAlarmTitles, context.alarmSubPage);
    case kPrintLockouts:
        return TitleAt(kLockoutTitles, context.lockoutSubPage);
    case kPrintParameters:
        return TitleAt(kParameterTitles, context.parameterSubPage);
    case kPrintSequences:
        if (context.sequenceNumber > 0) {
            CString title = Formatted("Corvane Sequence #%d, ", context.sequenceNumber);
            title += context.sequenceRelative ? "Relative" : "Absolute";
            const CString name = Trimmed(context.sequenceTitle);
            if (!name.IsEmpty()) {
                title += ", ";
                title += name;
            }
            return title;
        }
        return TitleAt(kKindTitles, kind);
    default:
        return TitleAt(kKindTitles, kind);
    }
}

int PreviewPrintKind(int listIndex)
{
    return listIndex >= 0 && std::size_t(listIndex) < std::size(kPreviewEntries) ? kPreviewEntries[listIndex].kind : -1;
}

CString PreviewTableTitle(int listIndex)
{
    return listIndex >= 0 && std::size_t(listIndex) < std::size(kPreviewEntries)
               ? CString(kPreviewEntries[listIndex].title)
               : CString();
}

// Appends the details of the event's function to the cell text. Function 1 with sequence 4 and
// monitor 2 adds ";Sequence:4,Start Monitor:2", and with sequence 0 just ";Start Monitor:2".
// Functions 3 and 4 differ only in that 4 names no monitor. An unlisted function leaves the text
// as it was.
CString TimeEventFunctionText(const CString& cellText, const TimeEventPrintFields& f)
{
    CString text = cellText;
    const auto add = [&text](LPCTSTR label, int value) {
        text += label;
        text += Formatted(":%d", value);
    };
    switch (f.function) {
    case 1:
        if (f.sequence != 0) {
            add(";Sequence", f.sequence);
            add(",Start Monitor", f.monitor);
        } else {
            add(";Start Monitor", f.monitor);
        }
        break;
    case 2:
        text += ";Action:";
        text += TitleAt(kSequenceActions, f.action);
        add(",Start Monitor", f.monitor);
        break;
    case 3:
    case 4:
        add(";Camera", f.camera);
        if (f.function == 3)
            add(",Start Monitor", f.monitor);
        text += ",Function:";
        text += f.receiverFunction;
        text += " ";
        text += f.parameterText;
        break;
    case 5:
    case 6:
    case 10:
        text += ";";
        text += f.message;
        break;
    case 7:
        add(";Start Monitor", f.first);
        add(",End Monitor", f.last);
        break;
    case 8:
        add(";Start Alarm", f.first);
        add(",End Alarm", f.last);
        break;
    default:
        break;
    }
    return text;
}

// Height and average character width of the font selected in the DC, from which all spacing is
// derived. Both page routines keep W at 1 or more, because DrawTextPages divides by it.
struct CTablePrinter::Metrics {
    int H;
    int W;
};

CTablePrinter::CTablePrinter(CWnd* parent) : m_pParent(parent)
{
    m_font.CreateFont(kPrintFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                      DEFAULT_PITCH | FF_MODERN, kPrintFace);
}

CTablePrinter::~CTablePrinter()
{
    if (m_bJobOpen)
        EndJob(true);
}

// Opens the document and leaves DC, dialog and font in place for the draw calls; true means EndJob
// must follow. The dialog is kept after closing because RangeOf still reads its mode, columns and
// rows. When it returns false, DC and dialog are gone again.
bool CTablePrinter::StartJob(bool setupOnly, const ITablePrintGrid* grid)
{
    m_pDialog = std::make_unique<CGridPrintDialog>(setupOnly, grid, m_pParent);
    // Set before the dialog runs, so it opens on the selected cells when there is a real selection
    // and the user can still change it.
    if (grid != nullptr && !setupOnly)
        m_pDialog->m_nMode = HasSelection(SelectedCellsRange(*grid)) ? kPrintSelectedCells : kPrintAllCells;
    if (m_pDialog->DoModal() != IDOK) {
        m_pDialog.reset();
        return false;
    }
    m_pDC = m_pDialog->CreatePrinterDC();
    const DOCINFO doc{sizeof(DOCINFO), kDocumentName, nullptr};
    const int started = m_pDC->StartDoc(&doc);
    if (started <= 0) {
        // The user's own cancelling is not reported as a printer failure.
        if (started != SP_USERABORT)
            ReportPrintFailure(*m_pDC);
        m_pDC.reset();
        m_pDialog.reset();
        return false;
    }
    // The preview draws in this font too, so paper and preview lay out alike.
    m_pOldFont = m_pDC->SelectObject(&m_font);
    m_bJobOpen = true;
    return true;
}

// A cancelled job is aborted, otherwise the document is ended and a failure to do so reported.
// Without an open job it merely clears the members. Dropping the dialog also puts RangeOf back to
// its all-cells mode.
void CTablePrinter::EndJob(bool cancelled)
{
    if (m_pDC && m_bJobOpen) {
        // The old font goes back first, so that m_font is no longer selected in the DC when either
        // is destroyed.
        m_pDC->SelectObject(m_pOldFont);
        if (cancelled)
            m_pDC->AbortDoc();
        else if (m_pDC->EndDoc() <= 0)
            ReportPrintFailure(*m_pDC);
    }
    m_bJobOpen = false;
    m_pDC.reset();
    m_pDialog.reset();
}

// Without a dialog, as in a preview outside a job, the mode is all cells.
TablePrintRange CTablePrinter::RangeOf(int kind, const ITablePrintGrid& grid, CString& title) const
{
    title = TablePrintTitle(kind, m_context);
    const int mode = m_pDialog ? m_pDialog->m_nMode : kPrintAllCells;
    if (mode == kPrintSelectedCells)
        return SelectedCellsRange(grid);
    if (mode == kPrintCustomSelection)
        return CustomRange(grid, kind, m_pDialog->m_strColumns, m_pDialog->m_nStartRow, m_pDialog->m_nEndRow);
    TablePrintRange range = AllCellsRange(grid, kind);
    // In all-cells mode a sequence prints just its own steps: with 12 steps in a grid of 60 rows,
    // rows 1 to 12. With no sequence chosen there are no rows.
    if (kind == kPrintSequences) {
        range.rows = m_context.sequenceNumber > 0 ? AllRows(1, std::min(m_context.sequenceSteps, grid.GetRowCount()))
                                                  : std::vector<int>();
    }
    return range;
}

// Answers 1 when no job was started, by cancelling or by failure. A failure while drawing is
// reported here and aborts the document, but the answer is still 0.
int CTablePrinter::PrintGrid(int kind, const ITablePrintGrid& grid)
{
    if (!StartJob(false, &grid))
        return 1;
    CString title;
    const TablePrintRange range = RangeOf(kind, grid, title);
    const bool failed = DrawGridPages(*m_pDC, grid, kind, title, range) < 0;
    if (failed)
        ReportPrintFailure(*m_pDC);
    EndJob(failed);
    return 0;
}

// The first call shows the setup dialog and opens the document; later calls add their table to it
// without asking. The job stays open on success. A failure aborts everything collected so far, and
// the next call then starts over with the dialog. Page numbers begin at 1 again for each table.
int CTablePrinter::PrintNextGrid(int kind, const ITablePrintGrid& grid)
{
    if (!m_bJobOpen && !StartJob(true, nullptr))
        return 1;
    CString title;
    const TablePrintRange range = RangeOf(kind, grid, title);
    if (DrawGridPages(*m_pDC, grid, kind, title, range) < 0) {
        ReportPrintFailure(*m_pDC);
        EndJob(true);
        return 1;
    }
    return 0;
}

int CTablePrinter::PrintText(const CString& text)
{
    if (!StartJob(true, nullptr))
        return 1;
    const bool failed = DrawTextPages(*m_pDC, kScriptTitle, text) < 0;
    if (failed)
        ReportPrintFailure(*m_pDC);
    EndJob(failed);
    return 0;
}

// Shares the open job with PrintNextGrid, so tables and scripts can go into one document.
int CTablePrinter::PrintNextText(const CString& text)
{
    if (!m_bJobOpen && !StartJob(true, nullptr))
        return 1;
    if (DrawTextPages(*m_pDC, kScriptTitle, text) < 0) {
        ReportPrintFailure(*m_pDC);
        EndJob(true);
        return 1;
    }
    return 0;
}

void CTablePrinter::PreviewGrid(CDC* dc, CPrintInfo* info, int listIndex, const ITablePrintGrid& grid)
{
    const int kind = PreviewPrintKind(listIndex);
    if (dc == nullptr || info == nullptr || kind < 0)
        return;
    CString title;
    TablePrintRange range = RangeOf(kind, grid, title);
    // The title from RangeOf depends on the context's sub-page, while the list entry names the
    // chosen table directly. Only a numbered sequence keeps the composed title.
    title = PreviewTableTitle(listIndex);
    if (kind == kPrintSequences && m_context.sequenceNumber > 0)
        title = TablePrintTitle(kind, m_context);
    // A table with nothing to print shows one empty page.
    const int last = range.rows.empty() ? 1 : DrawGridPages(*dc, grid, kind, title, range, int(info->m_nCurPage));
    // A result of 0 means that more pages follow, so the page limit is set only once the last page
    // is known.
    if (last > 0)
        info->SetMaxPage(UINT(last));
}

void CTablePrinter::PreviewText(CDC* dc, CPrintInfo* info, const CString& text)
{
    if (dc == nullptr || info == nullptr)
        return;
    const int last = DrawTextPages(*dc, kScriptTitle, text, int(info->m_nCurPage));
    if (last > 0)
        info->SetMaxPage(UINT(last));
}

// Measures the header and row texts of the whole grid, not just the range, so the widths do not
// depend on what was selected. The width on the screen plays no part.
std::vector<int> CTablePrinter::MeasureColumns(CDC& dc, const ITablePrintGrid& grid, int kind) const
{
    const int lastRow = kind == kPrintTimeEvents ? grid.GetRowCount() - 1 : grid.GetRowCount();
    std::vector<int> widths(std::size_t(std::max(1, grid.GetColCount())), 0);
    for (int col = 0; col < grid.GetColCount(); ++col) {
        int width = int(dc.GetTextExtent(grid.GetPrintText(0, col)).cx);
        for (int row = 1; row <= lastRow; ++row)
            width = std::max(width, int(dc.GetTextExtent(grid.GetPrintText(row, col)).cx));
        widths[std::size_t(col)] = width;
    }
    return widths;
}

void CTablePrinter::DrawHeader(CDC& dc, const RECT& area, const Metrics& m, const CString& title, int page) const
{
    const SIZE titleSize = dc.GetTextExtent(title);
    dc.TextOut(int(area.right / 2 - titleSize.cx / 2), 2, title);
    // The padded number keeps the text at 9 characters up to page 999, so it starts at the same
    // place, 10 average widths from the right edge.
    const CString number = Formatted("Page: %3d", page);
    dc.TextOut(int(area.right) - m.W * (number.GetLength() + 1), 2, number);
}

// With previewPage 0 it prints every page and answers their count, or -1 when a page cannot be
// started or ended. With a positive previewPage it draws that page alone and answers its number if
// it is the last, otherwise 0; a number past the end gives the page count. Rows that fit one page
// are repeated over as many pages as their columns need before the next rows follow.
int CTablePrinter::DrawGridPages(CDC& dc, const ITablePrintGrid& grid, int kind, const CString& title,
                                 const TablePrintRange& range, int previewPage)
{
    std::vector<int> widths = MeasureColumns(dc, grid, kind);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const Metrics m{int(tm.tmHeight), std::max(1, int(tm.tmAveCharWidth))};
    const int rowPitch = m.H + 5;
    std::vector<int> marked;
    for (std::size_t col = 1; col < widths.size() && col < range.columns.size(); ++col) {
        if (range.columns[col])
            marked.push_back(int(col));
    }
    const bool printing = previewPage == 0;
    std::size_t next = 0;
    int page = 0;
    while (next < range.rows.size()) {
        std::size_t bandStart = 0;
        std::size_t rowsOnPage = 0;
        do {
            ++page;
            // Pages before the wanted one are laid out but not drawn, because their breaks decide
            // where that page begins.
            const bool draw = printing || page == previewPage;
            if (printing && dc.StartPage() <= 0)
                return -1;
            RECT area{};
            dc.GetClipBox(&area);
            if (draw)
                DrawHeader(dc, area, m, title, page);
            const int top = int(area.top) + 2 * m.H;
            const std::size_t left = range.rows.size() - next;
            // The count includes the header row, and the minimum of 2 makes sure that at least one
            // data row is used up. With a pitch of 105, top 200 and bottom 3000, 26 rows fit, so
            // 60 data rows split into 25, 25 and 10.
            const std::size_t fits = std::size_t(std::max(2, (int(area.bottom) - top) / rowPitch));
            const std::size_t rows = std::min(fits, left + 1);
            const int bottom = top + rowPitch * int(rows);

            const int labelWidth = widths[0];
            int right = m.W + labelWidth + 2 * m.W;
            std::size_t bandEnd = bandStart;
            // Takes columns while they fit. With W 60, labels 300 and a right edge of 4800, right
            // starts at 480; columns 2000 wide add 2120 each, so two end at 4720 and a third moves
            // to the next page.
            while (bandEnd < marked.size() && right + widths[std::size_t(marked[bandEnd])] + 2 * m.W <= area.right)
                right += widths[std::size_t(marked[bandEnd++])] + 2 * m.W;
            // Without this step the band would stay empty and the loop would never end.
            if (bandEnd == bandStart && bandStart < marked.size()) {
                // Wider than a page: it takes what is left beside the row labels.
                int& width = widths[std::size_t(marked[bandStart])];
                // The reduced width is stored, so later pages use it as well. In the example above
                // it is 4200, which brings right to exactly 4800, and the column then passes the
                // fit test by itself.
                width = std::max(m.W, int(area.right) - 5 * m.W - labelWidth);
                right += width + 2 * m.W;
                ++bandEnd;
            }
            if (draw) {
                dc.Rectangle(int(area.left), top, right, bottom);
                int x = m.W;
                const int headerY = top + 3;
                dc.TextOut(x, headerY, grid.GetPrintText(0, 0));
                x += labelWidth + 2 * m.W;
                for (std::size_t i = bandStart; i < bandEnd; ++i) {
                    const int col = marked[i];
                    dc.MoveTo(x - m.W, top);
                    dc.LineTo(x - m.W, bottom);
                    dc.TextOut(x, headerY, grid.GetPrintText(0, col));
                    x += widths[std::size_t(col)] + 2 * m.W;
                }
                int y = top + m.H + 6;
                // One less than rows, as the header has taken the first.
                for (std::size_t i = 0; i + 1 < rows; ++i, y += rowPitch) {
                    const int row = range.rows[next + i];
                    dc.MoveTo(int(area.left), y - 3);
                    dc.LineTo(right, y - 3);
                    x = m.W;
                    dc.TextOut(x, y, grid.GetPrintText(row, 0));
                    x += labelWidth + 2 * m.W;
                    for (std::size_t b = bandStart; b < bandEnd; ++b) {
                        const int col = marked[b];
                        dc.TextOut(x, y, grid.GetPrintText(row, col));
                        x += widths[std::size_t(col)] + 2 * m.W;
                    }
                }
            }
            if (printing && dc.EndPage() <= 0)
                return -1;
            bandStart = bandEnd;
            rowsOnPage = rows - 1;
            // Last only when both the columns and the rows are used up; the final rows may still
            // have more columns to come.
            const bool last = bandStart >= marked.size() && next + rowsOnPage >= range.rows.size();
            if (page == previewPage)
                return last ? page : 0;
        } while (bandStart < marked.size());
        // Moves on only after all columns are out, so each of these pages showed the same rows.
        // With no column marked, the inner loop still ran once and printed the row labels alone.
        next += rowsOnPage;
    }
    return page;
}

// Follows the same previewPage rules and results as DrawGridPages. An empty text still gives one
// framed page, since the loop tests its end after the page.
int CTablePrinter::DrawTextPages(CDC& dc, const CString& title, const CString& text, int previewPage)
{
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const Metrics m{int(tm.tmHeight), std::max(1, int(tm.tmAveCharWidth))};
    const bool printing = previewPage == 0;
    const std::string all = text.GetString();
    std::size_t pos = 0;
    int page = 0;
    do {
        ++page;
        const bool draw = printing || page == previewPage;
        if (printing && dc.StartPage() <= 0)
            return -1;
        RECT area{};
        dc.GetClipBox(&area);
        // Leaves room for the heading and the frame: a page 3000 high with H 100 holds 2700 / 105
        // = 25 lines.
        const int linesPerPage = std::max(1, int(area.bottom - 3 * m.H - area.top) / (m.H + 5));
        const std::size_t perLine = std::size_t(std::max(1, int(area.right - 2 * m.W - area.left) / m.W));
        if (draw) {
            DrawHeader(dc, area, m, title, page);
            dc.Rectangle(int(area.left), int(area.top) + 2 * m.H, int(area.right), int(area.bottom));
        }
        int y = 2 * m.H + m.H / 2;
        for (int line = 0; line < linesPerPage && pos < all.size(); ++line, y += m.H + 5) {
            // end stops before the line break and a carriage return ahead of it, while after skips
            // the break, so neither character is drawn.
            std::size_t end = all.find('\n', pos);
            std::size_t after = end == std::string::npos ? all.size() : end + 1;
            if (end == std::string::npos)
                end = all.size();
            else if (end > pos && all[end - 1] == '\r')
                --end;
            // A long line breaks after the last blank within its first perLine characters, or at
            // perLine when there is none. With 10 per line, "Camera one two" becomes "Camera " and
            // "one two". The test against pos rejects a blank from an earlier line, which rfind
            // may return.
            if (end - pos > perLine) {
                const std::size_t blank = all.rfind(' ', pos + perLine - 1);
                end = blank != std::string::npos && blank >= pos ? blank + 1 : pos + perLine;
                // The rest of the line is still to come, so its line break must not be skipped
                // yet.
                after = end;
            }
            if (draw)
                dc.TextOut(int(area.left) + m.W, y, all.c_str() + pos, int(end - pos));
            pos = after;
        }
        if (printing && dc.EndPage() <= 0)
            return -1;
        if (page == previewPage)
            return pos >= all.size() ? page : 0;
    } while (pos < all.size());
    return page;
}

}  // namespace corvane::corv
