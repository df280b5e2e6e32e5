// The configuration view's command enabling: every command it answers, off line and on line,
// with a transfer running and without.
#include "corv/core/tests/dialogs/OnLineFixture.h"

#include "corv/tables/Script.h"

#include "shared/CameraDispids.h"

#include "platform/mfc/CmdUI.h"
#include "platform/ui/Clipboard.h"

namespace corvane::corv {

namespace {

using namespace online_test;

// Stands in for a menu item: it is sent through the view's command routing and keeps the answer
// for the test to read.
class CCommandState : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        enabled = on != FALSE;
    }

    // Starts as true, so a command whose handler never calls Enable counts as enabled.
    bool enabled = true;
};

enum Rule {
    NotBusy,        // enabled unless a transfer runs
    Always,         // enabled whatever the view does
    OnLineNotBusy,  // on line and no transfer
    Never,          // needs a grid, the status display, help or a running client, none of which is there
    OnLine,         // on line, busy or not
};

// Ties a command to the rule it must follow in all four combinations of line and transfer state.
struct CommandRule {
    UINT id;
    Rule rule;
};

// Where commands form a range, such as the recent files, two of its ids stand for the whole. A
// command added to the view needs a row here to be covered.
const CommandRule kCommands[] = {
    {ID_FILE_NEW, NotBusy},
    {ID_FILE_OPEN, NotBusy},
    {ID_FILE_SAVE, NotBusy},
    {ID_FILE_SAVE_AS, NotBusy},
    {ID_FILE_PRINT_SETUP, NotBusy},
    {ID_FILE_PRINT, NotBusy},
    {ID_FILE_PRINT_PREVIEW, NotBusy},
    {ID_FILE_MRU_FIRST, NotBusy},
    {ID_FILE_MRU_LAST, NotBusy},
    {57650, NotBusy},
    {57651, NotBusy},
    {ID_APP_ABOUT, NotBusy},
    // The program has no help to show yet.
    {ID_HELP_INDEX, Never},
    {ID_CONTEXT_HELP, Never},
    {ID_OLE_INSERT_NEW, NotBusy},
    {ID_COMMUNICATION_SETUP, NotBusy},
    {ID_AUTO_SET_VIDEO_LOSS, NotBusy},
    {ID_AUTO_SET_DATE_TIME, NotBusy},
    {ID_DIAGNOSE_ALARM, NotBusy},
    {ID_FILE_USER_PROFILE, NotBusy},
    {ID_BROADCAST, NotBusy},
    {ID_LOG_TO_FILE_OPTIONS, NotBusy},
    {AFX_IDM_FIRST_MDICHILD, NotBusy},
    {AFX_IDM_FIRST_MDICHILD + 9, NotBusy},
    {ID_AUTO_START_DISPLAY, NotBusy},
    {ID_AUTO_START_LOG_TO_FILE, NotBusy},
    {ID_FILE_CLOSE, Always},
    {ID_HAND_OFF_SETTINGS, Always},
    {ID_STATUS_DISPLAY, OnLineNotBusy},
    {ID_LOG_TO_FILE, OnLineNotBusy},
    {ID_SHUTDOWN_STATUS, Never},
    // The camera page's grid comes first: its current cell can be copied and all of it selected.
    {ID_EDIT_COPY, NotBusy},
    {ID_EDIT_CUT, Never},
    {ID_EDIT_CLEAR, Never},
    {ID_EDIT_PASTE, Never},
    {ID_EDIT_SELECT_ALL, NotBusy},
    {ID_EDIT_UNDO, Never},
    {ID_TRACKER_LAUNCH, Always},
    {ID_TRACKER_SHUT_DOWN, Never},
    {ID_TRACKER_SET_VISIBLE, Never},
    {ID_TRACKER_SET_INVISIBLE, Never},
    {ID_HAND_OFF_LAUNCH, OnLine},
    {ID_HAND_OFF_SHUTDOWN, Never},
    {ID_HAND_OFF_SET_VISIBLE, Never},
    {ID_HAND_OFF_SET_INVISIBLE, Never},
};

// Works out the expected state from the rule alone, without asking the view. On line with a
// transfer running, OnLineNotBusy gives false while OnLine still gives true.
bool Expected(Rule rule, bool onLine, bool busy)
{
    switch (rule) {
    case NotBusy:
        return !busy;
    case Always:
        return true;
    case OnLineNotBusy:
        return onLine && !busy;
    case OnLine:
        return onLine;
    case Never:
        return false;
    }
    // Reached only by a value outside the enumeration; each of the five rules returns in the
    // switch.
    return false;
}

// TRUE asks DoUpdate to disable a command for which there is no handler. Without it such a command
// would keep the initial true and pass for enabled.
bool EnabledIn(CView& view, UINT id)
{
    CCommandState item;
    item.m_nID = id;
    item.DoUpdate(&view, TRUE);
    return item.enabled;
}

TEST_F(GoOnLineTest, EveryViewCommandFollowsTheLineAndTheTransfers)
{
    UseModel(1);
    m_pDocument->GetOnLineSetup().SetComPort(1);
    auto* view = dynamic_cast<CCorvView*>(m_pFrame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Off line comes first, because the document goes on line once and stays so for the second
    // pass.
    for (const bool onLine : {false, true}) {
        if (onLine)
            GoOnLineWith(S_OK);
        ASSERT_EQ(m_pDocument->IsOnLine() != FALSE, onLine);
        for (const bool busy : {false, true}) {
            if (busy)
                view->BeginBusy();
            for (const CommandRule& command : kCommands)
                EXPECT_EQ(EnabledIn(*view, command.id), Expected(command.rule, onLine, busy))
                    << "command " << command.id << (onLine ? " on line" : " off line") << (busy ? " busy" : "");
            // Balances BeginBusy, so that the next pass starts without a transfer.
            if (busy)
                view->EndBusy();
        }
    }
}

// The busy state is counted: after two BeginBusy calls the first EndBusy leaves one open and the
// sheet disabled, and only the second enables it again.
TEST_F(GoOnLineTest, TheMainSheetStandsInTheViewAndIsDisabledUntilTheLastTransferEnds)
{
    UseModel(1);
    auto* view = dynamic_cast<CCorvView*>(m_pFrame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->CreateMainSheet();
    CPropSht* sheet = view->GetSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetPageCount(), kSheetTabCount);
    EXPECT_TRUE(sheet->IsWindowEnabled());

    view->BeginBusy();
    view->BeginBusy();
    EXPECT_FALSE(view->GetSheet()->IsWindowEnabled());
    view->EndBusy();
    EXPECT_FALSE(view->GetSheet()->IsWindowEnabled());
    // A rebuild while busy comes up disabled too.
    view->CreateMainSheet();
    // The sheet is asked for anew each time, since a pointer taken before the rebuild may no
    // longer be the view's sheet.
    EXPECT_FALSE(view->GetSheet()->IsWindowEnabled());
    view->EndBusy();
    EXPECT_TRUE(view->GetSheet()->IsWindowEnabled());

    view->BeginBusy();
    view->BeginBusy();
    // Ends both open transfers at once, where EndBusy would have to be called twice.
    view->ResetBusy();
    EXPECT_FALSE(view->IsBusy());
    EXPECT_TRUE(view->GetSheet()->IsWindowEnabled());
}

TEST_F(GoOnLineTest, AJumpRebuildsTheSheetOnThePageAndARebuildKeepsTheTabShown)
{
    UseModel(1);
    auto* view = dynamic_cast<CCorvView*>(m_pFrame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    // No sheet is asked for beforehand; the jump itself has to provide one with the monitor page
    // in front.
    ASSERT_TRUE(view->JumpToTable(kMonitorTab, 1));
    ASSERT_NE(view->GetSheet(), nullptr);
    EXPECT_EQ(view->GetSheet()->GetActiveIndex(), kMonitorTab);
    EXPECT_EQ(view->GetCurrentGridPage(), &view->GetSheet()->m_monitorPage);

    // Moves to another tab than the one jumped to, so that a rebuild returning to the jump's
    // target would be noticed.
    ASSERT_TRUE(view->GetSheet()->SetActivePage(&view->GetSheet()->m_keyboardPage));
    m_pDocument->UpdateAllViews(nullptr);
    // The keyboard page's index, which the update must keep.
    EXPECT_EQ(view->GetSheet()->GetActiveIndex(), 7);
}

TEST_F(GoOnLineTest, VideoLossAutoSetAsksTheSwitcherOnlyOnLine)
{
    UseModel(1);
    m_pDocument->GetOnLineSetup().SetComPort(1);
    // Counts without removing anything, so the calls have to be cleared between two measurements.
    const auto configureCalls = [this] {
        size_t count = 0;
        for (const RecordedCall& call : m_server.dispatcher.calls)
            count += call.dispid == CamerasDispid::ConfigureVideoLossResponse ? 1 : 0;
        return count;
    };
    m_pFrame->SendMessage(WM_COMMAND, ID_AUTO_SET_VIDEO_LOSS);
    EXPECT_EQ(configureCalls(), 0u);

    GoOnLineWith(S_OK);
    // Leaves only the calls of the command that follows, whatever going on line has recorded.
    m_server.dispatcher.calls.clear();
    m_pFrame->SendMessage(WM_COMMAND, ID_AUTO_SET_VIDEO_LOSS);
    EXPECT_EQ(configureCalls(), 1u);
    EXPECT_TRUE(Shown().empty());
}

// The script page holds an edit control and no grid, so the edit commands have to reach it by
// another way than on the table pages.
TEST_F(GoOnLineTest, TheCommandScriptPageTakesTheEditCommandsAndShowsAnUploadedScript)
{
    UseModel(1);
    auto* view = dynamic_cast<CCorvView*>(m_pFrame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->JumpToTable(kCommandScriptTab, 1));
    CExQSLPge& page = view->GetSheet()->m_commandScriptPage;
    EXPECT_EQ(view->GetCurrentGridPage(), nullptr);
    EXPECT_EQ(view->GetPageIndex(), kCommandScriptTab);
    page.SetDlgItemText(IDC_SCRIPT_EDIT, "CAM 1\r\nMON 2");
    // An empty selection at the start of the text: there is nothing to copy, but still something
    // to select.
    page.SendDlgItemMessage(IDC_SCRIPT_EDIT, EM_SETSEL, 0, 0);
    EXPECT_FALSE(EnabledIn(*view, ID_EDIT_COPY));
    EXPECT_TRUE(EnabledIn(*view, ID_EDIT_SELECT_ALL));

    view->OnEditCommand(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(EnabledIn(*view, ID_EDIT_COPY));
    view->OnEditCommand(ID_EDIT_COPY);
    CString copied;
    ASSERT_TRUE(GetClipboardText(copied));
    // The text went in with a carriage return and line feed and is expected back with the line
    // feed alone.
    EXPECT_STREQ(copied.GetString(), "CAM 1\nMON 2");
    // A running transfer disables Copy even though the text is still selected.
    view->BeginBusy();
    EXPECT_FALSE(EnabledIn(*view, ID_EDIT_COPY));
    view->EndBusy();

    // An upload's end brings the page forward again with the switcher's text.
    m_pDocument->GetScript()->SetScriptData("SEQ 9 RUN");
    // The page reference taken at the start is read again below, so this call must bring the page
    // forward within the same sheet and not build a new one.
    view->ReactivateCommandScriptPage();
    CString shown;
    page.GetDlgItemText(IDC_SCRIPT_EDIT, shown);
    EXPECT_STREQ(shown.GetString(), "SEQ 9 RUN");
}

// Model 0 stands for no model chosen; creating the sheet must then report failure.
TEST_F(GoOnLineTest, ADocumentWithoutAModelHasNoSheet)
{
    auto* view = dynamic_cast<CCorvView*>(m_pFrame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    m_pDocument->SetSystemModel(0);
    EXPECT_FALSE(view->CreateMainSheet());
}

}  // namespace

}  // namespace corvane::corv
