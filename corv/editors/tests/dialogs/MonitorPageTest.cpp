// The monitor page in the main sheet over a document: its grid binds to the monitor table,
// takes the page's place, and edits through its real in-place editors and lists, whose
// limits follow what the columns hold; a right click on a title edits its characters.
#include "corv/editors/MonitorEditor.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/tests/EditorHostStub.h"
#include "corv/editors/tests/TableEditorFixture.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/PageGrid.h"
#include "corv/gridkit/GridInPlaceEditor.h"
#include "corv/gridkit/GridWindowClass.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace corvane::corv {

namespace {

using editors_test::CEditorTables;

// Runs the monitor page inside the real main sheet, over a document built from test tables. The
// host frame owns the document and records status texts and refreshes; Open creates the sheet on
// that frame and answers the page's grid, and the tests edit cells through the cells' own editors
// and then read the monitors back. Settings read while the page is built, such as embedded, must
// be made before Open. The title test creates a grid of its own on the frame instead, so that it
// can answer the character dialog itself.
class CTestApp : public CWinApp {};

class CMonitorEditorDocument : public CEditorDocument {
public:
    // These limits shape the editors under test: a number up to 9999 takes 4 characters, a camera
    // up to 99 takes 2, a title takes 12, and the X position list runs from 1 to 24.
    CMonitorEditorDocument()
    {
        CCapacity& capacity = *tables.document.capacity;
        capacity.SetValue(CapacityIndex::MonitorTitleLength, 12);
        capacity.SetValue(CapacityIndex::MonitorOverlayXPositionLimit, 24);
        capacity.SetValue(CapacityIndex::MonitorOverlayYPositionLimit, 30);
        capacity.SetValue(CapacityIndex::MonitorOverlayBrightnessLimit, 4);
        capacity.SetValue(CapacityIndex::LogicalMonitorNumberLimit, 9999);
        capacity.SetValue(CapacityIndex::LogicalCameraNumberLimit, 99);
    }

    CConfigurationDocument& GetConfiguration() override { return tables.document; }
    // There is no object here to return a reference to, so a test that reaches this call stops at
    // once.
    COnLineSetup& GetOnLineSetup() override { std::abort(); }
    CBackUpController& GetBackUpController() override { std::abort(); }
    CGridSize& GetGridSize() override { return tables.sizes; }
    BOOL SuspendStatusApplication() override { return TRUE; }
    void ResumeStatusApplication() override {}
    std::vector<CString>& GetHostList() override { return hosts; }
    void SetupCommPort(HWND) override {}
    void GoOnLine(LPDISPATCH, LONG) override {}
    CString FormatDate(const CTime&) const override { return CString(); }
    CString FormatTime(const CTime&) const override { return CString(); }
    BOOL ParseDate(LPCTSTR, CTime&) const override { return FALSE; }
    BOOL ParseTime(LPCTSTR, CTime&) const override { return FALSE; }
    void SetMonitorBroadcastMessage(LPDISPATCH, LONG, LPCTSTR) override {}
    void ExecuteAlarmGuide(SHORT) override {}
    BOOL& RefreshAlarmGroupPage() override { return refreshAlarmGroupPage; }
    BOOL& RefreshAlarmMonitorPage() override { return refreshAlarmMonitorPage; }
    void UpdateMonitorConfiguredFlags() override {}
    BOOL refreshAlarmGroupPage = FALSE;
    BOOL refreshAlarmMonitorPage = FALSE;

    // Members are built before the constructor's body runs, and that body already writes to this
    // table's capacity.
    CEditorTables tables{1};
    std::vector<CString> hosts;
};

class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    BOOL IsEmbeddedDocument() const override { return embedded; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    // Only counts the requests, so that the upload test can tell one refresh from none.
    void SetNormalAlarmRefresh() override { ++refreshes; }

    CMonitorEditorDocument document;
    std::string status;
    BOOL embedded = FALSE;
    int refreshes = 0;
};

class MonitorPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        ASSERT_TRUE(RegisterGridWindowClass());
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pHost = new CHostFrame;
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_app->m_pMainWnd = m_pHost;
        m_pHost->ShowWindow(SW_SHOW);
    }

    void TearDown() override
    {
        // The sheet is null in a test that never called Open. Otherwise it is destroyed before the
        // frame, which is its parent and host.
        if (m_pSheet != nullptr)
            m_pSheet->DestroyWindow();
        m_pHost->DestroyWindow();
        m_app.reset();
    }

    // Call this once in a test: m_pSheet holds a single sheet, and that is the one TearDown
    // destroys.
    CGridCtrl& Open()
    {
        m_pSheet = new CPropSht("Main", m_pHost, kMonitorTab);
        EXPECT_TRUE(m_pSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, 1000, 700, SWP_NOZORDER));
        auto* grid = dynamic_cast<CPageGrid*>(m_pSheet->m_monitorPage.GetGrid());
        EXPECT_NE(grid, nullptr);
        return grid->Grid();
    }

    // Starts editing the cell as F2 does and answers the editor's window.
    static QLineEdit* EditCell(CGridCtrl& grid, int row, int column)
    {
        grid.SetCurCell(row, column, 0, 0, 0);
        CGridCellObject* cell = grid.GetCell(row, column);
        if (cell == nullptr)
            return nullptr;
        cell->OnKeyDown(VK_F2, 1, 0);
        // The grid can have hidden line edits among its children, so only a visible one counts as
        // the open editor. Null means that the cell opened none.
        for (QLineEdit* editor : grid.GetWidget()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    // Ends the edit, so that the next EditCell does not find this editor still visible. A cell of
    // another kind is left alone.
    static void Commit(CGridCtrl& grid, int row, int column)
    {
        if (auto* cell = dynamic_cast<CEditCell*>(grid.GetCell(row, column)))
            cell->EndEdit();
    }

    // Grid row n shows monitor n, so the tests use one number for both.
    CMonitor& Monitor(LONG n) { return *m_pHost->document.tables.document.monitors->GetAt(n); }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    CPropSht* m_pSheet = nullptr;
};

TEST_F(MonitorPageTest, TheEditorsTakeAsManyCharactersAsTheirColumnsHold)
{
    CGridCtrl& grid = Open();
    EXPECT_EQ(grid.m_nMaxRows, 9);
    EXPECT_FALSE(m_pHost->document.tables.sizes.InitWidths(1)) << "the default widths were laid out once";
    EXPECT_TRUE(grid.IsColumnHidden(kMonitorIconColumn)) << "the document was not opened through automation";

    struct Limit {
        int column;
        int length;
    };
    // The lengths follow the document's limits: 9999 has 4 digits, the title limit is 12
    // characters, and 99 has 2 digits.
    for (const Limit& c :
         {Limit{kMonitorNumberColumn, 4}, Limit{kMonitorTitleColumn, 12}, Limit{kMonitorCameraColumn, 2}}) {
        QLineEdit* editor = EditCell(grid, 2, c.column);
        ASSERT_NE(editor, nullptr) << c.column;
        EXPECT_EQ(editor->maxLength(), c.length) << c.column;
        Commit(grid, 2, c.column);
    }

    QLineEdit* number = EditCell(grid, 3, kMonitorNumberColumn);
    ASSERT_NE(number, nullptr);
    number->setText("1234");
    // setText clears Qt's modified flag, which typing would have set, so it is set by hand for the
    // commit to see a changed text.
    number->setModified(true);
    Commit(grid, 3, kMonitorNumberColumn);
    EXPECT_EQ(Monitor(3).GetLogicalNumber(), 1234);
    EXPECT_EQ(m_pHost->status, "Monitor Number modified successfully 1234");
}

TEST_F(MonitorPageTest, AnUnconfiguredOutputOpensItsTitleAndCameraDisabled)
{
    CGridCtrl& grid = Open();
    // A logical number of -1 marks an output without a number. It is set after Open, so the grid
    // must look at the monitor when the edit starts.
    Monitor(4).SetLogicalNumber(-1);
    for (int column : {kMonitorTitleColumn, kMonitorCameraColumn}) {
        m_pHost->status.clear();
        QLineEdit* editor = EditCell(grid, 4, column);
        ASSERT_NE(editor, nullptr) << column;
        // The editor still opens but takes no input, and the status text gives the reason.
        EXPECT_FALSE(editor->isEnabled()) << column;
        EXPECT_EQ(m_pHost->status, "A valid logical monitor number must be entered before this selection can be made");
        Commit(grid, 4, column);
    }
}

TEST_F(MonitorPageTest, TheListsOfferTheirColumnsValues)
{
    CGridCtrl& grid = Open();
    struct Items {
        int column;
        std::vector<std::string> items;
    };
    // The X list runs from 1 to the limit of 24, so item n stands for position n + 1.
    std::vector<std::string> positions;
    for (int n = 1; n <= 24; ++n)
        positions.push_back(std::to_string(n));
    const Items cases[] = {
        {kMonitorXColumn, positions},
        {kMonitorBrightnessColumn, {"Brightest ", "Bright ", "Dark", "Darkest"}},
        {kMonitorDisplayColumn, {"Title/Status", "Time/Date", "All", "None"}},
        {kMonitorStatusColumn, {"Status", "Title"}},
    };
    for (const Items& c : cases) {
        grid.SetCurCell(2, c.column, 0, 0, 0);
        auto* cell = dynamic_cast<CDropDownListCell*>(grid.GetCell(2, c.column));
        ASSERT_NE(cell, nullptr) << c.column;
        cell->BeginEdit(TRUE);
        CGridInPlaceList* list = cell->GetList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), int(c.items.size())) << c.column;
        for (int i = 0; i < list->GetCount(); ++i)
            EXPECT_EQ(list->GetItemText(i), c.items[size_t(i)].c_str()) << c.column;
        // Item 23 of the X list stores position 24. Item 1 stores brightness 2, since brightness
        // counts from 1, then "Time/Date", which turns the date on and the titles off, and
        // "Title", which turns the status display off.
        cell->StoreItem(c.column == kMonitorXColumn ? 23 : 1);
    }
    EXPECT_EQ(Monitor(2).GetOverlayXPosition(), 24);
    EXPECT_EQ(Monitor(2).GetOverlayBrightness(), 2);
    EXPECT_TRUE(Monitor(2).GetOverlayEnableDate());
    EXPECT_FALSE(Monitor(2).GetOverlayEnableTitles());
    EXPECT_FALSE(Monitor(2).GetOverlayDisplayStatus());
}

TEST_F(MonitorPageTest, TheIconColumnShowsForADocumentOpenedThroughAutomation)
{
    // Set before Open, because the page decides on the icon column while it is built.
    m_pHost->embedded = TRUE;
    CGridCtrl& grid = Open();
    EXPECT_FALSE(grid.IsColumnHidden(kMonitorIconColumn));
}

TEST_F(MonitorPageTest, AnUploadOnTheModel6900RefreshesTheAlarmPagesMonitorLists)
{
    Open();
    // The model changes while the page is open, so UploadTable must read it at the time of the
    // call. The ordinary model must ask for no refresh and the 6900 for exactly one.
    for (const SHORT model : {SHORT(1), kModel6900}) {
        m_pHost->refreshes = 0;
        m_pHost->document.tables.document.systemModel = model;
        m_pSheet->m_monitorPage.UploadTable();
        EXPECT_EQ(m_pHost->refreshes, model == kModel6900 ? 1 : 0) << model;
    }
}

class CTitleDialogGrid : public editors_test::CTestedGrid<CMonGrid> {
public:
    using CTestedGrid::CTestedGrid;

    std::vector<SHORT> shown;
    std::vector<SHORT> edited;

protected:
    // Stands in for the dialog: it keeps the characters offered, puts the prepared ones in their
    // place and returns TRUE, as if the user had accepted them.
    BOOL EditTitleCharacters(std::vector<SHORT>& chars) override
    {
        shown = chars;
        chars = edited;
        return TRUE;
    }
};

POINT MiddleOf(CGridCtrl& grid, int row, int column)
{
    const CGridDC dc = grid.MakeGridDC();
    const RECT rect = grid.GetCellRect(row, column, &dc);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TEST_F(MonitorPageTest, ARightClickOnATitleEditsItsCharactersAsAnUndoableEdit)
{
    CEditorTables& tables = m_pHost->document.tables;
    editors_test::CStatusHost host;
    CTitleDialogGrid grid(tables, host);
    ASSERT_TRUE(grid.Create(m_pHost, 1300, RECT{0, 0, 1200, 500}));
    Monitor(2).SetText("Desk");
    // Twelve entries fill the title length exactly. The value 500 does not fit in one byte, so it
    // survives only if the title is kept as wide characters.
    grid.edited = std::vector<SHORT>(12, SHORT(' '));
    grid.edited[0] = 500;
    const POINT title = MiddleOf(grid, 2, kMonitorTitleColumn);
    grid.RightButtonDown(0, title.x, title.y);
    // The four letters of "Desk" are padded with spaces to the full 12, so the dialog is offered
    // the whole title field.
    std::vector<SHORT> desk(12, SHORT(' '));
    desk[0] = 'D';
    desk[1] = 'e';
    desk[2] = 's';
    desk[3] = 'k';
    EXPECT_EQ(grid.shown, desk);
    std::vector<SHORT> chars(12);
    Monitor(2).GetWideChars(chars);
    EXPECT_EQ(chars, grid.edited);
    // One undo must bring back the complete old title, padding included.
    grid.OnEditUndo();
    Monitor(2).GetWideChars(chars);
    EXPECT_EQ(chars, desk);

    // An output without a number takes no title.
    Monitor(3).SetLogicalNumber(-1);
    // Emptied first, so that an empty list afterwards proves the dialog was not opened for this
    // output.
    grid.shown.clear();
    const POINT spare = MiddleOf(grid, 3, kMonitorTitleColumn);
    grid.RightButtonDown(0, spare.x, spare.y);
    EXPECT_TRUE(grid.shown.empty());
    EXPECT_EQ(host.status, "A valid logical monitor number must be entered before this selection can be made");
    // The grid is a local object, so its window is destroyed before the object goes out of scope
    // and before TearDown destroys the parent frame.
    grid.DestroyWindow();
}

}  // namespace

}  // namespace corvane::corv
