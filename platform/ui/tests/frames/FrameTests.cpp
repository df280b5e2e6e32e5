// Documents, views and frames of an MDI program: templates, titles, closing, command routing,
// menus and the recent-file list.
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CommandIds.h"
#include "platform/mfc/OleLock.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/tests/frames/SheetApp.h"
#include "platform/ui/tests/frames/data/resource.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a program with one MDI template and a loaded main frame for each test, and drives it
// mostly by sending WM_COMMAND to the frame, as a menu would. What happened is read back from
// windows, documents and the shared logs of handled commands, message boxes and file dialogs.
// SetUp and TearDown empty those logs, so a test sees only what it caused itself.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        // The log outlives a single test, so entries of the test before would otherwise count in
        // this one.
        HandledCommands().clear();
        m_app = std::make_unique<CSheetApp>();
        m_app->AddDocTemplate(new CMultiDocTemplate(IDR_SHEETTYPE, RUNTIME_CLASS(CSheetDoc),
                                                    RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CSheetView)));
        m_pFrame = new CMDIFrameWnd;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        // TearDown goes by this pointer to tell whether the frame is still there, so it is set
        // once the frame has loaded.
        m_app->m_pMainWnd = m_pFrame;
    }

    void TearDown() override
    {
        // A test may have closed the main window itself. m_pMainWnd is then null and m_pFrame must
        // not be touched any more.
        if (m_app->m_pMainWnd)
            m_pFrame->DestroyWindow();
        m_app.reset();
        // The main window's end posts WM_QUIT, which no loop takes here.
        MSG left;
        // The empty loop takes everything off the queue. A WM_QUIT left there would be found by a
        // later test, such as the one that checks whether closing posted it.
        while (PeekMessage(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The returned lists are dropped on purpose: taking them empties the logs for the next
        // test.
        TakeShownMessageBoxes();
        TakeShownFileDialogs();
    }

    // SetUp adds a single template, so the first one is the one all documents of the fixture come
    // from.
    CDocTemplate& Template()
    {
        POSITION position = m_app->GetFirstDocTemplatePosition();
        return *m_app->GetNextDocTemplate(position);
    }

    // GetNextDoc is called for its side effect: it moves position on, and position becomes null
    // after the last document.
    int DocumentCount()
    {
        int count = 0;
        for (POSITION position = Template().GetFirstDocPosition(); position; Template().GetNextDoc(position))
            ++count;
        return count;
    }

    // Goes through the File New command, then asks the active child for its document, so the
    // result is null when no child is active. With an earlier child still open, a new document is
    // proved only by comparing it with the earlier one or by counting.
    CDocument* NewDocument()
    {
        m_pFrame->SendMessage(WM_COMMAND, ID_FILE_NEW);
        CMDIChildWnd* child = m_pFrame->MDIGetActive();
        return child ? child->GetActiveDocument() : nullptr;
    }

    QStringList MenuBarTitles() const
    {
        QStringList titles;
        for (QAction* action : static_cast<QMainWindow*>(m_pFrame->GetWidget())->menuBar()->actions())
            titles << action->text();
        return titles;
    }

    // Reads the title from the Qt widget rather than from the frame class, so it checks what the
    // window really shows.
    static CString Caption(CWnd* window)
    {
        return CString(window->GetWidget()->windowTitle().toLocal8Bit().constData());
    }

    std::filesystem::path WriteSheet(const char* name, const char* text)
    {
        CSheetDoc doc;
        // The document lives on the stack, so the framework must not delete it when it closes.
        doc.m_bAutoDelete = FALSE;
        doc.m_strText = text;
        const std::filesystem::path path = m_root.Path() / name;
        // Saving through the document itself gives the file the format that the same class reads
        // back on opening.
        EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
        return path;
    }

    // Declared before m_app, so the root is in place before the program is made and outlives it.
    ScopedCorvaneRoot m_root{"ui-frames"};
    std::unique_ptr<CSheetApp> m_app;
    // Ended with DestroyWindow and not with delete, so it is a plain pointer that dangles once the
    // window is gone.
    CMDIFrameWnd* m_pFrame = nullptr;
};

TEST_F(FrameTest, NewDocumentsGetNumberedTitlesInTheirOwnChildFrames)
{
    CDocument* first = NewDocument();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), "Sheet1");
    EXPECT_EQ(Caption(m_pFrame->MDIGetActive()), "Sheet1");
    EXPECT_EQ(Caption(m_pFrame), "Frame App - Sheet1");

    CDocument* second = NewDocument();
    ASSERT_NE(second, nullptr);
    // NewDocument() would return the first document again if the second command had made nothing.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetTitle(), "Sheet2");
    EXPECT_EQ(Caption(m_pFrame), "Frame App - Sheet2");
    EXPECT_EQ(DocumentCount(), 2);
}

TEST_F(FrameTest, SecondWindowOnADocumentNumbersBothFrames)
{
    CDocument* doc = NewDocument();
    CMDIChildWnd* firstChild = m_pFrame->MDIGetActive();
    m_pFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    CMDIChildWnd* secondChild = m_pFrame->MDIGetActive();
    ASSERT_NE(secondChild, firstChild);
    // The ":1" and ":2" appear while the document has more than one frame. The main window's
    // caption uses the bare document title.
    EXPECT_EQ(Caption(firstChild), "Sheet1:1");
    EXPECT_EQ(Caption(secondChild), "Sheet1:2");
    EXPECT_EQ(Caption(m_pFrame), "Frame App - Sheet1");

    // The first frame still shows the document, so closing the second one leaves it open, and the
    // remaining frame loses its number.
    secondChild->OnClose();
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(Caption(firstChild), "Sheet1");
    EXPECT_EQ(m_pFrame->MDIGetActive()->GetActiveDocument(), doc);
}

TEST_F(FrameTest, DocumentReachesEveryViewAndClosesEveryFrame)
{
    CDocument* doc = NewDocument();
    m_pFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    POSITION position = doc->GetFirstViewPosition();
    auto* first = static_cast<CSheetView*>(doc->GetNextView(position));
    auto* second = static_cast<CSheetView*>(doc->GetNextView(position));
    ASSERT_NE(second, nullptr);
    // A null position after two steps proves that the document has exactly two views.
    EXPECT_EQ(position, nullptr);
    // Each view is updated once as its own window opens; opening the second window must not update
    // the first view again.
    EXPECT_EQ(first->m_nUpdates, 1);
    EXPECT_EQ(second->m_nUpdates, 1);

    // The view passed in is the sender of the change and is left out, so the second view alone
    // goes from 1 to 2.
    doc->UpdateAllViews(first);
    EXPECT_EQ(first->m_nUpdates, 1);
    EXPECT_EQ(second->m_nUpdates, 2);

    // File Close ends the document with both its frames, unlike OnClose on one child, which ends
    // that frame alone while another remains. The result 1 says that the command was handled.
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_FILE_CLOSE), 1);
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_EQ(m_pFrame->MDIGetActive(), nullptr);
    EXPECT_EQ(Caption(m_pFrame), "Frame App");
}

// One way of closing a document's last frame: whether the document is modified, what the user
// answers and how many documents remain.
struct CloseCase {
    const char* name;
    BOOL modified;
    int answer;  // to "Save changes?", 0 when it must not be asked
    int documentsLeft;
};

class FrameCloseTest : public FrameTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FrameCloseTest, ClosingTheLastFrameClosesTheDocumentUnlessTheUserKeepsIt)
{
    const CloseCase& c = GetParam();
    CDocument* doc = NewDocument();
    doc->SetModifiedFlag(c.modified);
    // The answer must be queued before OnClose, because the question is asked and answered inside
    // that call.
    if (c.answer)
        QueueMessageBoxAnswer(c.answer);
    m_pFrame->MDIGetActive()->OnClose();
    EXPECT_EQ(DocumentCount(), c.documentsLeft);
    const auto asked = TakeShownMessageBoxes();
    // The answer also tells whether a question is due: 0 expects no box, any other value exactly
    // one. The assertion keeps asked[0] from being read out of an empty list.
    ASSERT_EQ(asked.size(), c.answer ? 1u : 0u);
    if (c.answer) {
        EXPECT_EQ(asked[0].text, "Save changes to Sheet1?");
        // The type also carries icon and default-button bits, so the buttons are masked out before
        // comparing.
        EXPECT_EQ(asked[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    }
}

const CloseCase kCloseCases[] = {
    {"Unmodified", FALSE, 0, 0},
    {"ModifiedNotSaved", TRUE, IDNO, 0},
    {"ModifiedCancelled", TRUE, IDCANCEL, 1},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Frames, FrameCloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One way of closing the main window and what should be left of the program afterwards.
struct MainCloseCase {
    const char* name;
    int answer;         // to "Save changes?" of the one modified document
    bool clientObject;  // a client still holds an object of the program
    bool frameStays;
    bool quitPosted;
};

class MainFrameCloseTest : public FrameTest, public ::testing::WithParamInterface<MainCloseCase> {};

TEST_P(MainFrameCloseTest, ClosingTheMainWindowEndsTheProgramUnlessKept)
{
    const MainCloseCase& c = GetParam();
    // Puts the frame on the screen, so that the visibility check below can tell a frame that was
    // kept from one that was hidden.
    m_pFrame->ActivateFrame();
    // Only the first document is modified, so one question is asked and one queued answer is
    // enough.
    NewDocument()->SetModifiedFlag();
    NewDocument();
    if (c.clientObject)
        AfxOleLockApp();
    QueueMessageBoxAnswer(c.answer);
    m_pFrame->OnClose();

    EXPECT_EQ(m_app->m_pMainWnd != nullptr, c.frameStays);
    // Cancelling keeps both documents, the unmodified one too: nothing is closed until the
    // question has been answered.
    EXPECT_EQ(DocumentCount(), c.answer == IDCANCEL ? 2 : 0);
    // The frame may be asked only when it still exists. After Cancel it stays visible, but when
    // kept for a client it is hidden, since the user did close it.
    if (c.frameStays) {
        EXPECT_EQ(m_pFrame->IsWindowVisible(), c.answer == IDCANCEL);
    }
    MSG quit{};
    // The range lets through WM_QUIT alone, and PM_REMOVE takes it off the queue. The return value
    // is compared with FALSE because quitPosted is a bool.
    EXPECT_EQ(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, c.quitPosted);
    if (c.clientObject) {
        // The order matters: in MFC, releasing the last lock of a program that is not under user
        // control closes it. With user control set first, the frame is left for TearDown to
        // destroy.
        AfxOleSetUserCtrl(TRUE);
        AfxOleUnlockApp();
    }
}

const MainCloseCase kMainCloseCases[] = {
    {"Cancelled", IDCANCEL, false, true, false},
    {"Closed", IDNO, false, false, true},
    {"KeptForClients", IDNO, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Frames, MainFrameCloseTest, ::testing::ValuesIn(kMainCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command id, who should run it and the result of WM_COMMAND, which is 1 when handled and 0 when
// not.
struct RouteCase {
    const char* name;
    UINT id;
    const char* handler;  // null: nobody runs
    LRESULT handled;
};

class CommandRouteTest : public FrameTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(CommandRouteTest, CommandsGoThroughViewDocumentAndApplication)
{
    const RouteCase& c = GetParam();
    NewDocument();
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, c.id), c.handled);
    // A command that nobody handled must leave no trace in the log. The early return also keeps a
    // null handler out of std::string.
    if (!c.handler) {
        EXPECT_TRUE(HandledCommands().empty());
        return;
    }
    // Exactly one entry proves that the route stops at the first handler. Entries read as handler,
    // colon and id, so the view's looks like "view:" followed by the number.
    ASSERT_EQ(HandledCommands().size(), 1u);
    EXPECT_EQ(HandledCommands()[0], std::string(c.handler) + ":" + std::to_string(c.id));
}

// The shared id must end at the view, which is asked before the document. The disabled one shows
// that a command's update handler is consulted before it runs, even when it is sent straight to
// the frame.
const RouteCase kRouteCases[] = {
    {"View", ID_VIEW_COMMAND, "view", 1},
    {"Document", ID_DOC_COMMAND, "doc", 1},
    {"Application", ID_APP_COMMAND, "app", 1},
    {"ViewBeforeDocument", ID_SHARED_COMMAND, "view", 1},
    {"DisabledByItsUpdate", ID_DISABLED_COMMAND, nullptr, 0},
    {"Unhandled", ID_UNHANDLED_COMMAND, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Frames, CommandRouteTest, ::testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command that throws is told to the user in a message box and the program goes on.
struct FailingCommandCase {
    const char* name;
    // A plain function pointer, which takes both the AfxThrow functions and lambdas without
    // captures.
    void (*thrower)();
    const char* told;  // null: nothing shown
};

class FailingCommandTest : public FrameTest, public ::testing::WithParamInterface<FailingCommandCase> {};

TEST_P(FailingCommandTest, IsToldAndTheFrameGoesOn)
{
    const FailingCommandCase& c = GetParam();
    // Chosen before the command is sent, so that the handler of ID_THROWING_COMMAND throws the
    // exception of this case.
    CommandThrow() = c.thrower;
    NewDocument();
    QueueMessageBoxAnswer(IDOK);
    // The exception must not leave SendMessage, and the command still counts as handled although
    // it failed.
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_THROWING_COMMAND), 1);
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    if (c.told) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_STREQ(shown[0].text, c.told);
        EXPECT_EQ(shown[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    } else {
        EXPECT_TRUE(shown.empty());
    }
    // An ordinary command sent to the same frame shows that routing still works after the failure.
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_COMMAND), 1);
}

// In MFC a user exception is thrown after the user has been told of the problem, so the last case
// expects no second box.
const FailingCommandCase kFailingCommandCases[] = {
    {"AutomationError", [] { AfxThrowOleDispatchException(0, "The status display did not answer."); },
     "The status display did not answer."},
    {"WithoutAText", [] { AfxThrowOleDispatchException(0, ""); }, "Command failed."},
    {"OutOfMemory", AfxThrowMemoryException, "Out of memory."},
    {"Unsupported", AfxThrowNotSupportedException, "An unsupported operation was attempted."},
    {"UserAlreadyTold", AfxThrowUserException, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Frames, FailingCommandTest, ::testing::ValuesIn(kFailingCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A key a window passes on to its frame runs the command of the frame's accelerator for it,
// else of the main window's, with the modifier keys down when it was passed.
struct PassedKeyCase {
    const char* name;
    UINT key;
    BOOL shift;
    const char* handler;  // null: no command ran
    UINT id;
};

class PassedKeyTest : public FrameTest, public ::testing::WithParamInterface<PassedKeyCase> {};

TEST_P(PassedKeyTest, RunsItsAcceleratorsCommand)
{
    const PassedKeyCase& c = GetParam();
    NewDocument();
    CMDIChildWnd* child = m_pFrame->MDIGetActive();
    {
        // The modifier keys hold only inside this block, while the message is delivered later by
        // processEvents. The case with Shift and F6 passes only if the modifiers are noted when
        // the key is posted, not when it is handled.
        const CKeyStateScope keys(c.shift, FALSE, FALSE);
        child->PostMessage(WM_KEYDOWN, c.key);
    }
    QCoreApplication::processEvents();
    if (!c.handler) {
        EXPECT_TRUE(HandledCommands().empty());
        return;
    }
    // Comparing the whole list also catches a command that ran twice, once for the child and once
    // for the main window.
    EXPECT_EQ(HandledCommands(), std::vector<std::string>{std::string(c.handler) + ":" + std::to_string(c.id)});
}

// F5 alone belongs to the child frame, and Shift+F6 to the main window. The same keys with the
// other Shift state match neither table, so nothing runs.
const PassedKeyCase kPassedKeyCases[] = {
    {"ChildFramesOwn", VK_F5, FALSE, "view", ID_VIEW_COMMAND},
    {"ModifiersMustMatch", VK_F5, TRUE, nullptr, 0},
    {"MainWindowsWhenTheChildHasNone", VK_F6, TRUE, "app", ID_APP_COMMAND},
    {"NoAccelerator", VK_F6, FALSE, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Frames, PassedKeyTest, ::testing::ValuesIn(kPassedKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, ApplicationCommandsWorkWithoutADocument)
{
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_APP_COMMAND), 1);
    // With no child frame there is no document to ask, so the command that works elsewhere comes
    // back as 0 and leaves nothing in the log.
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_DOC_COMMAND), 0);
    EXPECT_EQ(HandledCommands(), std::vector<std::string>{"app:" + std::to_string(ID_APP_COMMAND)});
}

TEST_F(FrameTest, MenuItemsFollowTheirUpdateHandlersAndTheActiveChildsMenu)
{
    // The main frame's own menu lacks the view's command; it comes with the menu of the document
    // type.
    EXPECT_EQ(m_pFrame->FindMenuItem(ID_VIEW_COMMAND), nullptr);
    NewDocument();
    CMDIChildWnd* child = m_pFrame->MDIGetActive();
    QAction* sheetMenu = child->FindMenuItem(ID_VIEW_COMMAND);
    ASSERT_NE(sheetMenu, nullptr);
    QMenu* popup = qobject_cast<QMenu*>(sheetMenu->parent());
    ASSERT_NE(popup, nullptr);
    // Emitting the signal runs the update handlers just as opening the menu would, without putting
    // a popup on the screen.
    emit popup->aboutToShow();
    EXPECT_TRUE(child->FindMenuItem(ID_VIEW_COMMAND)->isEnabled());
    EXPECT_TRUE(child->FindMenuItem(ID_APP_COMMAND)->isEnabled());
    EXPECT_FALSE(child->FindMenuItem(ID_DISABLED_COMMAND)->isEnabled());
    // An item whose command has no handler is disabled as well, not just one whose update handler
    // says so.
    EXPECT_FALSE(child->FindMenuItem(ID_UNHANDLED_COMMAND)->isEnabled());

    child->FindMenuItem(ID_DOC_COMMAND)->trigger();
    // Choosing an item does not run its command at once; it runs from the event loop, so the log
    // is complete only after this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(HandledCommands(), std::vector<std::string>{"doc:" + std::to_string(ID_DOC_COMMAND)});

    EXPECT_EQ(MenuBarTitles(), (QStringList{"&File", "&Sheet", "&Window"}));
    // When the last child closes, the menu bar goes back from the document type's menus to the
    // main frame's own.
    child->OnClose();
    EXPECT_EQ(MenuBarTitles(), QStringList{"&File"});
}

TEST_F(FrameTest, AMenuItemUnderTheMouseShowsItsPromptInTheStatusBar)
{
    NewDocument();
    QAction* item = m_pFrame->MDIGetActive()->FindMenuItem(ID_VIEW_COMMAND);
    ASSERT_NE(item, nullptr);
    auto* window = static_cast<QMainWindow*>(m_pFrame->GetWidget());
    // Set first, so that the prompt has to replace a message that is already showing.
    m_pFrame->SetMessageText("Corvane Online");
    // Sends the status tip event that Qt sends when the mouse rests on an item, so no mouse
    // movement is needed.
    item->showStatusText(window->menuBar());
    EXPECT_EQ(window->statusBar()->currentMessage(), "Run the view's command");
}

TEST_F(FrameTest, WhatAMenuCoveredIsPaintedBeforeItsCommandRuns)
{
    NewDocument();
    QWidget* window = m_pFrame->GetWidget();
    // A hidden window is not painted. Processing events here also gets the first paint over with
    // before the filter is installed.
    window->show();
    QCoreApplication::processEvents();
    // Notes the first paint among the commands handled.
    struct PaintNote final : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !noted) {
                noted = true;
                HandledCommands().push_back("paint");
            }
            // False lets the event go on to the window, which still paints itself as usual.
            return false;
        }
        bool noted = false;
    } note;
    window->installEventFilter(&note);
    // Paint and command go into the same log, so comparing the list checks their order as well as
    // their presence.
    HandledCommands().clear();
    m_pFrame->MDIGetActive()->FindMenuItem(ID_DOC_COMMAND)->trigger();
    QCoreApplication::processEvents();
    window->removeEventFilter(&note);
    EXPECT_EQ(HandledCommands(), (std::vector<std::string>{"paint", "doc:" + std::to_string(ID_DOC_COMMAND)}));
}

TEST_F(FrameTest, TheWindowMenuListsTheChildFramesAndBringsTheChosenOneForward)
{
    NewDocument();
    CMDIChildWnd* first = m_pFrame->MDIGetActive();
    NewDocument();
    CMDIChildWnd* second = m_pFrame->MDIGetActive();
    // The Window menu has no command id of its own, so it is found as the parent of one of its
    // items.
    QAction* cascade = second->FindMenuItem(ID_WINDOW_CASCADE);
    ASSERT_NE(cascade, nullptr);
    auto* windowMenu = qobject_cast<QMenu*>(cascade->parent());
    emit windowMenu->aboutToShow();
    QStringList listed;
    QAction* firstItem = nullptr;
    for (QAction* action : windowMenu->actions()) {
        // The entries for child frames are the checkable ones, which tells them from commands such
        // as Cascade.
        if (action->isVisible() && action->isCheckable()) {
            listed << action->text() + (action->isChecked() ? " (active)" : "");
            // Keeps the first match, the entry of Sheet1, and leaves it alone in later rounds.
            firstItem = firstItem ? firstItem : action;
        }
    }
    // An entry is made of its number, marked as the access key, and the child's caption; the check
    // mark shows the active child.
    EXPECT_EQ(listed, (QStringList{"&1 Sheet1", "&2 Sheet2 (active)"}));
    ASSERT_NE(firstItem, nullptr);
    EXPECT_EQ(firstItem->statusTip(), "Activate this window");
    firstItem->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pFrame->MDIGetActive(), first);

    first->OnClose();
    // Showing the menu again rebuilds the list: with Sheet1 gone, Sheet2 moves from number 2 to
    // number 1. The second child stays open, so windowMenu is still valid.
    emit qobject_cast<QMenu*>(second->FindMenuItem(ID_WINDOW_CASCADE)->parent())->aboutToShow();
    listed.clear();
    for (QAction* action : windowMenu->actions()) {
        if (action->isVisible() && action->isCheckable())
            listed << action->text();
    }
    EXPECT_EQ(listed, QStringList{"&1 Sheet2"});
}

TEST_F(FrameTest, TheViewMenuShowsAndHidesTheStatusBar)
{
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR), 0) << "no bar yet: not handled";
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(m_pFrame));
    // The check mark the View menu's item would show.
    const auto checked = [this] {
        struct CheckUI final : CCmdUI {
            // Stays -1 if no update handler sets a check mark, which tells that apart from an
            // unchecked item with 0.
            int check = -1;
            void SetCheck(int value) override { check = value; }
        } item;
        item.m_nID = ID_VIEW_STATUS_BAR;
        // Sends the item through the frame's own update routing, as an opening menu does; TRUE
        // disables it if nobody handles it.
        item.DoUpdate(m_pFrame, TRUE);
        return item.check;
    };
    EXPECT_EQ(checked(), 1);
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR), 1);
    // isHidden tells the bar's own state, whether or not the frame around it is on the screen.
    EXPECT_TRUE(bar.GetWidget()->isHidden());
    EXPECT_EQ(checked(), 0);
    m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(bar.GetWidget()->isHidden());
    // The bar is a local object, so its window is ended here, before the object goes and while the
    // frame still exists.
    bar.DestroyWindow();
}

TEST_F(FrameTest, OpeningAFileTwiceActivatesTheOpenDocument)
{
    const auto path = WriteSheet("first.sht", "hello");
    // The path is queued beforehand, so the file dialog answers at once instead of waiting for a
    // user.
    QueueFileDialogAnswer(path.c_str());
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    ASSERT_EQ(DocumentCount(), 1);
    auto* doc = static_cast<CSheetDoc*>(m_pFrame->MDIGetActive()->GetActiveDocument());
    EXPECT_EQ(doc->m_strText, "hello");
    EXPECT_EQ(doc->GetTitle(), "first.sht");
    const auto shown = TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].open);
    // Pairs of a description and a pattern split by bars, the document type's first; two bars end
    // the list.
    EXPECT_EQ(shown[0].filter, "Sheet Files (*.sht)|*.sht|All Files (*.*)|*.*||");

    // Makes another document active, so that the last check shows the first one being brought
    // forward. The count of 2 is this document and first.sht, with no second copy of the file.
    NewDocument();
    EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), doc);
    EXPECT_EQ(DocumentCount(), 2);
    EXPECT_EQ(m_pFrame->MDIGetActive()->GetActiveDocument(), doc);
}

TEST_F(FrameTest, RecentFilesAreKeptInTheRegistryNewestFirst)
{
    m_app->LoadStdProfileSettings(4);
    // The list holds four names. After the first five it is e, d, c, b, with a dropped; adding c
    // again moves it to the front without a duplicate, which gives c, e, d, b.
    for (const char* name : {"a.sht", "b.sht", "c.sht", "d.sht", "e.sht", "c.sht"})
        m_app->AddToRecentFileList((m_root.Path() / name).c_str());
    // Leaving the program writes the list to the registry, so this must come before the reader
    // loads it.
    m_app->ExitInstance();

    const char* expected[] = {"c.sht", "e.sht", "d.sht", "b.sht"};
    // A second program object starts with no list in memory, so what it shows can only come from
    // the registry.
    CSheetApp reader;
    reader.LoadStdProfileSettings(4);
    ASSERT_EQ(reader.m_pRecentFileList->GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*reader.m_pRecentFileList)[i], (m_root.Path() / expected[i]).c_str()) << i;

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\FrameTest\\Recent File List", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char value[300] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, "File1", nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(value), (m_root.Path() / "c.sht").string());
    // The query overwrites size with the length it found, so it is set back to the full buffer
    // before the next one.
    size = sizeof value;
    // Four files are kept, so there is no fifth value.
    EXPECT_EQ(RegQueryValueEx(key, "File5", nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(FrameTest, RecentFileThatFailsToOpenLeavesTheList)
{
    m_app->LoadStdProfileSettings(4);
    const auto kept = WriteSheet("kept.sht", "kept");
    const auto gone = m_root.Path() / "gone.sht";
    m_app->AddToRecentFileList(kept.c_str());
    // Added last and therefore first in the list, where ID_FILE_MRU_FILE1 finds it. The file was
    // never written, so opening it must fail.
    m_app->AddToRecentFileList(gone.c_str());

    QueueMessageBoxAnswer(IDOK);
    // The result is 1 although the file did not open: the command was handled, and the failure was
    // told in the box.
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1), 1);
    EXPECT_EQ(TakeShownMessageBoxes().size(), 1u);
    EXPECT_EQ(DocumentCount(), 0);
    // With the vanished file removed, the other one moves up from index 1 to 0 and leaves its old
    // place empty.
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], kept.c_str());
    EXPECT_TRUE((*m_app->m_pRecentFileList)[1].IsEmpty());

    // The same command id now stands for the file that exists, so this time a document opens.
    EXPECT_EQ(m_pFrame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1), 1);
    EXPECT_EQ(DocumentCount(), 1);
}

// Hidden items and separators are left out, so the result is what a user could read in the menu
// from top to bottom.
QStringList VisibleItemTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    }
    return texts;
}

TEST_F(FrameTest, FileMenuListsTheRecentFiles)
{
    m_app->LoadStdProfileSettings(4);
    m_app->AddToRecentFileList((m_root.Path() / "one.sht").c_str());
    // The menu resource holds one item with this id, marking the place where the recent files are
    // listed.
    QAction* placeholder = m_pFrame->FindMenuItem(ID_FILE_MRU_FILE1);
    ASSERT_NE(placeholder, nullptr);
    auto* fileMenu = qobject_cast<QMenu*>(placeholder->parent());
    ASSERT_NE(fileMenu, nullptr);
    emit fileMenu->aboutToShow();
    EXPECT_EQ(VisibleItemTexts(*fileMenu),
              (QStringList{"&New\tCtrl+N", "&Open...",
                           QString::fromLocal8Bit(("&1 " + (m_root.Path() / "one.sht").string()).c_str()), "E&xit"}));
}

TEST_F(FrameTest, FileMenuShownAgainRebuildsTheRecentFilesItHadShown)
{
    m_app->LoadStdProfileSettings(4);
    m_app->AddToRecentFileList((m_root.Path() / "one.sht").c_str());
    m_app->AddToRecentFileList((m_root.Path() / "two.sht").c_str());
    auto* fileMenu = qobject_cast<QMenu*>(m_pFrame->FindMenuItem(ID_FILE_MRU_FILE1)->parent());
    ASSERT_NE(fileMenu, nullptr);
    emit fileMenu->aboutToShow();
    // Removes two.sht, the newest, so one.sht has to move up to number 1 when the menu is shown
    // again.
    m_app->m_pRecentFileList->Remove(0);
    emit fileMenu->aboutToShow();
    // Shown twice after the change, since entries left over from the showing before would appear
    // here as doubles.
    emit fileMenu->aboutToShow();
    EXPECT_EQ(VisibleItemTexts(*fileMenu),
              (QStringList{"&New\tCtrl+N", "&Open...",
                           QString::fromLocal8Bit(("&1 " + (m_root.Path() / "one.sht").string()).c_str()), "E&xit"}));
}

// The File menu the way an operator uses it: shown from the menu bar, a recent file chosen,
// the command run once the menu has closed, then the menu shown again and again. Each
// failure ends in a message box and a changed recent-file list while the menu's items from
// the last showing are still about.
struct FailedCommandCase {
    // Says which File menu command fails and whether a document is open, which decides whose menu
    // is used.
    const char* name;
    bool withDocument;
    UINT command;  // chosen from the File menu
};

class FileMenuAfterAFailureTest : public FrameTest, public ::testing::WithParamInterface<FailedCommandCase> {
protected:
    QMenu* FileMenu()
    {
        // An active child puts its own menu in the menu bar, so its File menu is the one a user
        // would see. The cast gives both branches the same type.
        CFrameWnd* shown = m_pFrame->MDIGetActive() ? static_cast<CFrameWnd*>(m_pFrame->MDIGetActive()) : m_pFrame;
        return qobject_cast<QMenu*>(shown->FindMenuItem(ID_FILE_MRU_FILE1)->parent());
    }

    // Opens the menu, chooses the visible item of command (or none), closes the menu and lets
    // the chosen command run.
    void ShowFileMenuAndChoose(UINT command)
    {
        QMenu* menu = FileMenu();
        // popup() returns at once, unlike exec(), so the test can go on and choose an item while
        // the menu is open.
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        for (QAction* action : menu->actions()) {
            // Items are matched by the command id they carry, because the text of a recent file
            // changes with its path.
            if (action->isVisible() && action->property("corvaneCommand").toUInt() == command) {
                action->trigger();
                break;
            }
        }
        // trigger() does not close the menu as a click would, so it is hidden by hand. The events
        // processed next then run the command with the menu already closed.
        menu->hide();
        QCoreApplication::processEvents();
    }
};

TEST_P(FileMenuAfterAFailureTest, TheMenuShowsAgainWithTheListAsItIsNow)
{
    m_app->LoadStdProfileSettings(4);
    const auto kept = WriteSheet("kept.sht", "kept");
    m_app->AddToRecentFileList(kept.c_str());
    // Never written to disk, so choosing it fails. As the newest it stands first, ahead of
    // kept.sht.
    m_app->AddToRecentFileList((m_root.Path() / "gone.sht").c_str());
    if (GetParam().withDocument) {
        ASSERT_NE(NewDocument(), nullptr);
    }
    // Save As asks for a path before it writes. On Linux no ordinary file can be created directly
    // in /proc, so the saving fails whoever runs the test.
    if (GetParam().command == ID_FILE_SAVE_AS)
        QueueFileDialogAnswer("/proc/unwritable.sht");
    QueueMessageBoxAnswer(IDOK);

    ShowFileMenuAndChoose(GetParam().command);
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].caption, m_app->m_pszAppName);
    // No raw code in the message; the test folder's random name may hold "0x" itself.
    std::string text(shown[0].text);
    const std::string folder = m_root.Path().filename().string();
    // Searches from the start again after each removal. Every round shortens the text, so the loop
    // ends.
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder))
        text.erase(at, folder.size());
    EXPECT_EQ(text.find("0x"), std::string::npos) << shown[0].text;
    // Opens the menu twice more after the failure, so that the second showing has to replace the
    // items built by the first.
    ShowFileMenuAndChoose(0);
    ShowFileMenuAndChoose(0);

    QStringList recent;
    for (const QString& text : VisibleItemTexts(*FileMenu())) {
        // Recent files start with an ampersand and a digit, while fixed items such as "&New" have
        // a letter there.
        if (text.startsWith('&') && text.at(1).isDigit())
            recent << text;
    }
    const auto item = [](int number, const std::filesystem::path& path) {
        return QString::fromLocal8Bit(("&" + std::to_string(number) + " " + path.string()).c_str());
    };
    // A recent file that would not open has left the list, so kept.sht is number 1. A failed Save
    // As leaves the list alone: gone.sht stays 1 and kept.sht 2.
    const QStringList expected = GetParam().command == ID_FILE_MRU_FILE1
                                     ? QStringList{item(1, kept)}
                                     : QStringList{item(1, m_root.Path() / "gone.sht"), item(2, kept)};
    EXPECT_EQ(recent, expected);
}

INSTANTIATE_TEST_SUITE_P(Failures, FileMenuAfterAFailureTest,
                         ::testing::Values(FailedCommandCase{"VanishedRecentFile", false, ID_FILE_MRU_FILE1},
                                           FailedCommandCase{"VanishedRecentFileWithADocument", true,
                                                             ID_FILE_MRU_FILE1},
                                           FailedCommandCase{"SaveAsIntoAnUnwritableFolder", true, ID_FILE_SAVE_AS}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, ShellFileTypesNameTheDocumentTypeAndTheProgram)
{
    m_app->RegisterShellFileTypes(FALSE);
    const auto defaultOf = [](LPCTSTR keyPath) {
        char value[600] = {};
        LONG size = sizeof value;
        return RegQueryValue(HKEY_CLASSES_ROOT, keyPath, value, &size) == ERROR_SUCCESS ? std::string(value)
                                                                                        : std::string("<none>");
    };
    // The three values form a chain: the extension names the document type, the type has a
    // readable name, and its open command names the program.
    EXPECT_EQ(defaultOf(".sht"), "Sheet.Document");
    EXPECT_EQ(defaultOf("Sheet.Document"), "Sheet Document");
    const std::string command = defaultOf("Sheet.Document\\shell\\open\\command");
    // Just the end of the command is compared, since the folder of the test program differs
    // between builds. The quotes around %1 keep a path with spaces in one piece.
    EXPECT_NE(command.find("platform_ui_frames_tests \"%1\""), std::string::npos) << command;
}

TEST_F(FrameTest, NewChildFramesCascadeInsideTheMdiAreaWithRoomForTheirViews)
{
    // A fixed size makes the layout the same on each run; it takes effect once the events below
    // have been processed.
    m_pFrame->GetWidget()->resize(800, 600);
    m_pFrame->ActivateFrame();
    QCoreApplication::processEvents();
    const QRect area = m_pFrame->GetMdiArea()->viewport()->rect();
    // Makes sure that the area is big enough for the comparisons with half its size to mean
    // anything.
    ASSERT_GT(area.height(), 300);

    std::vector<QRect> placed;
    for (int i = 0; i < 2; ++i) {
        NewDocument();
        CMDIChildWnd* child = m_pFrame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        const QRect frame = child->GetSubWindow()->geometry();
        // The viewport's rectangle and the subwindow's geometry share the same coordinates, so
        // they can be compared directly.
        EXPECT_TRUE(area.contains(frame)) << i;
        // More than a title bar: the view gets at least half the area.
        const QWidget* view = child->GetActiveView()->GetWidget();
        EXPECT_GT(view->height(), area.height() / 2) << i;
        EXPECT_GT(view->width(), area.width() / 2) << i;
        placed.push_back(frame);
    }
    EXPECT_EQ(placed[1].size(), placed[0].size());
    // The second frame keeps the size of the first and lies further down and to the right, leaving
    // the first one's title bar in reach.
    EXPECT_GT(placed[1].top(), placed[0].top());
    EXPECT_GT(placed[1].left(), placed[0].left());
}

TEST_F(FrameTest, MessageTextShowsInTheMainWindowsStatusBarUntilTheNext)
{
    NewDocument();
    m_pFrame->SetMessageText("Downloading");
    auto* window = static_cast<QMainWindow*>(m_pFrame->GetWidget());
    // Looks for an existing bar with findChild, because QMainWindow::statusBar() would create one
    // if there were none.
    QStatusBar* bar = window->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentMessage(), "Downloading");
    m_pFrame->MDIGetActive()->SetMessageText("Child");
    EXPECT_EQ(bar->currentMessage(), "Downloading") << "a child frame has no bar of its own";
    m_pFrame->SetMessageText("Done");
    EXPECT_EQ(bar->currentMessage(), "Done");
}

TEST_F(FrameTest, EndingTheUiDestroysTheFramesLeftOpen)
{
    NewDocument();
    m_pFrame->ActivateFrame();
    CMDIChildWnd* child = m_pFrame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    // The handles are copied beforehand, because the frames and the view are gone after
    // EndUiApplication and their pointers must not be used.
    const HWND windows[] = {m_pFrame->m_hWnd, child->m_hWnd, child->GetActiveView()->m_hWnd};
    EndUiApplication();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    // The null pointer also tells TearDown that there is no frame left to destroy.
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    for (const HWND window : windows)
        EXPECT_EQ(CWnd::FromHandle(window), nullptr);
    // Brings the application back for TearDown and for the tests that follow in the same process.
    EnsureUiApplication();
}

TEST_F(FrameTest, PictureOfTheMainFrameWithOneChild)
{
    NewDocument();
    m_pFrame->ActivateFrame();
    const auto path = m_root.Path() / "frame.png";
    ASSERT_TRUE(SaveWindowPicture(*m_pFrame, path.c_str()));
    // Loading the file again shows that a readable picture was written, which the return value
    // alone would not prove.
    QImage picture(QString::fromLocal8Bit(path.c_str()));
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 0);
}

}  // namespace
