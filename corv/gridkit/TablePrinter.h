// CTablePrinter: prints an editor's grid as framed tables, or the command script as wrapped
// lines, on a printer or into the print preview. Every page has the title and its number; a
// table repeats its row-label column on every page, takes as many further columns as fit
// across (a wider table goes on band by band over further pages) and as many rows as fit down.
// Columns are measured on the context the pages are drawn on, with the font they are drawn
// in, so nothing overlaps at any resolution. Made per print and deleted afterwards.
//
// UI thread only.
#pragma once

#include "corv/gridkit/TablePrintGrid.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"

#include <memory>
#include <vector>

class CPrintInfo;
class CPrinterDC;
class CWnd;

namespace corvane::corv {

class CGridPrintDialog;

// Print kinds: the editor sheet's page index of the table printed.
enum TablePrintKind : int {
    kPrintCameras = 0,
    kPrintMonitors = 1,
    kPrintAlarms = 2,
    kPrintUsers = 3,
    kPrintSequences = 4,
    kPrintLockouts = 5,
    kPrintTimeEvents = 6,
    kPrintKeyboards = 7,
    kPrintParameters = 8,
    kPrintCommandScript = 9,
    kPrintServiceRequests = 10,
    kPrintAudioGroups = 11,
};

// The choices of the grid print dialog.
enum GridPrintMode : int { kPrintAllCells = 0, kPrintSelectedCells = 1, kPrintCustomSelection = 2 };

// What of the editor the titles and the sequence table depend on.
struct TablePrintContext {
    bool normalAlarmSheet = false;  // the alarm page shows its normal alarm sheet
    int alarmSubPage = 0;
    int lockoutSubPage = 0;
    int parameterSubPage = 0;
    // The view's current sequence; 0 for none.
    int sequenceNumber = 0;
    bool sequenceRelative = false;
    CString sequenceTitle;
    int sequenceSteps = 0;
};

// Which columns and rows print. Column 0 is always marked.
struct TablePrintRange {
    std::vector<bool> columns;  // one per grid column
    std::vector<int> rows;      // grid rows, in order
};

TablePrintRange AllCellsRange(const ITablePrintGrid& grid, int kind);
TablePrintRange SelectedCellsRange(const ITablePrintGrid& grid);
// columnList as the Customize Selection dialog writes it (all columns when empty); startRow
// and endRow grid rows. Column numbers outside the grid are left out.
TablePrintRange CustomRange(const ITablePrintGrid& grid, int kind, const CString& columnList, int startRow, int endRow);
// More than column 0 and one further column marked, or more than one row.
bool HasSelection(const TablePrintRange& range);
// The numbers of a column list: digits make a number, a comma or the end closes it.
std::vector<int> ParseColumnList(const CString& columnList);

// The title of a table of kind, as the editor shows it now; empty for none.
CString TablePrintTitle(int kind, const TablePrintContext& context);
// The print kind and title of an entry of the Print Preview Selection list.
int PreviewPrintKind(int listIndex);
CString PreviewTableTitle(int listIndex);

// The fields of a time event that its function column prints besides the function's name.
struct TimeEventPrintFields {
    int function = 0;
    int sequence = 0;  // 0: none
    int monitor = 0;
    int action = 0;  // 0 hold, 1 next, 2 previous, 3 run forward, 4 run backward
    int camera = 0;
    CString receiverFunction;
    CString parameterText;
    CString message;
    int first = 0;
    int last = 0;
};
// The function cell's text followed by what the function acts on.
CString TimeEventFunctionText(const CString& cellText, const TimeEventPrintFields& fields);

class CTablePrinter {
public:
    explicit CTablePrinter(CWnd* parent = nullptr);
    CTablePrinter(const CTablePrinter&) = delete;
    CTablePrinter& operator=(const CTablePrinter&) = delete;
    ~CTablePrinter();

    void SetContext(const TablePrintContext& context) { m_context = context; }

    // A whole job: the print dialog with the grid's choices, then the pages. 1 when the user
    // cancelled or the document could not be started (the standard message shown), else 0.
    int PrintGrid(int kind, const ITablePrintGrid& grid);
    // Several tables in one job: the first call shows the printer set-up dialog and starts the
    // document (1 on Cancel or failure); each prints all its cells. The job stays open until
    // EndJob.
    int PrintNextGrid(int kind, const ITablePrintGrid& grid);
    // The command script as text, a whole job and one of several.
    int PrintText(const CString& text);
    int PrintNextText(const CString& text);
    // Ends the open job's document unless cancelled.
    void EndJob(bool cancelled);

    // The page info->m_nCurPage of a table or of the script in the preview; the last page's
    // number goes to info once the end is reached.
    void PreviewGrid(CDC* dc, CPrintInfo* info, int listIndex, const ITablePrintGrid& grid);
    void PreviewText(CDC* dc, CPrintInfo* info, const CString& text);

    // The pages themselves on dc, whose document has started. previewPage 0 draws every page,
    // each between StartPage and EndPage; n measures the pages before n and draws page n
    // only. Answers the last page's number when the end was reached, 0 when it was not, -1
    // when a page could not be started or ended.
    int DrawGridPages(CDC& dc, const ITablePrintGrid& grid, int kind, const CString& title,
                      const TablePrintRange& range, int previewPage = 0);
    int DrawTextPages(CDC& dc, const CString& title, const CString& text, int previewPage = 0);

private:
    struct Metrics;

    bool StartJob(bool setupOnly, const ITablePrintGrid* grid);
    TablePrintRange RangeOf(int kind, const ITablePrintGrid& grid, CString& title) const;
    std::vector<int> MeasureColumns(CDC& dc, const ITablePrintGrid& grid, int kind) const;
    void DrawHeader(CDC& dc, const RECT& area, const Metrics& m, const CString& title, int page) const;

    CWnd* m_pParent;
    TablePrintContext m_context;
    std::unique_ptr<CGridPrintDialog> m_pDialog;
    std::unique_ptr<CPrinterDC> m_pDC;
    CFont m_font;
    CFont* m_pOldFont = nullptr;
    bool m_bJobOpen = false;
};

}  // namespace corvane::corv
