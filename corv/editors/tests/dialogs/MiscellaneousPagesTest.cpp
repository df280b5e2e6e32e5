// The parameter sheet's Miscellaneous and Options pages in a sheet of their own over a small
// document: what each control and option cell stores, which options show for a capacity and
// model, the labels built from the switcher's sizes, the broadcast duration's range check,
// the buttons and the help contexts.
#include "ParameterPagesHost.h"
#include "corv/editors/DatTimPg.h"
#include "corv/editors/MiscPg.h"
#include "corv/editors/res/MiscellaneousIds.h"
#include "corv/gridkit/GridWindowClass.h"

#include "platform/ui/Controls.h"
#include "platform/ui/CustomWnd.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace corvane::corv {

namespace {

using namespace test;
namespace O = MiscellaneousOption;

// The two pages in a sheet of their own, as the parameter sheet holds them.
struct CTestSheet {
    // Drives the two pages through a real window tree: the fixture builds an application and a
    // host frame, ShowSheet puts both pages in a property sheet on that frame, and the tests act
    // through grid callbacks, control commands or Qt events. Results are read back from the
    // document's options, the host's status text and what the host recorded, such as subPage and
    // saved. Message boxes and beeps go to records that outlive a single test, so TearDown drains
    // them. A test queues its answer before the action that opens a box and takes the record
    // afterwards.
    explicit CTestSheet(CHostFrame& host)
    {
        // The pages get their host before they join the sheet. Their windows come only with Create
        // in ShowSheet, so a page knows its host by the time it is first shown.
        dateTime.SetHost(&host);
        options.SetHost(&host);
        sheet.AddPage(&dateTime);
        sheet.AddPage(&options);
    }

    // The sheet is declared last and so destroyed first, while the pages it points to still exist.
    // Keep this order.
    CDatTimPg dateTime;
    CMiscPg options;
    CPropertySheet sheet{"Parameter"};
};

class MiscellaneousPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before the application starts, because Qt chooses its platform plugin then. The 0
        // keeps a value already in the environment, so a run can still be pointed at a real
        // display.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        RegisterGridWindowClass();
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pHost = new CHostFrame;
        // If this fails the test body is skipped but TearDown still runs, and m_pHost is already
        // set for it.
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_app->m_pMainWnd = m_pHost;
        m_pHost->ShowWindow(SW_SHOW);
        // TRUE marks the grid as never laid out, so the first grid a test opens applies the
        // default widths and clears the flag.
        m_pHost->document.gridSize.InitWidths(kMiscGridSizeKind) = TRUE;
        RecordBeeps(TRUE);
    }

    // The sheet goes first because it is a child of the frame and its pages point to the host; the
    // application goes last, after its main window. Emptying both records keeps a leftover box or
    // beep out of the next test's counts.
    void TearDown() override
    {
        m_pSheet.reset();
        RecordBeeps(FALSE);
        TakeRecordedBeeps();
        TakeShownMessageBoxes();
        m_pHost->DestroyWindow();
        m_app.reset();
    }

    CPagesDocument& Document() { return m_pHost->document; }

    // The sheet on the page index; Miscellaneous is 0, Options 1.
    CTestSheet& ShowSheet(int page = 0)
    {
        // A second call in the same test replaces the sheet: the assignment destroys the old one
        // before the new window is created. References taken from an earlier call, its grid
        // included, must not be used after this.
        m_pSheet = std::make_unique<CTestSheet>(*m_pHost);
        EXPECT_TRUE(m_pSheet->sheet.Create(m_pHost, WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(SetWindowPos(m_pSheet->sheet.m_hWnd, nullptr, 0, 0, 700, 600, SWP_NOZORDER));
        // The sheet opens on page 0, so page 1 is reached by leaving Miscellaneous. That leave
        // runs the check on the duration's edit and counts as one row reset at the host.
        if (page != 0) {
            EXPECT_TRUE(m_pSheet->sheet.SetActivePage(page));
        }
        // Handles the queued show and layout events, so that positions read by a test are the
        // final ones.
        QApplication::processEvents();
        return *m_pSheet;
    }
    // Opens a new sheet on the Options page at every call. Offer and systemModel are therefore set
    // before it, so that the grid is built from them.
    CMiscGrid& Grid()
    {
        ShowSheet(1);
        auto* grid = dynamic_cast<CMiscGrid*>(m_pSheet->options.GetGrid());
        EXPECT_NE(grid, nullptr);
        return *grid;
    }
    // Asks the grid's own text callback, so the answer does not depend on anything having been
    // painted.
    CString CellText(CMiscGrid& grid, int row, int column)
    {
        CString text;
        grid.OnGetCellText(row, column, text);
        return text;
    }
    CString Label(CMiscGrid& grid, int row)
    {
        CString text;
        grid.OnGetFixedCellText(row, 0, text);
        return text;
    }
    BOOL Enabled(CDialog& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    std::unique_ptr<CTestSheet> m_pSheet;
};

// ---- Options ----

TEST_F(MiscellaneousPagesTest, NumberedLabelsFollowTheMonitorLimitAndTheModel)
{
    // Row 9 starts at monitor 1 and row 10 at monitor 17, and a range stops at the monitor limit:
    // a limit of 8 turns row 9 into 1-8, and a limit of 16 leaves row 10 nothing, so its label is
    // a blank. Alarm rows count from row 16, so row 19 is set 4.
    const struct {
        int row;
        LONG monitors;
        SHORT model;
        const char* label;
    } cases[] = {
        {1, 16, kModel, "Enable Keyboard Password Login"},
        {9, 16, kModel, "Monitor 1-16 Activations to Biphase Port"},
        {10, 16, kModel, " "},
        {9, 32, kModel, "Monitor 1-16 Activations to Biphase Port"},
        {10, 32, kModel, "Monitor 17-32 Activations to Biphase Port"},
        {9, 8, kModel, "Monitor 1-8 Activations to Biphase Port"},
        {16, 16, kModel, "Alarm Set #1 Activations to Biphase Port"},
        {19, 16, kModel, "Alarm Set #4 Activations to Biphase Port"},
        {21, 16, kModel, "Set Console Port to Port-Expander Mode"},
        {22, 16, kModel, "Set Printer Port to Port-Expander Mode"},
        {22, 16, kModel6900, "Set Console Port to Port-Expander Mode"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.row);
        EXPECT_STREQ(MiscOptionLabel(test.row, test.monitors, test.model).GetString(), test.label);
    }
}

TEST_F(MiscellaneousPagesTest, OnlyTheOptionsTheCapacityOffersShow)
{
    // Row 10 is not offered, yet the limit of 32 still gives it the label 17-32 below. A label
    // depends on the limit, not on whether its row shows.
    Document().Offer({1, 9, 16, 21, 22}, 32);
    CMiscGrid& grid = Grid();
    // Rows that are not offered are hidden, not removed, so a row number means the same option
    // whatever the capacity offers.
    for (int row = 1; row <= kMiscOptionRows; ++row) {
        const bool offered = row == 1 || row == 9 || row == 16 || row == 21 || row == 22;
        EXPECT_EQ(grid.IsRowHidden(row), !offered) << row;
    }
    EXPECT_STREQ(Label(grid, 10).GetString(), "Monitor 17-32 Activations to Biphase Port");
    CString header;
    grid.OnGetFixedCellText(0, 1, header);
    EXPECT_STREQ(header.GetString(), "Enable");
}

TEST_F(MiscellaneousPagesTest, OnTheModel6900TheConsoleRowHidesAndThePrinterRowNamesTheConsole)
{
    Document().configuration.systemModel = kModel6900;
    // Both port rows are offered, so row 21 can be hidden only because of the model.
    Document().Offer({21, 22});
    CMiscGrid& grid = Grid();
    EXPECT_TRUE(grid.IsRowHidden(21));
    EXPECT_FALSE(grid.IsRowHidden(22));
    EXPECT_STREQ(Label(grid, 22).GetString(), "Set Console Port to Port-Expander Mode");
    // Only the label of row 22 changes with the model. Its edit still goes to ExpandPrinterPort,
    // and ExpandConsolePort stays 0.
    grid.OnCellChange(22, 1, "1");
    EXPECT_EQ(Document().Option(O::ExpandPrinterPort), 1);
    EXPECT_EQ(Document().Option(O::ExpandConsolePort), 0);
}

TEST_F(MiscellaneousPagesTest, AnOptionCellStoresOneOnlyForTheTextOne)
{
    CMiscGrid& grid = Grid();
    // A "1" comes before every other text, so a stored 0 is a real change and not a leftover. "11"
    // and " 1" show that the whole text is compared, without trimming or reading a number from its
    // start.
    const struct {
        const char* text;
        LONG stored;
    } cases[] = {{"1", 1}, {"0", 0},  {"1", 1}, {"yes", 0}, {"1", 1}, {"", 0},
                 {"1", 1}, {"11", 0}, {"1", 1}, {" 1", 0},  {"1", 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        // Cleared in every round, so the message must come from this edit. A text that is stored
        // as 0 reports success as well.
        m_pHost->status.clear();
        grid.OnCellChange(6, 1, test.text);
        EXPECT_EQ(Document().Option(O::CameraDisplayLeadingZero), test.stored);
        EXPECT_STREQ(CellText(grid, 6, 1).GetString(), test.stored ? "1" : "0");
        EXPECT_EQ(m_pHost->status, "Miscellaneous Data modified successfully");
    }
    // The labels and rows past the options take nothing.
    m_pHost->status.clear();
    // The last case left the option at 1, so a "0" taken by the label column would show in the
    // check below.
    grid.OnCellChange(6, 0, "0");
    grid.OnCellChange(kMiscGridRows, 1, "1");
    EXPECT_EQ(Document().Option(O::CameraDisplayLeadingZero), 1);
    EXPECT_EQ(m_pHost->status, "");
    EXPECT_STREQ(CellText(grid, kMiscGridRows, 1).GetString(), "");
}

TEST_F(MiscellaneousPagesTest, EveryOptionRowEditsItsOwnOption)
{
    CMiscGrid& grid = Grid();
    for (int row = 1; row <= kMiscOptionRows; ++row) {
        SCOPED_TRACE(row);
        // The option's index comes from the row table, since a row's number need not equal the
        // index of its option.
        const int option = MiscOptionRowAt(row).option;
        std::vector<LONG> before;
        for (int other = 0; other < O::Count; ++other)
            before.push_back(Document().Option(other));
        // The new value is the opposite of the current one, so every edit is a real change: an
        // option at 0 gets "1", any other value gets "0". The snapshot is taken again for each row
        // because earlier edits stay in the document.
        const LONG flipped = before[size_t(option)] != 0 ? 0 : 1;
        grid.OnCellChange(row, 1, flipped ? "1" : "0");
        // Compares the whole set of options, so a row wired to a second option fails here as well
        // as one wired to the wrong option.
        for (int other = 0; other < O::Count; ++other)
            EXPECT_EQ(Document().Option(other), other == option ? flipped : before[size_t(other)]) << other;
        EXPECT_STREQ(CellText(grid, row, 1).GetString(), flipped ? "1" : "0");
    }
}

TEST_F(MiscellaneousPagesTest, AClickOnACheckBoxTogglesItsOption)
{
    CMiscGrid& grid = Grid();
    const CGridDC dc = grid.MakeGridDC();
    const RECT cell = grid.GetCellRect(1, 1, &dc);
    // The cell's rectangle is used in the canvas's own coordinates, so its centre can be passed to
    // the mouse events as it is.
    const QPoint centre((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    QWidget* canvas = grid.GetClientWidget();
    QTest::mouseMove(canvas, centre);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(Document().Option(O::EnableKeyboardPasswordLogin), 1);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(Document().Option(O::EnableKeyboardPasswordLogin), 0);
}

TEST_F(MiscellaneousPagesTest, DefaultWidthsApplyOnlyToAGridNeverLaidOut)
{
    CMiscGrid& first = Grid();
    // SetUp set this flag, and building the first grid has cleared it.
    EXPECT_FALSE(Document().gridSize.InitWidths(kMiscGridSizeKind));
    const int nameWidth = first.GetColWidth(0);
    const int enableWidth = first.GetColWidth(1);
    // The bounds hold the ratio without fixing a pixel width: an enable column of 80 would need a
    // name column wider than 400 and narrower than 480.
    EXPECT_GT(nameWidth, 5 * enableWidth);
    EXPECT_LT(nameWidth, 6 * enableWidth);

    // Widths the user gave it are kept from then on.
    Document().gridSize.ColWidths(kMiscGridSizeKind).SetAt(1, 2 * enableWidth);
    // This call destroys the first grid, so the test goes on with the widths it copied into
    // integers. Twice the default width is used because defaults applied again would then be
    // noticed.
    CMiscGrid& second = Grid();
    EXPECT_EQ(second.GetColWidth(0), nameWidth);
    EXPECT_EQ(second.GetColWidth(1), 2 * enableWidth);
}

TEST_F(MiscellaneousPagesTest, TheOptionsTablePrintsItsShownRowsAndTexts)
{
    Document().Offer({2, 5});
    Document().setup->SetOption(O::PrimaryKbdsOnPortExpander, 1);
    // The print grid is made from the document alone, with no sheet or window open.
    const std::unique_ptr<ITablePrintGrid> print = MakeMiscPrintGrid(Document());
    EXPECT_EQ(print->GetColCount(), 2);
    // The title in row 0 is not counted. Rows that are not offered still count, and are left out
    // of the print by a height of 0.
    EXPECT_EQ(print->GetRowCount(), kMiscOptionRows);
    EXPECT_STREQ(print->GetPrintText(0, 0).GetString(), "Miscellaneous Configuration Parameters");
    for (int row = 1; row <= kMiscOptionRows; ++row)
        EXPECT_EQ(print->GetRowHeight(row) != 0, row == 2 || row == 5) << row;
    EXPECT_STREQ(print->GetPrintText(5, 0).GetString(), "Keyboards 1-8 on Port Expander");
    EXPECT_STREQ(print->GetPrintText(5, 1).GetString(), "1");
    EXPECT_STREQ(print->GetPrintText(2, 1).GetString(), "0");
}

TEST_F(MiscellaneousPagesTest, TheOptionsPageIsTheViewsThirdParameterPage)
{
    CTestSheet& sheet = ShowSheet(1);
    EXPECT_EQ(m_pHost->subPage, kParameterOptionsPage);
    EXPECT_EQ(m_pHost->pageIndex, kParameterPageKind);
    // The Options page makes itself the host's current page when shown, while the Miscellaneous
    // page leaves that pointer null.
    EXPECT_EQ(m_pHost->current, &sheet.options);
    sheet.options.OnControlCommand(IDC_PAGE_SAVE);
    EXPECT_EQ(m_pHost->saved, Document().setup);
    // The host is not on-line here, so the command ends in a status text.
    sheet.options.OnControlCommand(IDC_PAGE_DOWNLOAD);
    EXPECT_EQ(m_pHost->status, "Transfer can not be performed - system is not On-Line");
}

TEST_F(MiscellaneousPagesTest, OptionsHelpNamesTheButtonTheOptionOrThePage)
{
    CMiscPg& page = ShowSheet(1).options;
    // The button is looked at first, so Print wins even with an option cell given. Next comes a
    // cell in column 1 of an option row. A label, the header row or no cell at all (-1, -1) falls
    // back to the page's context, 0x20000 + 143.
    const struct {
        int button;
        LONG row;
        LONG column;
        DWORD context;
    } cases[] = {
        {IDC_PAGE_PRINT, 3, 1, 0x10000 + IDC_PAGE_PRINT},
        {0, 1, 1, 0x10000 + 64245},
        {0, 10, 1, 0x10000 + 64039},
        {0, 22, 1, 0x10000 + 64232},
        {0, 3, 0, 0x20000 + 143},
        {0, 0, 1, 0x20000 + 143},
        {0, -1, -1, 0x20000 + 143},
    };
    for (const auto& test : cases)
        EXPECT_EQ(page.HelpContextAt(test.button, test.row, test.column), test.context) << test.row;

    RECT rect{};
    ASSERT_TRUE(GetWindowRectIn(*page.GetDlgItem(IDC_PAGE_UPLOAD), page, &rect));
    EXPECT_EQ(page.HelpHitTest(POINT{rect.left + 2, rect.top + 2}), 0x10000u + IDC_PAGE_UPLOAD);
    auto* grid = dynamic_cast<CMiscGrid*>(page.GetGrid());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(GetWindowRectIn(*grid, page, &rect));
    const CGridDC dc = grid->MakeGridDC();
    const RECT cell = grid->GetCellRect(4, 1, &dc);
    // The point is the grid's origin in the page plus the cell's origin in the grid, and 2 more
    // pixels to stay clear of the edge.
    EXPECT_EQ(page.HelpHitTest(POINT{rect.left + cell.left + 2, rect.top + cell.top + 2}), 0x10000u + 64035);
    // OnHelp goes by the selected cell and not by a point, so row 7 answers here although row 4
    // was hit above.
    grid->SetSelection(7, 1);
    EXPECT_EQ(page.OnHelp(), 0x10000u + 64038);
}

// ---- Miscellaneous ----

TEST_F(MiscellaneousPagesTest, TheControlsShowTheDocumentsSettings)
{
    const struct {
        LONG dateFormat;
        LONG timeFormat;
        LONG duration;
    } cases[] = {{0, 0, 10}, {2, 1, 9999}, {1, 0, 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.duration);
        // The options are written before ShowSheet, so that the page's controls are filled from
        // them when it opens.
        CMiscellaneousSetup& setup = *Document().setup;
        setup.SetOption(O::DateFormat, test.dateFormat);
        setup.SetOption(O::TimeFormat, test.timeFormat);
        setup.SetOption(O::BroadcastDuration, test.duration);
        CDatTimPg& page = ShowSheet().dateTime;
        EXPECT_EQ(static_cast<CComboBox*>(page.GetDlgItem(IDC_DATE_FORMAT))->GetCurSel(), test.dateFormat);
        CString duration;
        page.GetDlgItemText(IDC_BROADCAST_DURATION, duration);
        // Compared as a number, so padding in the edit's text would not matter.
        EXPECT_EQ(std::atol(duration.GetString()), test.duration);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_12_HOUR), UINT(test.timeFormat == 0));
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_24_HOUR), UINT(test.timeFormat == 1));
        EXPECT_EQ(m_pHost->subPage, kParameterMiscellaneousPage);
        EXPECT_EQ(m_pHost->current, nullptr);
    }
}

TEST_F(MiscellaneousPagesTest, PickingADateOrTimeFormatStoresIt)
{
    CDatTimPg& page = ShowSheet().dateTime;
    auto* box = qobject_cast<QComboBox*>(page.GetDlgItem(IDC_DATE_FORMAT)->GetWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    // A format's place in the list is the value stored for it, so changing this order would change
    // the meaning of saved settings.
    const char* const formats[] = {"MM/DD/YY", "DD/MM/YY", "YY/MM/DD"};
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(box->itemText(index).toStdString(), formats[index]);
    // Qt gives a widget the keyboard focus only in an active window, so the sheet is activated
    // before the box asks for it.
    m_pSheet->sheet.GetWidget()->activateWindow();
    box->setFocus();
    // Starting from 0, two steps down and two up pass through 1, 2, 1 and 0. The option is checked
    // after every key, so it must be stored at once, without waiting for the focus to leave.
    const struct {
        Qt::Key key;
        LONG stored;
    } keys[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_Up, 0}};
    for (const auto& test : keys) {
        m_pHost->status.clear();
        QTest::keyClick(box, test.key);
        EXPECT_EQ(Document().Option(O::DateFormat), test.stored);
        EXPECT_EQ(m_pHost->status, "Date Format modified successfully");
    }

    const struct {
        int radio;
        LONG stored;
    } radios[] = {{IDC_24_HOUR, 1}, {IDC_12_HOUR, 0}};
    for (const auto& test : radios) {
        m_pHost->status.clear();
        qobject_cast<QRadioButton*>(page.GetDlgItem(test.radio)->GetWidget())->click();
        EXPECT_EQ(Document().Option(O::TimeFormat), test.stored);
        EXPECT_EQ(m_pHost->status, "Time Format modified successfully");
    }
}

TEST_F(MiscellaneousPagesTest, TheDurationIsStoredWhenItsEditLosesTheFocusOnlyWithinItsRange)
{
    // Every round starts from 10, so a refused entry shows as 10. "0" and "-5" are integers
    // outside the range and get the range message, while "abc" and "" are no integers and get the
    // other one. "12345" is cut to 1234, which is in range.
    const struct {
        const char* typed;
        LONG stored;          // after the focus left
        const char* message;  // null for none
    } cases[] = {
        {"25", 25, nullptr},
        {"1", 1, nullptr},
        {"9999", 9999, nullptr},
        {"0", 10, "Please enter an integer between 1 and 9999."},
        {"-5", 10, "Please enter an integer between 1 and 9999."},
        {"12345", 1234, nullptr},  // the edit takes as many digits as the limit has
        {"abc", 10, "Please enter an integer."},
        {"", 10, "Please enter an integer."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        Document().setup->SetOption(O::BroadcastDuration, 10);
        CDatTimPg& page = ShowSheet().dateTime;
        m_pSheet->sheet.GetWidget()->activateWindow();
        CWnd* edit = page.GetDlgItem(IDC_BROADCAST_DURATION);
        edit->SetFocus();
        page.SetDlgItemText(IDC_BROADCAST_DURATION, test.typed);
        // Queued before the focus moves, because the box opens and wants its answer inside the
        // SetFocus call below.
        QueueMessageBoxAnswer(IDOK);
        page.GetDlgItem(IDC_DATE_FORMAT)->SetFocus();
        // Taking the record also empties it, so the count after the page change covers that
        // attempt alone.
        const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
        EXPECT_EQ(Document().Option(O::BroadcastDuration), test.stored);
        if (test.message == nullptr) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_STREQ(shown[0].text.GetString(), test.message);
        EXPECT_EQ(CWnd::GetFocus(), edit);
        // Nor does a bad entry let the page go.
        QueueMessageBoxAnswer(IDOK);
        // Changing the page runs the same check on the entry: one more box opens and the sheet
        // stays where it is.
        EXPECT_FALSE(m_pSheet->sheet.SetActivePage(1));
        EXPECT_EQ(TakeShownMessageBoxes().size(), 1u);
        // The host lives through all the cases, so 0 here means that none of the refused entries
        // so far let the page be left.
        EXPECT_EQ(m_pHost->rowResets, 0);
    }
}

TEST_F(MiscellaneousPagesTest, AnEntryAfterARefusedOneIsStored)
{
    CDatTimPg& page = ShowSheet().dateTime;
    m_pSheet->sheet.GetWidget()->activateWindow();
    CWnd* edit = page.GetDlgItem(IDC_BROADCAST_DURATION);
    edit->SetFocus();
    page.SetDlgItemText(IDC_BROADCAST_DURATION, "0");
    QueueMessageBoxAnswer(IDOK);
    QTest::keyClick(edit->GetWidget(), Qt::Key_Tab);
    EXPECT_EQ(TakeShownMessageBoxes().size(), 1u);
    EXPECT_EQ(CWnd::GetFocus(), edit);
    // No answer is queued this time because no box should open. The check has to work again after
    // the refusal, or the 42 would not reach the document.
    page.SetDlgItemText(IDC_BROADCAST_DURATION, "42");
    QTest::keyClick(edit->GetWidget(), Qt::Key_Tab);
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
    EXPECT_EQ(Document().Option(O::BroadcastDuration), 42);
}

TEST_F(MiscellaneousPagesTest, LeavingTheMiscellaneousPageResetsTheViewsRow)
{
    CTestSheet& sheet = ShowSheet();
    ASSERT_TRUE(sheet.sheet.SetActivePage(1));
    EXPECT_EQ(m_pHost->rowResets, 1);
}

TEST_F(MiscellaneousPagesTest, PrintStaysDisabledWhateverTheSheetEnables)
{
    const int others[] = {IDC_MISC_SAVE, IDC_MISC_DOWNLOAD, IDC_MISC_UPLOAD, IDC_MISC_HELP};
    for (BOOL busy : {FALSE, TRUE}) {
        SCOPED_TRACE(busy);
        // Set before the sheet opens, since the page takes its first enabled state from the host.
        m_pHost->busy = busy;
        CDatTimPg& page = ShowSheet().dateTime;
        EXPECT_FALSE(Enabled(page, IDC_MISC_PRINT));
        for (int id : others)
            EXPECT_EQ(Enabled(page, id), !busy) << id;
        // Passing busy asks for the opposite of the state the page opened in. A page opened while
        // busy has its other buttons disabled, and this call enables them, but Print stays
        // disabled both ways.
        page.EnableControls(busy);
        EXPECT_FALSE(Enabled(page, IDC_MISC_PRINT));
        for (int id : others)
            EXPECT_EQ(Enabled(page, id), busy) << id;
    }
}

TEST_F(MiscellaneousPagesTest, TheMiscellaneousButtonsSaveAndTransferTheParameterTables)
{
    CDatTimPg& page = ShowSheet().dateTime;
    page.OnControlCommand(IDC_MISC_SAVE);
    EXPECT_EQ(m_pHost->saved, Document().setup);
    for (int id : {IDC_MISC_DOWNLOAD, IDC_MISC_UPLOAD}) {
        m_pHost->status.clear();
        page.OnControlCommand(UINT(id));
        EXPECT_EQ(m_pHost->status, "Transfer can not be performed - system is not On-Line") << id;
    }
    // Both refused transfers beep once, and saving adds no beep.
    EXPECT_EQ(TakeRecordedBeeps().size(), 2u);
}

TEST_F(MiscellaneousPagesTest, TheButtonsShareTheRowBelowTheFrame)
{
    CDatTimPg& page = ShowSheet().dateTime;
    // A fixed size of 400 by 300 makes the numbers below exact. SWP_NOMOVE means that the zero
    // position is ignored.
    ASSERT_TRUE(SetWindowPos(page.m_hWnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER));
    RECT frame{};
    RECT first{};
    RECT second{};
    ASSERT_TRUE(GetWindowRectIn(*page.GetDlgItem(IDC_MISC_FRAME), page, &frame));
    ASSERT_TRUE(GetWindowRectIn(*page.GetDlgItem(IDC_MISC_SAVE), page, &first));
    ASSERT_TRUE(GetWindowRectIn(*page.GetDlgItem(IDC_MISC_PRINT), page, &second));
    const int buttonCy = first.bottom - first.top;
    // The width of 400 less a margin of 10 on both sides.
    EXPECT_EQ(frame.right - frame.left, 380);
    EXPECT_EQ(frame.bottom - frame.top, 300 - buttonCy - 73);
    // 380 / 6 is less than 78.
    EXPECT_EQ(first.right - first.left, 63);
    EXPECT_EQ(first.left, 10);
    // Buttons are 12 apart, so Print starts at 10 + 63 + 12 = 85.
    EXPECT_EQ(second.left - first.left, 63 + 12);
    EXPECT_GT(first.top, frame.bottom);
    CString caption;
    page.GetDlgItem(IDC_MISC_SAVE)->GetWindowText(caption);
    EXPECT_STREQ(caption.GetString(), "Save");
}

TEST_F(MiscellaneousPagesTest, MiscellaneousHelpNamesTheControl)
{
    // Both time format buttons share one context. The frame and 0, for no control, give the page's
    // own, 131216, which is 0x20000 + 144.
    const struct {
        int control;
        DWORD context;
    } cases[] = {
        {IDC_MISC_SAVE, 0x10000 + 1006},
        {IDC_MISC_PRINT, 0x10000 + 1260},
        {IDC_MISC_DOWNLOAD, 0x10000 + 1000},
        {IDC_MISC_UPLOAD, 0x10000 + 1002},
        {IDC_MISC_HELP, 0x10000 + 1004},
        {IDC_DATE_FORMAT, 129581},
        {IDC_12_HOUR, 129582},
        {IDC_24_HOUR, 129582},
        {IDC_BROADCAST_DURATION, 129766},
        {IDC_MISC_FRAME, 131216},
        {0, 131216},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CDatTimPg::HelpContextOf(test.control), test.context) << test.control;

    CDatTimPg& page = ShowSheet().dateTime;
    RECT rect{};
    ASSERT_TRUE(GetWindowRectIn(*page.GetDlgItem(IDC_24_HOUR), page, &rect));
    EXPECT_EQ(page.HelpHitTest(POINT{rect.left + 1, rect.top + 1}), 129582u);
    // This point lies in the margin, outside all controls, so the page itself answers.
    EXPECT_EQ(page.HelpHitTest(POINT{1, 1}), 131216u);
    // OnHelp follows the keyboard focus, where HelpHitTest follows a point.
    page.GetDlgItem(IDC_BROADCAST_DURATION)->SetFocus();
    EXPECT_EQ(page.OnHelp(), 129766u);
}

}  // namespace

}  // namespace corvane::corv
