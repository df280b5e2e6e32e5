/*
 * Checks how CTablePrinter splits grids and script text into pages, which cells a print range
 * takes in, and how titles and time event texts are worded. The layout tests draw on a
 * RecordingDC, which keeps the texts with their page and position, so that a test can ask what
 * stands where without a printer. Its area is worked out from character sizes, which makes the
 * rows and columns per page known beforehand. The job tests at the end queue dialog answers before
 * they print, and one of them reads the PDF back page by page.
 */
#include "FakePrintGrid.h"
#include "PdfText.h"
#include "corv/gridkit/TablePrinter.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvane::corv {

namespace {

using testing::FakePrintGrid;
using testing::PdfPages;
namespace fs = std::filesystem;

// Records the texts drawn, page by page, over a given area.
class RecordingDC : public CDC {
public:
    // The position is kept as passed to TextOut, in device units. Pages count from 1, since m_page
    // is raised before the first header text is stored.
    struct Text {
        int page;
        int x;
        int y;
        std::string text;
    };

    explicit RecordingDC(RECT area) : CDC(true), m_area(area)
    {
        // With a fixed-pitch font a text is as wide as its character count times tmAveCharWidth,
        // which the position checks rest on. The metrics are read after the font is selected, or
        // they would describe another one.
        m_font.CreateFont(100, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_MODERN, "Courier New");
        SelectObject(&m_font);
        GetTextMetrics(&metrics);
    }

    // The area given to the constructor reaches the printer through here, so its size decides how
    // many rows and columns fit on a page.
    int GetClipBox(LPRECT rect) const override
    {
        *rect = m_area;
        return SIMPLEREGION;
    }
    // Pages are told apart by the drawing alone, so a preview that starts no page is still paged.
    // Title and page number both stand at height 2 and come one after the other: the second finds
    // a text at 2 before it and does not count again. Two pages with nothing drawn between their
    // headers would count as one.
    BOOL TextOut(int x, int y, LPCTSTR text, int count) override
    {
        std::string drawn(text, std::size_t(count));
        // A page starts with its header (the title and its number at the top).
        if (y == 2 && (texts.empty() || texts.back().y != 2))
            ++m_page;
        texts.push_back(Text{m_page, x, y, drawn});
        return TRUE;
    }
    // Counted apart from m_page, so that a test can tell pages started on the device from pages
    // merely drawn.
    int StartPage() override { return ++pagesStarted; }
    int EndPage() override { return 1; }

    int Pages() const { return m_page; }
    // The texts of page at x, top to bottom, the header's left out.
    std::vector<std::string> ColumnOf(int page, int x) const
    {
        // The x has to match exactly, so callers pass a column's left edge, such as one character
        // width for the row labels. The order is that of drawing; nothing is sorted.
        std::vector<std::string> column;
        for (const Text& t : texts) {
            if (t.page == page && t.x == x && t.y > 10)
                column.push_back(t.text);
        }
        return column;
    }
    std::vector<std::string> TextsOf(int page) const
    {
        std::vector<std::string> page_texts;
        for (const Text& t : texts) {
            if (t.page == page)
                page_texts.push_back(t.text);
        }
        return page_texts;
    }
    bool Has(int page, const std::string& text) const
    {
        // Whole texts are compared, so "Column 1" is not found in a drawn "Column 10".
        const std::vector<std::string> all = TextsOf(page);
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    TEXTMETRIC metrics{};
    std::vector<Text> texts;
    int pagesStarted = 0;

private:
    RECT m_area;
    // A member because the font has to outlive the constructor that selects it.
    CFont m_font;
    int m_page = 0;
};

class TablePrinterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Has to be set before the application is created, as Qt reads it then. The last argument,
        // 0, keeps a platform already chosen in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }

    // An area dataRows rows high (below the header row) and wide enough for bandColumns
    // columns whose texts are "Column n" wide.
    static RECT AreaFor(const TEXTMETRIC& m, int bandColumns, int dataRows)
    {
        const int W = int(m.tmAveCharWidth);
        const int H = int(m.tmHeight);
        // Eight characters for "Column n" and a gap of two.
        const int column = 8 * W + 2 * W;
        // From the left come a margin of W, the label column with its gap (8 W + 2 W) and the
        // band's columns. Four of them end at 11 W + 40 W = 51 W, and the spare half W is too
        // little for a fifth. In height, one row more than dataRows makes room for the header row,
        // and the last 2 units are too few for another row.
        return RECT{0, 0, W + 8 * W + 2 * W + bandColumns * column + W / 2, 2 * H + (dataRows + 1) * (H + 5) + 2};
    }
};

std::vector<std::string> Labels(int first, int last)
{
    // The header row's own label comes first, as the label column starts with it on each page.
    // Labels(11, 12) gives "Column 0", "11", "12".
    std::vector<std::string> labels{"Column 0"};
    for (int row = first; row <= last; ++row)
        labels.push_back(std::to_string(row));
    return labels;
}

TEST_F(TablePrinterTest, AWideTableGoesOnBandByBandAndRowGroupByRowGroup)
{
    FakePrintGrid grid(9, 12);  // eight columns, two bands of four
    // An area must be given when a RecordingDC is made, yet it is computed from font metrics. This
    // first one, with an empty area, supplies them; both create the same font, so the sizes agree.
    RecordingDC sizing(RECT{});
    RecordingDC dc(AreaFor(sizing.metrics, 4, 5));
    CTablePrinter printer;
    const int W = int(dc.metrics.tmAveCharWidth);
    // Twelve rows at five a page make groups of 5, 5 and 2, and two bands for each group give 3 *
    // 2 = 6 pages.
    EXPECT_EQ(printer.DrawGridPages(dc, grid, kPrintCameras, "Corvane Camera Table", AllCellsRange(grid, 0)), 6);
    EXPECT_EQ(dc.pagesStarted, 6);
    // Both bands of a row group come before the next group: pages 1 and 2 hold rows 1 to 5, first
    // with columns 1 to 4, then with 5 to 8.
    const struct {
        int page;
        int firstRow;
        int lastRow;
        int firstColumn;
    } pages[] = {{1, 1, 5, 1}, {2, 1, 5, 5}, {3, 6, 10, 1}, {4, 6, 10, 5}, {5, 11, 12, 1}, {6, 11, 12, 5}};
    for (const auto& p : pages) {
        // The label column is repeated in the second band, so both pages of a group have the same
        // texts at x = W.
        EXPECT_EQ(dc.ColumnOf(p.page, W), Labels(p.firstRow, p.lastRow)) << "page " << p.page;
        CString number;
        number.Format("Page: %3d", p.page);
        EXPECT_TRUE(dc.Has(p.page, number.GetString())) << "page " << p.page;
        EXPECT_TRUE(dc.Has(p.page, "Corvane Camera Table"));
        for (int col = p.firstColumn; col < p.firstColumn + 4; ++col) {
            EXPECT_TRUE(dc.Has(p.page, "Column " + std::to_string(col))) << "page " << p.page << " col " << col;
            EXPECT_TRUE(dc.Has(p.page, "r" + std::to_string(p.lastRow) + "c" + std::to_string(col)));
        }
        const int otherBand = p.firstColumn == 1 ? 5 : 1;
        EXPECT_FALSE(dc.Has(p.page, "Column " + std::to_string(otherBand))) << "page " << p.page;
    }
}

TEST_F(TablePrinterTest, AShortTableTakesOnePagePerBand)
{
    FakePrintGrid grid(3, 10);
    RecordingDC sizing(RECT{});
    // There is room for 29 rows and four columns, but the grid has ten rows and two columns beside
    // its labels, so a single page holds it.
    RecordingDC dc(AreaFor(sizing.metrics, 4, 29));
    CTablePrinter printer;
    EXPECT_EQ(printer.DrawGridPages(dc, grid, kPrintMonitors, "Corvane Monitor Table", AllCellsRange(grid, 1)), 1);
    EXPECT_EQ(dc.ColumnOf(1, int(dc.metrics.tmAveCharWidth)), Labels(1, 10));
}

TEST_F(TablePrinterTest, AColumnIsAsWideAsItsWidestTextOnTheContextItPrintsOn)
{
    FakePrintGrid grid(3, 2);
    grid.SetText(0, 1, "A much longer header");
    grid.SetText(2, 2, "the longest cell text of all");
    // Wide enough to keep the columns in one band, so that their positions can be compared.
    RecordingDC dc(RECT{0, 0, 100000, 5000});
    CTablePrinter printer;
    printer.DrawGridPages(dc, grid, kPrintUsers, "", AllCellsRange(grid, 3));
    const int W = int(dc.metrics.tmAveCharWidth);
    const auto xOf = [&dc](const std::string& text) {
        for (const RecordingDC::Text& t : dc.texts) {
            if (t.text == text)
                return t.x;
        }
        return -1;
    };
    const int first = xOf("A much longer header");
    EXPECT_EQ(first, W + 8 * W + 2 * W);
    // The header of column 1 has 20 characters, more than its cells, and so sets the width: 11 W +
    // 20 W + 2 W = 33 W.
    EXPECT_EQ(xOf("Column 2"), first + 20 * W + 2 * W);
    // A finer device: the same text is wider in its units, and the columns follow.
    FakePrintGrid same(3, 2);
    same.SetText(0, 1, "A much longer header");
    RecordingDC fine(RECT{0, 0, 100000, 5000});
    CFont bigger;
    bigger.CreateFont(200, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_MODERN, "Courier New");
    // The metrics member still describes the constructor's font after this, hence the fresh
    // reading below.
    fine.SelectObject(&bigger);
    printer.DrawGridPages(fine, same, kPrintUsers, "", AllCellsRange(same, 3));
    TEXTMETRIC m{};
    fine.GetTextMetrics(&m);
    for (const RecordingDC::Text& t : fine.texts) {
        if (t.text == "Column 2") {
            EXPECT_EQ(t.x, int(m.tmAveCharWidth) * (1 + 8 + 2 + 20 + 2));
        }
    }
}

TEST_F(TablePrinterTest, ASelectionOfScatteredRowsPrintsEveryOne)
{
    FakePrintGrid grid(4, 40);
    const int rows[] = {2, 5, 9, 17, 23, 30, 31, 38};
    for (int row : rows)
        grid.Select(row, 2);
    // Adds column 3 to the range, but not row 9 a second time.
    grid.Select(9, 3);
    grid.HideRow(31);
    const TablePrintRange range = SelectedCellsRange(grid);
    EXPECT_EQ(range.rows, (std::vector<int>{2, 5, 9, 17, 23, 30, 38}));
    // Column 0 is in the range without a selected cell, as it carries the row labels; column 1 has
    // none and stays out.
    EXPECT_EQ(range.columns, (std::vector<bool>{true, false, true, true}));
    EXPECT_TRUE(HasSelection(range));
    RecordingDC sizing(RECT{});
    RecordingDC dc(AreaFor(sizing.metrics, 4, 3));
    CTablePrinter printer;
    // Seven rows at three a page make pages of 3, 3 and 1. The hidden row 31 was selected but is
    // not among them.
    EXPECT_EQ(printer.DrawGridPages(dc, grid, kPrintCameras, "", range), 3);
    const int W = int(dc.metrics.tmAveCharWidth);
    std::vector<std::string> printed;
    for (int page = 1; page <= dc.Pages(); ++page) {
        for (const std::string& label : dc.ColumnOf(page, W)) {
            if (label != "Column 0")
                printed.push_back(label);
        }
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"2", "5", "9", "17", "23", "30", "38"}));
}

TEST_F(TablePrinterTest, RangesMarkOnlyColumnsTheGridHas)
{
    FakePrintGrid grid(5, 6);
    grid.HideColumn(2);
    grid.HideRow(3);
    // Column 0 is marked even when the list does not name it. An empty list takes in the other
    // columns too, the hidden column 2 included, while the hidden row 3 drops out: rows 2 to 4
    // give {2, 4}. Column 99 lies past the grid's five, empty entries are skipped, and
    // 70000000000, too large for a 32-bit int, marks nothing.
    const struct {
        const char* list;
        int start;
        int end;
        std::vector<bool> columns;
        std::vector<int> rows;
    } cases[] = {
        {"3,99", 1, 6, {true, false, false, true, false}, {1, 2, 4, 5, 6}},
        {"", 2, 4, {true, true, true, true, true}, {2, 4}},
        {"1,,4,", 5, 5, {true, true, false, false, true}, {5}},
        {"70000000000", 1, 1, {true, false, false, false, false}, {1}},
    };
    for (const auto& c : cases) {
        const TablePrintRange range = CustomRange(grid, kPrintCameras, c.list, c.start, c.end);
        EXPECT_EQ(range.columns, c.columns) << c.list;
        EXPECT_EQ(range.rows, c.rows) << c.list;
    }
    const TablePrintRange all = AllCellsRange(grid, kPrintParameters);
    EXPECT_EQ(all.columns, (std::vector<bool>{true, true, false, true, true}));
    EXPECT_EQ(all.rows, (std::vector<int>{1, 2, 4, 5, 6}));
    // The kind decides about hidden rows: the parameter range above leaves row 3 out, the camera
    // range keeps it and so has six.
    EXPECT_EQ(AllCellsRange(grid, kPrintCameras).rows.size(), 6u);
    EXPECT_FALSE(HasSelection(SelectedCellsRange(grid)));
}

TEST_F(TablePrinterTest, ThePreviewMeasuresThePagesBeforeAndDrawsOnlyItsOwn)
{
    FakePrintGrid grid(9, 12);
    RecordingDC sizing(RECT{});
    const RECT area = AreaFor(sizing.metrics, 4, 5);
    // Page 4 is the second band of the second row group, so its labels start at 6. Page 7 lies
    // past the end: the answer is still 6, but nothing is drawn.
    const struct {
        int page;
        int answer;  // the last page once reached, else 0
        std::string firstLabel;
    } cases[] = {{1, 0, "1"}, {4, 0, "6"}, {6, 6, "11"}, {7, 6, ""}};
    for (const auto& c : cases) {
        RecordingDC dc(area);
        CTablePrinter printer;
        EXPECT_EQ(printer.DrawGridPages(dc, grid, kPrintCameras, "", AllCellsRange(grid, 0), c.page), c.answer);
        EXPECT_EQ(dc.pagesStarted, 0);
        if (c.firstLabel.empty()) {
            EXPECT_TRUE(dc.texts.empty());
            continue;
        }
        // The recorder numbers the one page it sees as 1, whatever page was asked for; the printed
        // header carries the real number.
        ASSERT_EQ(dc.Pages(), 1);
        CString number;
        number.Format("Page: %3d", c.page);
        EXPECT_TRUE(dc.Has(1, number.GetString()));
        // Index 0 is the header row's label, so the first data row is at 1.
        EXPECT_EQ(dc.ColumnOf(1, int(dc.metrics.tmAveCharWidth)).at(1), c.firstLabel);
    }
}

TEST_F(TablePrinterTest, TheSequenceTablePrintsTheStepsOfTheCurrentSequenceOnly)
{
    FakePrintGrid grid(3, 10);
    RecordingDC sizing(RECT{});
    const RECT area = AreaFor(sizing.metrics, 4, 20);
    const int sequenceEntry = 9;

    RecordingDC none(area);
    CTablePrinter printer;
    CPrintInfo noneInfo;
    // The default context names no sequence, so nothing is drawn, yet the preview still gets a
    // last page of 1.
    printer.PreviewGrid(&none, &noneInfo, sequenceEntry, grid);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_EQ(noneInfo.GetMaxPage(), 1u);

    TablePrintContext current;
    current.sequenceNumber = 4;
    // Bounds the rows printed: the grid has ten, but rows 1 to 3 come out.
    current.sequenceSteps = 3;
    printer.SetContext(current);
    RecordingDC steps(area);
    CPrintInfo stepsInfo;
    printer.PreviewGrid(&steps, &stepsInfo, sequenceEntry, grid);
    EXPECT_EQ(steps.ColumnOf(1, int(steps.metrics.tmAveCharWidth)), Labels(1, 3));
    EXPECT_TRUE(steps.Has(1, "Corvane Sequence #4, Absolute"));
    EXPECT_EQ(stepsInfo.GetMaxPage(), 1u);
}

TEST_F(TablePrinterTest, ScriptLinesAreCutAtTheLastBlankThatFits)
{
    RecordingDC sizing(RECT{});
    const int W = int(sizing.metrics.tmAveCharWidth);
    const int H = int(sizing.metrics.tmHeight);
    // 80 characters a line, 3 lines a page.
    RecordingDC dc(RECT{0, 0, 82 * W, 3 * H + 3 * (H + 5) + 1});
    const std::string noBlanks(100, 'x');
    // The 80th character falls among the b's, so the cut goes back to the blank after the 70 a's,
    // and that blank stays at the end of its line. The run of x has no blank and is cut at 80.
    const std::string words = std::string(70, 'a') + " bbbbbbbbbbbbbbbbbbbb";
    const CString text = (noBlanks + "\r\n" + words + "\r\n\r\nend").c_str();
    CTablePrinter printer;
    // Two lines of x, two of words, the empty one and "end" make six, at three a page.
    EXPECT_EQ(printer.DrawTextPages(dc, "Corvane Command Script", text), 2);
    std::vector<std::string> lines;
    for (const RecordingDC::Text& t : dc.texts) {
        if (t.x == W)
            lines.push_back(t.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(80, 'x'), std::string(20, 'x'), std::string(70, 'a') + " ",
                                               "bbbbbbbbbbbbbbbbbbbb", "", "end"}));
    EXPECT_TRUE(dc.Has(1, "Corvane Command Script"));
    EXPECT_TRUE(dc.Has(2, "Page:   2"));
}

TEST_F(TablePrinterTest, TitlesFollowTheKindAndThePageShown)
{
    TablePrintContext normal;
    normal.normalAlarmSheet = true;
    normal.alarmSubPage = 1;
    TablePrintContext custom;
    custom.alarmSubPage = 3;
    TablePrintContext lockout;
    lockout.lockoutSubPage = 5;
    TablePrintContext options;
    options.parameterSubPage = 2;
    TablePrintContext ports;
    ports.parameterSubPage = 1;
    TablePrintContext sequence;
    sequence.sequenceNumber = 7;
    sequence.sequenceRelative = true;
    // Blanks around the title are trimmed off. A title of blanks alone, as in the next context,
    // adds no third part.
    sequence.sequenceTitle = "  Lobby tour ";
    TablePrintContext untitled;
    untitled.sequenceNumber = 8;
    untitled.sequenceTitle = "   ";
    // An entry of {} binds the reference to a temporary context, which lives as long as the array
    // because the array is initialized with braces.
    const struct {
        int kind;
        const TablePrintContext& context;
        const char* title;
    } cases[] = {
        {kPrintCameras, {}, "Corvane Camera Table"},
        {kPrintAlarms, normal, "Normal Alarm Monitors Table"},
        {kPrintAlarms, custom, "Custom Alarm Table"},
        {kPrintAlarms, {}, "Alarm Type Table"},
        {kPrintLockouts, lockout, "Keyboard Remote Lockout Table"},
        {kPrintParameters, options, "Parameter Options Table"},
        {kPrintParameters, ports, ""},
        {kPrintSequences, {}, "Corvane Sequence Table"},
        {kPrintSequences, sequence, "Corvane Sequence #7, Relative, Lobby tour"},
        {kPrintSequences, untitled, "Corvane Sequence #8, Absolute"},
        {kPrintServiceRequests, {}, "Duocom Actions Table"},
        {kPrintAudioGroups, {}, "Audio Groups Table"},
        {42, {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TablePrintTitle(c.kind, c.context).GetString(), c.title) << c.kind;
    // The argument is a preview entry, not a kind. Entry 16 leads to the lockout tables and also
    // settles which of them is titled; entry 23 has no table and gives -1.
    EXPECT_EQ(PreviewPrintKind(16), kPrintLockouts);
    EXPECT_STREQ(PreviewTableTitle(16).GetString(), "Keyboard Monitor Lockout Table");
    EXPECT_EQ(PreviewPrintKind(22), kPrintServiceRequests);
    EXPECT_EQ(PreviewPrintKind(23), -1);
}

TEST_F(TablePrinterTest, ATimeEventFunctionPrintsWhatItActsOn)
{
    // Fills the fields whatever the function is, so that a text showing a field foreign to its
    // function fails the comparison.
    const auto fields = [](int function) {
        TimeEventPrintFields f;
        f.function = function;
        f.sequence = 5;
        f.monitor = 3;
        f.action = 3;
        f.camera = 12;
        f.receiverFunction = "Preset";
        f.parameterText = "4";
        f.message = "Doors open";
        f.first = 2;
        f.last = 9;
        return f;
    };
    TimeEventPrintFields noSequence = fields(1);
    // A sequence of 0 is left out together with its caption, and the start monitor moves up.
    noSequence.sequence = 0;
    const struct {
        TimeEventPrintFields fields;
        const char* text;
    } cases[] = {
        {fields(0), "Fn"},
        {fields(1), "Fn;Sequence:5,Start Monitor:3"},
        {noSequence, "Fn;Start Monitor:3"},
        {fields(2), "Fn;Action:Run Forward,Start Monitor:3"},
        {fields(3), "Fn;Camera:12,Start Monitor:3,Function:Preset 4"},
        {fields(4), "Fn;Camera:12,Function:Preset 4"},
        {fields(6), "Fn;Doors open"},
        {fields(7), "Fn;Start Monitor:2,End Monitor:9"},
        {fields(8), "Fn;Start Alarm:2,End Alarm:9"},
        {fields(9), "Fn"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TimeEventFunctionText("Fn", c.fields).GetString(), c.text) << c.fields.function;
}

TEST_F(TablePrinterTest, TablesAndTheScriptPrintIntoOnePdfJob)
{
    // The process id keeps test runs going on at the same time from writing to one file.
    const fs::path file = fs::temp_directory_path() / ("tables-" + std::to_string(::getpid()) + ".pdf");
    FakePrintGrid wide(10, 70);  // two bands on A4 (columns 1 to 6, 7 to 9), two row groups
    FakePrintGrid small(3, 4);
    small.SetText(0, 1, "Camera Title");
    small.SetText(2, 1, "Front door");
    CTablePrinter printer;
    // One answer per dialog is enough for three prints: the first opens the job, and the others
    // join it without asking.
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    ASSERT_EQ(printer.PrintNextGrid(kPrintCameras, wide), 0);
    ASSERT_EQ(printer.PrintNextGrid(kPrintKeyboards, small), 0);
    ASSERT_EQ(printer.PrintNextText("SET MONITOR 1\r\nCALL CAMERA 12"), 0);
    printer.EndJob(false);
    EXPECT_EQ(TakeShownPrintDialogs(), (std::vector<DWORD>{PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION |
                                                           PD_HIDEPRINTTOFILE | PD_PRINTSETUP | PD_RETURNDC}));
    const std::vector<std::string> pages = PdfPages(file);
    // Removed before the next assertion, which would leave the test early and the file behind.
    fs::remove(file);
    ASSERT_EQ(pages.size(), 6u);
    // The page here counts from 0 through the whole job, whereas the printed number begins again
    // at 1 with each table and with the script. The absent texts belong to a neighbouring band or
    // row group and show that none spills over.
    const struct {
        std::size_t page;
        std::vector<const char*> texts;
        std::vector<const char*> absent;
    } expected[] = {
        {0, {"Corvane Camera Table", "Page:   1", "Column 0", "Column 1", "Column 6", "r1c1", "r40c6"}, {"Column 7"}},
        {1, {"Page:   2", "Column 7", "Column 9", "r1c7", "r40c9"}, {"Column 6", "r1c6"}},
        {2, {"Page:   3", "Column 1", "r70c1"}, {"r1c1 ", "Column 7"}},
        {3, {"Page:   4", "Column 9", "r70c9"}, {"r70c6"}},
        {4, {"Corvane Keyboard Table", "Page:   1", "Camera Title", "Front door", "r4c2"}, {}},
        {5, {"Corvane Command Script", "Page:   1", "SET MONITOR 1", "CALL CAMERA 12"}, {}},
    };
    for (const auto& e : expected) {
        for (const char* text : e.texts)
            EXPECT_NE(pages[e.page].find(text), std::string::npos) << "page " << e.page + 1 << ": " << text;
        for (const char* text : e.absent)
            EXPECT_EQ(pages[e.page].find(text), std::string::npos) << "page " << e.page + 1 << ": " << text;
    }
}

TEST_F(TablePrinterTest, ACancelledSetUpStartsNoJob)
{
    FakePrintGrid grid(3, 3);
    CTablePrinter printer;
    QueuePrintDialogAnswer(IDCANCEL);
    EXPECT_EQ(printer.PrintNextGrid(kPrintCameras, grid), 1);
    // The cancelled print left no job open, so this one asks again, which makes two dialogs. A
    // cancel is answered with 1, where a successful print gives 0.
    QueuePrintDialogAnswer(IDCANCEL);
    EXPECT_EQ(printer.PrintText("x"), 1);
    EXPECT_EQ(TakeShownPrintDialogs().size(), 2u);
}

}  // namespace

}  // namespace corvane::corv
