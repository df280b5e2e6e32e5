// The main sheet's Lockout tab: its own sheet of the seven rights pages, opened on the page
// the view remembers, each page's grid over the document, the camera boxes as a key press
// reaches them, and a grid made anew when the capacity's limits changed while it was away.
#include "corv/editors/LckoutPge.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/tests/EditorHostStub.h"
#include "corv/editors/tests/TableEditorFixture.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/PageGrid.h"
#include "corv/gridkit/GridWindowClass.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace corvane::corv {

namespace {

using editors_test::CEditorTables;

// Adds nothing to the base class; it gives the test an application object whose main window can be
// set.
class CTestApp : public CWinApp {};

// Gives the pages real tables and grid sizes and answers the rest with neutral values, so no
// device or status application is needed.
class CTestEditorDocument : public CEditorDocument {
public:
    CConfigurationDocument& GetConfiguration() override { return tables.document; }
    // A reference has to name an object and there is none here, so a test that reaches this or the
    // next method stops at once.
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
    // Handed out by reference, so callers can change the flag and a test could read it back.
    BOOL& RefreshAlarmGroupPage() override { return refreshAlarmGroupPage; }
    BOOL& RefreshAlarmMonitorPage() override { return refreshAlarmMonitorPage; }
    void UpdateMonitorConfiguredFlags() override {}
    BOOL refreshAlarmGroupPage = FALSE;
    BOOL refreshAlarmMonitorPage = FALSE;

    CEditorTables tables{5};
    std::vector<CString> hosts;
};

// Window and editor host in one object. It records what the sheets report, namely the current grid
// page, the page index and the status text, for the tests to compare.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    SHORT GetSystemModel() const override { return 5; }
    void SetCurrentGridPage(CPropPage* page) override { current = page; }
    void SetPageIndex(SHORT index) override { pageIndex = index; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }

    CTestEditorDocument document;
    CPropPage* current = nullptr;
    // Starts at a value that is no page index, so a report of page 0 can be told from no report.
    SHORT pageIndex = -1;
    std::string status;
};

// The index of the Lockout tab in the main sheet, and also the page index the host is told while
// any of its inner pages is active.
constexpr UINT kLockoutTab = 5;

class LockoutPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
        // The window class must be registered before a page creates its grid.
        ASSERT_TRUE(RegisterGridWindowClass());
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        // Held by a plain pointer: TearDown ends the frame with DestroyWindow and does not delete
        // it.
        m_pHost = new CHostFrame;
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_app->m_pMainWnd = m_pHost;
        m_pHost->ShowWindow(SW_SHOW);
        // Leaves room for the 980 by 700 sheet that Open places inside.
        SetWindowPos(m_pHost->m_hWnd, nullptr, 0, 0, 1000, 720, SWP_NOZORDER);
    }

    void TearDown() override
    {
        // Null when a test has not opened a sheet. The sheet goes before the frame that is its
        // parent, and the application object, which points to the frame, goes last.
        if (m_pSheet != nullptr)
            m_pSheet->DestroyWindow();
        m_pHost->DestroyWindow();
        m_app.reset();
    }

    // Values that the sheet reads while opening, such as lockoutSubPage, must be set on the host
    // before this call.
    CPropSht& Open(UINT tab)
    {
        m_pSheet = new CPropSht("Main", m_pHost, tab);
        EXPECT_TRUE(m_pSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, 980, 700, SWP_NOZORDER));
        return *m_pSheet;
    }

    // Open must have run first, as m_pSheet is null until then.
    CLockSht& LockSheet()
    {
        CLockSht* sheet = m_pSheet->m_lockoutPage.GetLockSheet();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    // The kind is also the page's index in the sheet, which the first test checks. Ask again after
    // switching pages instead of keeping the reference, since a page may make its grid anew.
    CRightsGrid& GridOf(int kind)
    {
        auto* page = dynamic_cast<CRightsPage*>(LockSheet().GetPage(kind));
        EXPECT_NE(page, nullptr);
        CRightsGrid* grid = page != nullptr ? page->GetRightsGrid() : nullptr;
        EXPECT_NE(grid, nullptr);
        return *grid;
    }

    // The same tables the pages reach through the host's document, so a change made here is what
    // they read.
    CEditorTables& Tables() { return m_pHost->document.tables; }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    CPropSht* m_pSheet = nullptr;
};

TEST_F(LockoutPagesTest, TheLockoutTabOpensItsSheetOnTheRememberedPage)
{
    // Page 3 instead of 0, so that opening on the first page by default would fail.
    m_pHost->lockoutSubPage = 3;
    Open(kLockoutTab);
    CLockSht& sheet = LockSheet();
    const char* const captions[] = {"User Camera",     "User Remote",     "User Monitor",    "User Keyboard",
                                    "Keyboard Camera", "Keyboard Remote", "Keyboard Monitor"};
    ASSERT_EQ(sheet.GetPageCount(), 7);
    for (int index = 0; index < 7; ++index) {
        EXPECT_STREQ(sheet.GetPage(index)->GetCaption().GetString(), captions[index]) << index;
        auto* page = dynamic_cast<CRightsPage*>(sheet.GetPage(index));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetKind(), index);
        EXPECT_EQ(page->GetHost(), m_pHost) << index;
    }
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_EQ(m_pHost->current, &sheet.m_userKeyboardPage);
    // The host is told the main sheet's tab, 5, and not the inner page, 3.
    EXPECT_EQ(m_pHost->pageIndex, 5);

    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_keyboardRemotePage));
    // This 5 is the index of the keyboard remote page within the inner sheet; it merely equals the
    // tab's number checked below.
    EXPECT_EQ(m_pHost->lockoutSubPage, 5);
    EXPECT_EQ(m_pHost->current, &sheet.m_keyboardRemotePage);
    EXPECT_EQ(m_pHost->pageIndex, 5);

    // Away and back: the sheet's current page is the grid page again.
    ASSERT_TRUE(m_pSheet->SetActivePage(0));
    ASSERT_TRUE(m_pSheet->SetActivePage(kLockoutTab));
    // Activating the outer tab must report the inner sheet's page again, although the inner sheet
    // itself changed no page.
    EXPECT_EQ(m_pHost->current, &sheet.m_keyboardRemotePage);
    EXPECT_EQ(m_pHost->lockoutSubPage, 5);
}

TEST_F(LockoutPagesTest, EachPageShowsItsKindsDevicesAndTheButtonsFollowTheView)
{
    Open(kLockoutTab);
    CLockSht& sheet = LockSheet();
    struct Case {
        int kind;
        int rows;
        int columns;
    };
    // 8 cameras, 8 monitors, 8 keyboards, 6 users.
    const Case cases[] = {{0, 9, 7}, {1, 9, 7}, {2, 9, 7}, {3, 9, 7}, {4, 9, 9}, {5, 9, 9}, {6, 9, 9}};
    // Row 0 and column 0 are headings, so 8 devices need 9 rows; 6 users need 7 columns and 8
    // keyboards need 9.
    for (const Case& c : cases) {
        ASSERT_TRUE(sheet.SetActivePage(c.kind));
        CRightsGrid& grid = GridOf(c.kind);
        EXPECT_EQ(grid.m_nMaxRows, c.rows) << c.kind;
        EXPECT_EQ(grid.m_nMaxColumns, c.columns) << c.kind;
        // The seven kinds use the width entries 9 to 15, one for each grid; the answer must be
        // false once the page has been shown.
        EXPECT_FALSE(Tables().sizes.InitWidths(9 + c.kind)) << c.kind;
    }
    m_pSheet->EnablePages(FALSE);
    // The loop left this page active. Switching the main sheet's pages off and on must reach pages
    // inside the nested sheet too.
    EXPECT_FALSE(sheet.m_keyboardMonitorPage.GetDlgItem(IDC_PAGE_DOWNLOAD)->IsWindowEnabled());
    m_pSheet->EnablePages(TRUE);
    EXPECT_TRUE(sheet.m_keyboardMonitorPage.GetDlgItem(IDC_PAGE_DOWNLOAD)->IsWindowEnabled());
}

TEST_F(LockoutPagesTest, TheSpaceBarTicksABoxAndACameraThatCannotBeLockedRefuses)
{
    CConfigurationDocument& document = Tables().document;
    // Set before the sheet opens, so the grid is built with camera 2 as a trunk.
    document.GetCameras()->GetAt(2)->SetCameraType(static_cast<SHORT>(CameraInstallation::Trunk));
    m_pHost->lockoutSubPage = 0;
    Open(kLockoutTab);
    CRightsGrid& grid = GridOf(0);
    // Row 2 is the trunk camera and row 3 an ordinary one; both get the same key press in the same
    // column.
    for (int row : {2, 3}) {
        grid.SetCurCell(row, 4, 0, 0, 0);
        CGridCellObject* cell = grid.GetCell(row, 4);
        ASSERT_NE(dynamic_cast<CCamDependentCheckBox*>(cell), nullptr);
        // Sent straight to the cell, so the test does not depend on keyboard focus.
        cell->OnChar(VK_SPACE, 1, 0);
    }
    // Column 4 stands for bit 3, because column 0 holds the labels and column 1 is bit 0.
    EXPECT_EQ(document.GetCameras()->GetAt(2)->GetLockedUsersSet().GetBit(3), 0);
    EXPECT_NE(document.GetCameras()->GetAt(3)->GetLockedUsersSet().GetBit(3), 0);
    CString label;
    grid.OnGetFixedCellText(2, 0, label);
    EXPECT_EQ(label, "Trunk 2");
    // Takes back the tick on camera 3, the one press that changed anything.
    grid.OnEditUndo();
    EXPECT_EQ(document.GetCameras()->GetAt(3)->GetLockedUsersSet().GetBit(3), 0);
}

TEST_F(LockoutPagesTest, APageShownAgainTakesTheCapacitysNewLimitsAndMonitors)
{
    m_pHost->lockoutSubPage = 2;
    Open(kLockoutTab);
    CLockSht& sheet = LockSheet();
    CConfigurationDocument& document = Tables().document;
    // Six users and the heading column, before the limits change.
    EXPECT_EQ(GridOf(2).m_nMaxColumns, 7);

    // An upload of another table brings other limits and a monitor that is not there.
    document.GetCapacity()->SetValue(CapacityIndex::UserLimit, 4);
    document.GetCapacity()->SetValue(CapacityIndex::MonitorLimit, 6);
    document.GetMonitors()->GetAt(4)->SetLogicalNumber(kUnconfigured);
    // The limits change while page 2 is still shown. Leaving it and coming back is what makes the
    // page compare them with its grid.
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(sheet.SetActivePage(2));
    CRightsGrid& grid = GridOf(2);
    // The new limit of 4 users gives 5 columns, and 6 monitors give 7 rows.
    EXPECT_EQ(grid.m_nMaxColumns, 5);
    EXPECT_EQ(grid.m_nMaxRows, 7);
    // The unconfigured monitor keeps its row, which still counts in the 7 above, but the row is
    // hidden. Row 5 shows that its neighbour is not affected.
    EXPECT_TRUE(grid.IsRowHidden(4));
    EXPECT_FALSE(grid.IsRowHidden(5));
}

}  // namespace

}  // namespace corvane::corv
