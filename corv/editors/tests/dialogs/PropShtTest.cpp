// The editors' main sheet: its eleven tabs in order with their captions, the pages' places,
// and how it fills the window it sits in.
#include "corv/editors/PropSht.h"
#include "corv/editors/tests/EditorHostStub.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace corvane::corv {

namespace {

// The tests open the main sheet in a frame window without a visible display and check its tabs,
// its layout and the commands of its pages. PropShtTest uses a plain frame; PropPageTest replaces
// it with a CHostFrame that records what pages report and whose fields decide whether the system
// is busy, on line or willing to pause. CTestSheet puts a CTestPage into the real sheet, and that
// page counts transfers instead of running them. Commands thus travel from the page through the
// sheet's own code to the host, where the tests read the result. Each test destroys its sheet
// before the frame goes down.
class CTestApp : public CWinApp {};

// The view's side as the pages see it.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    BOOL IsBusy() const override { return busy; }
    BOOL IsOnLine() const override { return onLine; }
    SHORT GetSystemModel() const override { return model; }
    // Counts the request before answering, so a refused pause shows up in suspends too. A test can
    // therefore tell "not asked" (0) from "asked and refused".
    BOOL SuspendStatusApplication() override
    {
        ++suspends;
        return agreeToPause;
    }
    void SaveTable(CCorvaneTable*) override { ++saves; }
    void SetNormalAlarmRefresh() override { refreshed = true; }
    void SetCurrentGridPage(CPropPage* page) override { current = page; }
    void SetPageIndex(SHORT index) override { pageIndex = index; }
    void NotePageLeft() override { pageLeft = true; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    void SheetDestroyed(CPropSht*) override { ++sheetsGone; }
    SHORT GetParameterSubPage() const override { return parameterSubPage; }
    void SetParameterSubPage(SHORT index) override { parameterSubPage = index; }
    void SetRowToShow(LONG row) override { rowToShow = row; }
    void ResumeStatusApplication() override { ++resumes; }

    BOOL busy = FALSE;
    BOOL onLine = FALSE;
    SHORT model = 1;
    BOOL agreeToPause = TRUE;
    int suspends = 0;
    int resumes = 0;
    int saves = 0;
    bool refreshed = false;
    CPropPage* current = nullptr;
    SHORT pageIndex = -1;
    bool pageLeft = false;
    std::string status;
    int sheetsGone = 0;
    SHORT parameterSubPage = 0;
    LONG rowToShow = 0;
};

// A table page of the test template, which counts its transfers.
class CTestPage final : public CPropPage {
public:
    CTestPage() : CPropPage(900) {}
    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override
    {
        // Has to hold as many ids as GetButtonCount returns, since the index is used unchecked: 0
        // to 4 are valid.
        const int ids[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
        return ids[index];
    }
    int GetGridPlaceholderId() override { return 1023; }
    UINT GetColumnHelpId(int column) override { return 0xFA00 + static_cast<UINT>(column); }
    UINT GetDialogId() override { return 900; }
    // The page runs without a grid, so the tests cover the buttons and the traffic with the host
    // alone.
    std::unique_ptr<CEditorGrid> CreateGrid() override { return nullptr; }
    // A fixed number that the host should receive through SetPageIndex when this page is shown.
    int GetSheetIndex() override { return 7; }
    CCorvaneTable* GetTable() override { return nullptr; }
    void DownloadTable() override
    {
        ++downloads;
        StartTransfer();
    }
    void UploadTable() override
    {
        ++uploads;
        StartTransfer();
    }

    int downloads = 0;
    int uploads = 0;
    // Whether a transfer starts, which makes the host busy until its end.
    bool startsTransfer = false;

private:
    // Marks the host busy, as a running transfer would; nothing here ends it. The cast holds
    // because NewSheet gives the sheet a CHostFrame as its parent.
    void StartTransfer()
    {
        if (startsTransfer)
            static_cast<CHostFrame*>(GetHost())->busy = TRUE;
    }
};

// The main sheet with the test page in the place of the first tab.
class CTestSheet : public CPropSht {
public:
    explicit CTestSheet(CWnd* parent) : CPropSht("Main", parent, 0)
    {
        RemovePage(0);
        // The page gets its host before it is added and made active, because its commands and the
        // reports on showing it go through that pointer.
        page.SetHost(GetHost());
        AddPage(&page);
        SetActivePage(&page);
    }
    CTestPage page;
};

class PropShtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps a platform already set in the environment, so the tests can be
        // run on a real display. It must come before EnsureUiApplication, as Qt picks its platform
        // when the application object is created.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        // Held by a raw pointer and not deleted in TearDown: as usual for a CFrameWnd, the object
        // goes away with its window.
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->LoadFrame(1));
        m_app->m_pMainWnd = m_pFrame;
    }

    void TearDown() override
    {
        // The frame's window is destroyed while the application object still exists, since that
        // object refers to it as its main window.
        m_pFrame->DestroyWindow();
        m_app.reset();
    }

    std::unique_ptr<CTestApp> m_app;
    CFrameWnd* m_pFrame = nullptr;
};

TEST_F(PropShtTest, ElevenTabsInOrderWithTheirPagesCaptions)
{
    auto* sheet = new CPropSht("Main", m_pFrame, 3);
    const char* const captions[] = {"Camera",     "Monitor",  "Alarm",     "User",           "Sequence",      "Lockout",
                                    "Time Event", "Keyboard", "Parameter", "Command Script", "Duocom Actions"};
    ASSERT_EQ(sheet->GetPageCount(), kSheetTabCount);
    for (int tab = 0; tab < kSheetTabCount; ++tab) {
        CPropPage* page = sheet->GetTabPage(tab);
        // The Command Script tab holds a page of another kind, so GetTabPage gives null for it and
        // the page is compared through GetPage instead.
        if (tab == kCommandScriptTab) {
            EXPECT_EQ(page, nullptr);
            EXPECT_EQ(sheet->GetPage(tab), &sheet->m_commandScriptPage);
            continue;
        }
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetSheetIndex(), tab);
    }
    // The audio group page is held but has no tab.
    EXPECT_EQ(sheet->GetPageIndex(&sheet->m_audioGroupPage), -1);
    // The tabs use the indexes 0 to 10, so 11 is the first number that cannot be mistaken for a
    // tab.
    EXPECT_EQ(sheet->m_audioGroupPage.GetSheetIndex(), 11);

    ASSERT_TRUE(sheet->Create(m_pFrame, WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(sheet->GetActiveIndex(), 3);
    for (int tab = 0; tab < kSheetTabCount; ++tab)
        EXPECT_STREQ(sheet->GetPage(tab)->GetCaption().GetString(), captions[tab]) << tab;
    // The sheet deletes itself with its window.
    sheet->DestroyWindow();
}

TEST_F(PropShtTest, TheTabControlAndPageFollowTheSheetsSize)
{
    m_pFrame->ShowWindow(SW_SHOW);
    auto* sheet = new CPropSht("Main", m_pFrame, 0);
    ASSERT_TRUE(sheet->Create(m_pFrame, WS_CHILD | WS_VISIBLE));
    // The expected sizes follow from 800 by 600: the tab control is 10 smaller both ways, 790 by
    // 590, and the page is 14 narrower and 29 lower than that, 776 by 561.
    ASSERT_TRUE(SetWindowPos(sheet->m_hWnd, nullptr, 0, 0, 800, 600, SWP_NOZORDER));
    RECT tabs{};
    RECT page{};
    ASSERT_TRUE(GetClientRect(sheet->GetTabControl()->m_hWnd, &tabs));
    ASSERT_TRUE(GetClientRect(sheet->GetActivePage()->m_hWnd, &page));
    EXPECT_EQ(tabs.right, 790);
    EXPECT_EQ(tabs.bottom, 590);
    EXPECT_EQ(page.right, 776);
    EXPECT_EQ(page.bottom, 561);
    sheet->DestroyWindow();
}

class PropPageTest : public PropShtTest {
protected:
    // Takes the place of the base SetUp without calling it, as the frame must be a CHostFrame.
    // m_pFrame points to the same object, so the inherited TearDown destroys it.
    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pHost = new CHostFrame;
        m_pFrame = m_pHost;
        ASSERT_TRUE(m_pFrame->LoadFrame(1));
        m_app->m_pMainWnd = m_pFrame;
        m_pFrame->ShowWindow(SW_SHOW);
    }

    // Creating the sheet already shows the test page, so host fields that matter at opening, such
    // as busy and model, must be set before this call. EXPECT is used since ASSERT cannot return
    // from a function with a result.
    CTestSheet* NewSheet()
    {
        auto* sheet = new CTestSheet(m_pHost);
        EXPECT_TRUE(sheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        return sheet;
    }

    BOOL Enabled(CPropPage& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }

    CHostFrame* m_pHost = nullptr;
};

TEST_F(PropPageTest, ThePageShownBecomesTheViewsCurrentOne)
{
    CTestSheet* sheet = NewSheet();
    EXPECT_EQ(m_pHost->current, &sheet->page);
    EXPECT_EQ(m_pHost->pageIndex, 7);
    ASSERT_TRUE(sheet->SetActivePage(&sheet->m_monitorPage));
    EXPECT_TRUE(m_pHost->pageLeft);
    EXPECT_EQ(m_pHost->status, "For Help, press F1");
    EXPECT_EQ(m_pHost->pageIndex, 1);
    sheet->DestroyWindow();
    EXPECT_EQ(m_pHost->sheetsGone, 1);
}

TEST_F(PropPageTest, ButtonsAreDisabledWhileBusyAndAutoSetStaysOffOnTheModel6900)
{
    m_pHost->busy = TRUE;
    m_pHost->model = kModel6900;
    CTestSheet* sheet = NewSheet();
    CTestPage& page = sheet->page;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Enabled(page, page.GetButtonId(i))) << i;
    // The host still reports busy, so this shows that EnablePages switches the buttons by its
    // argument and not by the host's state.
    sheet->EnablePages(TRUE);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Enabled(page, page.GetButtonId(i))) << i;
    EXPECT_FALSE(Enabled(page, IDC_PAGE_AUTO_SET));
    // The result is the number of buttons handled, the five that GetButtonCount announces; the
    // auto set button is not among them.
    EXPECT_EQ(page.EnableControls(FALSE), 5);
    sheet->DestroyWindow();
}

TEST_F(PropPageTest, TransfersNeedTheLineAndTheOperatorsConsentToThePause)
{
    CTestSheet* sheet = NewSheet();
    CTestPage& page = sheet->page;
    // Calls the command handler directly and not through the button, so whether the button is
    // enabled plays no part.
    const auto press = [&page](int id) { page.OnControlCommand(static_cast<UINT>(id)); };

    press(IDC_PAGE_DOWNLOAD);
    press(IDC_PAGE_UPLOAD);
    EXPECT_EQ(m_pHost->status, "Transfer can not be performed - system is not On-Line");
    // The line is checked first: off line, the host is not even asked to pause.
    EXPECT_EQ(m_pHost->suspends, 0);

    m_pHost->onLine = TRUE;
    m_pHost->agreeToPause = FALSE;
    press(IDC_PAGE_DOWNLOAD);
    EXPECT_EQ(page.downloads, 0);

    m_pHost->agreeToPause = TRUE;
    press(IDC_PAGE_DOWNLOAD);
    press(IDC_PAGE_UPLOAD);
    EXPECT_EQ(page.downloads, 1);
    EXPECT_EQ(page.uploads, 1);
    EXPECT_FALSE(m_pHost->refreshed);
    // Both uploads reach the page, but the alarm refresh is requested only after the one on this
    // model; the upload before it ran with model 1.
    m_pHost->model = kModel6900;
    press(IDC_PAGE_UPLOAD);
    EXPECT_TRUE(m_pHost->refreshed);

    press(IDC_PAGE_SAVE);
    EXPECT_EQ(m_pHost->saves, 1);
    sheet->DestroyWindow();
}

// One command with the number of resumes it should cause. A transfer that starts makes the host
// busy and the pause lasts, giving 0; without one the pause ends within the command, giving 1.
struct PauseCase {
    const char* name;
    int button;
    bool startsTransfer;
    int resumes;
};

class PagePauseTest : public PropPageTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PagePauseTest, APauseEndsAtOnceWhenTheCommandStartedNoTransfer)
{
    const PauseCase& c = GetParam();
    m_pHost->onLine = TRUE;
    CTestSheet* sheet = NewSheet();
    sheet->page.startsTransfer = c.startsTransfer;
    sheet->page.OnControlCommand(static_cast<UINT>(c.button));
    EXPECT_EQ(m_pHost->suspends, 1);
    EXPECT_EQ(m_pHost->resumes, c.resumes);
    sheet->DestroyWindow();
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Commands, PagePauseTest,
                         ::testing::Values(PauseCase{"DownloadStartsNone", IDC_PAGE_DOWNLOAD, false, 1},
                                           PauseCase{"UploadStartsNone", IDC_PAGE_UPLOAD, false, 1},
                                           PauseCase{"DownloadStartsOne", IDC_PAGE_DOWNLOAD, true, 0},
                                           PauseCase{"UploadStartsOne", IDC_PAGE_UPLOAD, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropPageTest, TheButtonsLineUpBelowTheGridWithCaptionsThatFit)
{
    CTestSheet* sheet = NewSheet();
    CTestPage& page = sheet->page;
    ASSERT_TRUE(SetWindowPos(page.m_hWnd, nullptr, 0, 0, 425, 300, SWP_NOMOVE | SWP_NOZORDER));
    RECT first{};
    RECT second{};
    ASSERT_TRUE(GetWindowRect(page.GetDlgItem(IDC_PAGE_SAVE)->m_hWnd, &first));
    ASSERT_TRUE(GetWindowRect(page.GetDlgItem(IDC_PAGE_PRINT)->m_hWnd, &second));
    // Buttons 66 wide at steps of 77 leave gaps of 11. Five of them span 4 * 77 + 66 = 374, which
    // fits into the page's width of 425.
    EXPECT_EQ(first.right - first.left, 66);
    EXPECT_EQ(second.left - first.left, 77);
    CString caption;
    page.GetDlgItem(IDC_PAGE_DOWNLOAD)->GetWindowText(caption);
    EXPECT_FALSE(caption.IsEmpty());
    EXPECT_LE(caption.GetLength(), 8);
    sheet->DestroyWindow();
}

}  // namespace

}  // namespace corvane::corv
