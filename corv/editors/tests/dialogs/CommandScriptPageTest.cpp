// The command script page: what the edit writes into the script's buffer (line ends, the
// table's length), what it shows when it comes forward, Enter, its buttons, the view's Edit
// commands, and where its controls go.
#include "corv/core/model/tests/ModelFixture.h"
#include "corv/editors/EditorDocument.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/res/resource.h"
#include "corv/editors/tests/EditorHostStub.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Script.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace corvane::corv {

namespace {

// Follows text from the command script page's edit control into the script's byte buffer, and
// checks the page's buttons, Edit commands and helper functions. Most tests open the sheet with
// ShowPage, act on the page as a user or the view would, then compare Buffer with the zero-padded
// text from Held. The host frame records what the page tells it, while message boxes take queued
// answers and beeps are only recorded, so no test waits for a user. The layout, caption and help
// tests at the end call plain functions and need no window.
constexpr LONG kLimit = 24;

class CTestApp : public CWinApp {};

// The document as the page sees it: its configuration with a script of kLimit bytes.
class CScriptDocument : public CEditorDocument {
public:
    // The limit is in place before the script is built on the same configuration. At 24 bytes it
    // is small enough to reach in a test: "CAM 1\r\nMON 2" is 12 bytes, so two copies fill it
    // exactly.
    CScriptDocument()
    {
        configuration.capacity = new CCapacity(&configuration);
        configuration.capacity->SetQSLScriptDataLengthLimit(kLimit);
        configuration.script = new CScript(&configuration);
    }
    ~CScriptDocument()
    {
        // Released in the reverse order of construction, and through InternalRelease rather than
        // delete.
        configuration.script->InternalRelease();
        configuration.capacity->InternalRelease();
    }

    CConfigurationDocument& GetConfiguration() override { return configuration; }
    // These return references, so there is no null to hand back; throwing makes a page that calls
    // one fail the test.
    COnLineSetup& GetOnLineSetup() override { throw std::logic_error("not used"); }
    CBackUpController& GetBackUpController() override { throw std::logic_error("not used"); }
    CGridSize& GetGridSize() override { throw std::logic_error("not used"); }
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

    model_test::CTestDocument configuration;
    std::vector<CString> hosts;
};

// The view's side as the page sees it.
class CHostFrame : public CFrameWnd, public CEditorHostStub {
public:
    CEditorDocument* GetEditorDocument() override { return &document; }
    BOOL IsBusy() const override { return busy; }
    BOOL IsOnLine() const override { return onLine; }
    SHORT GetSystemModel() const override { return 2; }
    // Counts the question and answers no, so a transfer goes no further than this point. The count
    // tells a transfer refused earlier from one that got as far as asking.
    BOOL SuspendStatusApplication() override
    {
        ++suspends;
        return FALSE;
    }
    // Keeps just the pointer, which is enough to show which table the page asked to have saved.
    void SaveTable(CCorvaneTable* table) override { saved = table; }
    void SetCurrentGridPage(CPropPage* page) override { current = page; }
    void SetPageIndex(SHORT index) override { pageIndex = index; }
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    void SetRowToShow(LONG row) override { rowToShow = row; }

    CScriptDocument document;
    BOOL busy = FALSE;
    BOOL onLine = FALSE;
    int suspends = 0;
    CCorvaneTable* saved = nullptr;
    // The grid page the view was last given, none before.
    std::optional<CPropPage*> current;
    // Starts at -1, which is no tab's index, so a page that never reports itself is noticed.
    SHORT pageIndex = -1;
    std::string status;
    // Starts at 0 so that the 1 written when the page is left can be told from no call at all.
    LONG rowToShow = 0;
};

// Here one frame is both the application's main window and the sheet's host. Its document exists
// from SetUp on, so a test can fill the script before it shows the page.
class CommandScriptPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before the application object is created, since Qt chooses its platform then;
        // a value already in the environment is kept.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }

    void SetUp() override
    {
        m_app = std::make_unique<CTestApp>();
        m_pHost = new CHostFrame;
        ASSERT_TRUE(m_pHost->LoadFrame(1));
        m_app->m_pMainWnd = m_pHost;
        m_pHost->ShowWindow(SW_SHOW);
        RecordBeeps(TRUE);
    }

    void TearDown() override
    {
        if (m_pSheet != nullptr)
            m_pSheet->DestroyWindow();
        // Beeps and message boxes are kept outside the fixture, so whatever a test did not take is
        // emptied here and cannot be counted in the next one.
        RecordBeeps(FALSE);
        TakeRecordedBeeps();
        TakeShownMessageBoxes();
        m_pHost->DestroyWindow();
        m_app.reset();
    }

    // The main sheet over the host, showing the script page.
    CExQSLPge& ShowPage()
    {
        m_pSheet = new CPropSht("Main", m_pHost, kCommandScriptTab);
        EXPECT_TRUE(m_pSheet->Create(m_pHost, WS_CHILD | WS_VISIBLE));
        // The page is a member of the sheet, so this reference is good only while the sheet
        // exists.
        return m_pSheet->m_commandScriptPage;
    }
    CScript& Script() { return *m_pHost->document.configuration.script; }
    // Copies the whole buffer by its bounds, so zero bytes are kept and leftovers behind the text
    // would show up in a comparison.
    std::string Buffer()
    {
        const std::span<BYTE> bytes = Script().GetBuffer();
        return std::string(bytes.begin(), bytes.end());
    }
    // Pads the text with zeros to the table's length: "SEQ 4 RUN" becomes 9 characters and 15
    // zeros. The text must not be longer than kLimit, because the count is unsigned and would
    // wrap.
    static std::string Held(const std::string& text) { return text + std::string(kLimit - text.size(), '\0'); }
    static std::string EditText(CExQSLPge& page)
    {
        CString text;
        page.GetDlgItemText(IDC_SCRIPT_EDIT, text);
        return text.GetString();
    }
    // The Qt widget behind the control, needed for focus and for key events sent by QTest.
    static QWidget* Edit(CExQSLPge& page) { return page.GetDlgItem(IDC_SCRIPT_EDIT)->GetWidget(); }

    std::unique_ptr<CTestApp> m_app;
    CHostFrame* m_pHost = nullptr;
    CPropSht* m_pSheet = nullptr;
};

TEST_F(CommandScriptPageTest, WhatTheEditHoldsIsTheScriptsBufferWithCarriageReturnLineFeedLineEnds)
{
    CExQSLPge& page = ShowPage();
    struct Case {
        const char* typed;
        const char* stored;
    };
    // A lone line feed gains a carriage return, so the 12 typed characters of the third case take
    // 14 bytes, while the pair in the second case is not doubled. The empty text follows longer
    // ones and so also shows that the old bytes are zeroed.
    const Case cases[] = {
        {"SEQ 4 RUN", "SEQ 4 RUN"},
        {"CAM 1\r\nMON 2", "CAM 1\r\nMON 2"},
        {"CAM 1\nMON 2\n", "CAM 1\r\nMON 2\r\n"},
        {"", ""},
        // A text that fills the table has no zero byte after it.
        {"123456789012345678901234", "123456789012345678901234"},
    };
    for (const Case& c : cases) {
        page.SetDlgItemText(IDC_SCRIPT_EDIT, c.typed);
        EXPECT_EQ(Buffer(), Held(c.stored)) << c.typed;
        EXPECT_TRUE(Script().IsModified());
        EXPECT_TRUE(m_pHost->document.configuration.modified);
    }
}

TEST_F(CommandScriptPageTest, TextBeyondTheTablesLengthIsRefusedWithAMessageAndTheScriptStays)
{
    CExQSLPge& page = ShowPage();
    page.SetDlgItemText(IDC_SCRIPT_EDIT, "CAM 1\r\nMON 2\r\n");
    QApplication::clipboard()->setText("SEQ 14 RUN FORWARD NOW");
    // The box opens inside the paste, so its answer has to be queued beforehand. The 14 bytes
    // already held and the 22 pasted would make 36, over the limit of 24.
    QueueMessageBoxAnswer(IDOK);
    page.DoEdit(CEditorGrid::Edit::Paste);
    EXPECT_EQ(EditText(page), "CAM 1\r\nMON 2\r\n");
    EXPECT_EQ(Buffer(), Held("CAM 1\r\nMON 2\r\n"));
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].text.GetString(),
                 "The Command Script can hold no more than 24 characters. The text was not changed.");
    EXPECT_EQ(TakeRecordedBeeps().size(), 1u);

    // What still fits goes in.
    page.SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_SETSEL, 14, 14);
    // The caret is at 14, the end of the text, because each line counts 5 characters and 2 for its
    // line end. Five more make 19, which fits.
    QApplication::clipboard()->setText("SEQ 4");
    page.DoEdit(CEditorGrid::Edit::Paste);
    EXPECT_EQ(Buffer(), Held("CAM 1\r\nMON 2\r\nSEQ 4"));
}

TEST_F(CommandScriptPageTest, ComingForwardShowsTheScriptWithoutChangingItAndLeavingResetsTheRow)
{
    Script().SetScriptData("CAM 1\r\nMON 2");
    // Both marks are cleared after the script is filled, so one found later can only come from
    // showing the page.
    Script().SetModified(FALSE);
    m_pHost->document.configuration.modified = FALSE;
    CExQSLPge& page = ShowPage();
    EXPECT_EQ(EditText(page), "CAM 1\r\nMON 2");
    EXPECT_FALSE(Script().IsModified());
    EXPECT_FALSE(m_pHost->document.configuration.modified);
    // A null page was reported, which differs from nothing being reported: the optional would then
    // be empty. This page has no grid to offer the view.
    EXPECT_EQ(m_pHost->current, std::optional<CPropPage*>(nullptr));
    EXPECT_EQ(m_pHost->pageIndex, kCommandScriptTab);

    // An upload changes the buffer; the page shows it when it is brought forward again.
    Script().SetScriptData("SEQ 9 RUN");
    // Called directly because the page is already the active one; it reads the buffer into the
    // edit again.
    page.OnSetActive();
    EXPECT_EQ(EditText(page), "SEQ 9 RUN");

    ASSERT_TRUE(m_pSheet->SetActivePage(kCameraTab));
    EXPECT_EQ(m_pHost->rowToShow, 1);
}

// Return goes to the edit's widget as a key event with the caret after the fifth character. It
// must end up as a carriage return and line feed in the buffer, and must not reach the sheet as a
// command to close.
TEST_F(CommandScriptPageTest, EnterOnThePageStartsANewLineAndClosesNothing)
{
    CExQSLPge& page = ShowPage();
    page.SetDlgItemText(IDC_SCRIPT_EDIT, "CAM 1");
    page.SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_SETSEL, 5, 5);
    Edit(page)->setFocus();
    QTest::keyClick(Edit(page), Qt::Key_Return);
    QTest::keyClicks(Edit(page), "MON 2");
    EXPECT_EQ(Buffer(), Held("CAM 1\r\nMON 2"));
    EXPECT_NE(m_pSheet->m_hWnd, nullptr);
    EXPECT_TRUE(page.GetWidget()->isVisible());
}

TEST_F(CommandScriptPageTest, TheButtonsSavePrintAndTransferOnlyWhenTheyMay)
{
    CExQSLPge& page = ShowPage();
    // Hands the command straight to the page, so the page's own checks are tested and not whether
    // the button is enabled.
    const auto press = [&page](int id) { page.OnControlCommand(static_cast<UINT>(id)); };

    press(IDC_SCRIPT_SAVE);
    EXPECT_EQ(m_pHost->saved, &Script());

    // Nothing has been typed, so printing stops at the message about an empty script.
    QueueMessageBoxAnswer(IDOK);
    press(IDC_SCRIPT_PRINT);
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].text.GetString(), "Command Script is empty!");
    EXPECT_EQ(TakeRecordedBeeps().size(), 1u);

    press(IDC_SCRIPT_DOWNLOAD);
    press(IDC_SCRIPT_UPLOAD);
    EXPECT_EQ(m_pHost->status, "Transfer can not be performed - system is not On-Line");
    EXPECT_EQ(TakeRecordedBeeps().size(), 2u);
    // Still zero: the on-line check comes before the question about pausing. The two beeps above
    // are one for each refused transfer.
    EXPECT_EQ(m_pHost->suspends, 0);
    // On line, the operator is asked to pause the status application first; he declines.
    m_pHost->onLine = TRUE;
    press(IDC_SCRIPT_DOWNLOAD);
    press(IDC_SCRIPT_UPLOAD);
    EXPECT_EQ(m_pHost->suspends, 2);

    const int buttons[] = {IDC_SCRIPT_SAVE, IDC_SCRIPT_PRINT, IDC_SCRIPT_DOWNLOAD, IDC_SCRIPT_UPLOAD, IDC_SCRIPT_HELP};
    m_pSheet->EnablePages(FALSE);
    for (int id : buttons)
        EXPECT_FALSE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
    // Only the buttons follow EnablePages; the text can still be edited while they are disabled.
    EXPECT_TRUE(page.GetDlgItem(IDC_SCRIPT_EDIT)->IsWindowEnabled());
    m_pSheet->EnablePages(TRUE);
    for (int id : buttons)
        EXPECT_TRUE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
}

TEST_F(CommandScriptPageTest, TheButtonsStartDisabledWhileATransferRuns)
{
    // Set before the page is created, because the test is about the state in which the buttons
    // first appear.
    m_pHost->busy = TRUE;
    CExQSLPge& page = ShowPage();
    EXPECT_FALSE(page.GetDlgItem(IDC_SCRIPT_DOWNLOAD)->IsWindowEnabled());
}

TEST_F(CommandScriptPageTest, TheViewsEditCommandsWorkOnTheEdit)
{
    CExQSLPge& page = ShowPage();
    page.SetDlgItemText(IDC_SCRIPT_EDIT, "CAM 1\r\nMON 2");
    page.SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_SETSEL, 0, 0);
    EXPECT_FALSE(page.CanEdit(CEditorGrid::Edit::Copy));
    // Filling the edit through SetDlgItemText leaves nothing to undo; only the later edits do.
    EXPECT_FALSE(page.CanEdit(CEditorGrid::Edit::Undo));
    EXPECT_TRUE(page.CanEdit(CEditorGrid::Edit::SelectAll));

    page.DoEdit(CEditorGrid::Edit::SelectAll);
    EXPECT_TRUE(page.CanEdit(CEditorGrid::Edit::Copy));
    page.DoEdit(CEditorGrid::Edit::Copy);
    // The clipboard text has bare line feeds, while the buffer holds pairs; pasting it back below
    // restores the carriage returns.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "CAM 1\nMON 2");
    page.DoEdit(CEditorGrid::Edit::Cut);
    EXPECT_EQ(Buffer(), Held(""));
    EXPECT_TRUE(page.CanEdit(CEditorGrid::Edit::Paste));
    page.DoEdit(CEditorGrid::Edit::Paste);
    // The second paste brings the text to 12 + 12 = 24 bytes, exactly the limit, so it is accepted
    // without a message. The undo further down takes back this paste alone.
    page.DoEdit(CEditorGrid::Edit::Paste);
    EXPECT_EQ(Buffer(), Held("CAM 1\r\nMON 2CAM 1\r\nMON 2"));
    EXPECT_TRUE(page.CanEdit(CEditorGrid::Edit::Undo));
    page.DoEdit(CEditorGrid::Edit::Undo);
    EXPECT_EQ(Buffer(), Held("CAM 1\r\nMON 2"));

    // Positions 5 to 7 cover the carriage return and line feed, so clearing them joins the two
    // lines into 10 characters.
    page.SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_SETSEL, 5, 7);
    page.DoEdit(CEditorGrid::Edit::Clear);
    EXPECT_EQ(Buffer(), Held("CAM 1MON 2"));
}

TEST(CommandScriptPageLayoutTest, TheEditFillsThePageAboveOneRowOfButtons)
{
    struct Case {
        int cx;
        int cy;
        SheetPlacement edit;
        int buttonCx;
        int secondX;
        int buttonY;
    };
    // The margins are 10 at the sides and 11 above, between and below. At 800 by 600 the edit is
    // 800 - 20 = 780 wide and 600 - 33 - 23 = 544 high, and the buttons start at 11 + 544 + 11 =
    // 566. A sixth of 780 is 130, so the width is held at 75; at 320 it is 300 / 6 = 50, and the
    // second button starts at 10 + 50 + 10 = 70.
    const Case cases[] = {
        // Wide: the buttons stay 75 wide, a fifth of that apart.
        {800, 600, {10, 11, 780, 544}, 75, 100, 566},
        // Narrow: a sixth of the edit's width.
        {320, 240, {10, 11, 300, 184}, 50, 70, 206},
        // Too small for anything: nothing goes negative.
        {10, 10, {10, 11, 0, 0}, 0, 10, 11},
    };
    for (const Case& c : cases) {
        // The 23 is the height of the button row, which the layout takes off the edit's height.
        const ScriptPageLayout layout = ScriptPageLayoutFor(c.cx, c.cy, 23);
        EXPECT_EQ(layout.edit, c.edit) << c.cx;
        EXPECT_EQ(layout.buttonCx, c.buttonCx) << c.cx;
        ASSERT_EQ(layout.buttons.size(), 5u);
        EXPECT_EQ(layout.buttons[1].x, c.secondX) << c.cx;
        EXPECT_EQ(layout.buttons[4].y, c.buttonY) << c.cx;
    }
}

TEST(CommandScriptPageLayoutTest, CaptionsAreCutToOneCharacterLessThanTheButtonHolds)
{
    struct Case {
        const char* caption;
        int buttonCx;
        const char* shown;
    };
    // With characters 6 wide, a button of 48 holds 8 and shows 7, and one of 30 holds 5 and shows
    // 4. A width of 5 holds none, and the result is an empty caption rather than a negative
    // length.
    const Case cases[] = {
        {"Download", 75, "Download"}, {"Download", 48, "Downloa"}, {"Print...", 30, "Prin"}, {"Save", 5, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(FitScriptButtonCaption(c.caption, c.buttonCx, 6).GetString(), c.shown) << c.buttonCx;
}

TEST(CommandScriptPageHelpTest, EachControlHasItsContextAndThePageItsOwn)
{
    // A button's context is 0x10000 plus a number, so the first one is 66542. The edit has a
    // separate value, and control 0 stands for the page itself.
    const std::pair<int, DWORD> cases[] = {
        {IDC_SCRIPT_SAVE, 0x10000 + 1006},
        {IDC_SCRIPT_PRINT, 0x10000 + 1008},
        {IDC_SCRIPT_DOWNLOAD, 0x10000 + 1000},
        {IDC_SCRIPT_UPLOAD, 0x10000 + 1002},
        {IDC_SCRIPT_HELP, 0x10000 + 1004},
        {IDC_SCRIPT_EDIT, 129594},
        {0, 131249},
    };
    for (const auto& [control, context] : cases)
        EXPECT_EQ(CExQSLPge::HelpContextFor(control), context) << control;
}

}  // namespace

}  // namespace corvane::corv
