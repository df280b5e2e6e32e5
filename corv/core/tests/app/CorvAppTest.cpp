// The configuration server's application started by hand, in this process: the operator's
// login, File New with the model dialog, File Close, a hardware server that cannot be
// started, and a recent file that has gone. The hardware and login servers are real programs
// registered in the suite's private CORVANE_ROOT.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/HeapErrorHandler.h"
#include "corv/core/MainFrame.h"
#include "corv/core/RegistryValues.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/core/tests/support/StandInStatusServer.h"
#include "corv/editors/res/resource.h"
#include "corv/res/resource.h"
#include "shared/StructuredException.h"
#include "tests/kit/Process.h"

#include "platform/mfc/OleLock.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::corv {

using testkit::kHardwareServer;
using testkit::kLoginServer;

namespace {

// One application object serves the whole program. It is constructed during static initialisation
// and started later by CAppEnvironment, so whatever a test changes in it, such as the main
// window's visibility, user control or the printer choice, is still changed for the next test
// unless that test puts it back.
CCorvApp theApp;

// The account the login server makes on its first run: an installer without a password, so
// that the remembered name alone logs in.
constexpr char kInstaller[] = "installer";

// The application starts once for the whole program and ends after its last test.
class CAppEnvironment : public ::testing::Environment {
public:
    // The order matters. The private root comes first because the registrations and registry
    // values that follow belong in it, and InitInstance comes last because it logs in with the
    // remembered name through the login server prepared above it.
    void SetUp() override
    {
        s_root = std::make_unique<ScopedCorvaneRoot>("corv-app");
        ASSERT_TRUE(corv_test::RegisterStandInStatusServer());
        // The interface is started before the screen variables are removed further down. Qt reads
        // them when its application object is made, so removing them afterwards affects the child
        // processes and not this one.
        corv_test::StartUi();
        ASSERT_EQ(testkit::RunProgram(kLoginServer, {"/RegServer"}), 0);
        setenv("CORVANE_LOGIN_INSTALLER", "installer:", 1);
        HKEY key = nullptr;
        // Only the key's existence is wanted, so the handle is closed at once. RegCreateKey opens
        // a key that is already there instead of failing.
        ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kCorvAppClassId).c_str(), &key),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        WriteRegistryValue(kCorvAppClassId, kLastLoginKey, kInstaller);
        // The login server starts from this process; with no screen named in its environment it
        // checks the name and password it is given instead of asking in a dialog.
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const char* argv[] = {"corv"};
        AfxWinInit(1, argv);
        s_started = theApp.InitInstance();
    }

    // The application leaves first, so that it can let go of its servers itself, and then whatever
    // still runs under this root is killed. The root is released last because both KillAll calls
    // need its path.
    void TearDown() override
    {
        theApp.ExitInstance();
        testkit::KillAll(kHardwareServer, s_root->Path());
        testkit::KillAll(kLoginServer, s_root->Path());
        s_root.reset();
    }

    // A pointer and not a plain object, so that the root is made in SetUp and removed in TearDown
    // instead of during static initialisation and at program exit.
    static inline std::unique_ptr<ScopedCorvaneRoot> s_root;
    // InitInstance's result is kept here and not asserted in the environment; each test's own
    // SetUp asserts it, so a failed start is reported by the tests that needed it.
    static inline BOOL s_started = FALSE;
};

// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest takes ownership of the object, so nothing here deletes it.
const ::testing::Environment* const g_appEnvironment = ::testing::AddGlobalTestEnvironment(new CAppEnvironment);

// The base of the fixtures in this program. SetUp registers both servers again because some tests
// unregister one of them, and it throws away the recorded message boxes and file dialogs so that a
// test counts only those it caused itself.
class CorvAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CAppEnvironment::s_started);
        ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/RegServer"}), 0);
        ASSERT_EQ(testkit::RunProgram(kLoginServer, {"/RegServer"}), 0);
        TakeShownMessageBoxes();
        TakeShownFileDialogs();
    }

    // GoogleTest runs this after a failed ASSERT too, so documents left open by a test that
    // stopped half way are not counted by the next test's Documents().
    void TearDown() override { theApp.CloseAllDocuments(TRUE); }

    // The application must have started with a CFrameWnd as its main window, since the result of
    // the cast is dereferenced without a check.
    static CFrameWnd& MainFrame() { return *dynamic_cast<CFrameWnd*>(theApp.m_pMainWnd); }

    // Sends a menu command to the main window, as the operator's choice of it would.
    static void Command(UINT id) { MainFrame().SendMessage(WM_COMMAND, id); }

    // Acts on the next modal dialog once it is shown.
    static void WhenModalShows(std::function<void(CWnd&)> action)
    {
        // This function returns at once. The timer then fires in the event loop of the modal
        // dialog itself, which is how the action gets its turn while the command that opened the
        // dialog is still waiting. Parented to qApp, the timer is freed with it if no dialog ever
        // shows.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll, action] {
            QWidget* modal = QApplication::activeModalWidget();
            CWnd* dialog = modal != nullptr ? FindWindowOf(modal) : nullptr;
            if (dialog == nullptr)
                return;
            // Stopped before the action runs, because the action may process events and a further
            // tick would then act a second time. deleteLater is used because this code is running
            // inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            action(*dialog);
        });
        poll->start(20);
    }

    // File New, choosing the model of button in the model dialog.
    static void FileNew(int button)
    {
        // Armed before the command is sent: SendMessage does not return until File New has
        // finished, its modal dialog included, so anything placed after it would come too late to
        // answer the dialog.
        WhenModalShows([button](CWnd& dialog) {
            corv_test::Click(dialog, button);
            corv_test::Click(dialog, IDOK);
        });
        Command(ID_FILE_NEW);
    }

    // File Save As of the active document, choosing path in the file dialog (and agreeing to
    // replace it when it exists).
    static void SaveAs(const std::filesystem::path& path)
    {
        // The answer is queued only when the question is to be expected. For a new name it would
        // stay in the queue and answer some later message box.
        if (std::filesystem::exists(path))
            QueueMessageBoxAnswer(IDYES);
        QueueFileDialogAnswer(path.c_str());
        Command(ID_FILE_SAVE_AS);
    }

    // Lists the documents in the template's order, on which tests with two documents rely when
    // they take element 1 as the one made second. GetNextDoc moves the position on and leaves it
    // null after the last document, and without documents the first position is already null,
    // which gives an empty list.
    static std::vector<CCorvDoc*> Documents()
    {
        std::vector<CCorvDoc*> documents;
        POSITION position = theApp.m_pDocTemplate->GetFirstDocPosition();
        while (position != nullptr)
            documents.push_back(dynamic_cast<CCorvDoc*>(theApp.m_pDocTemplate->GetNextDoc(position)));
        return documents;
    }

    // A reference to the pointer and not to the root, because it is bound during static
    // initialisation, before SetUp has made the root. It therefore follows later changes of the
    // pointer.
    static inline std::unique_ptr<ScopedCorvaneRoot>& s_root = CAppEnvironment::s_root;

private:
    // Climbs from the widget through its parents to the first that carries a window handle
    // property. A widget without a handle is thus answered by its nearest ancestor that has one,
    // and null comes back when none has, which makes WhenModalShows go on polling.
    static CWnd* FindWindowOf(QWidget* widget)
    {
        for (QWidget* each = widget; each != nullptr; each = each->parentWidget()) {
            const QVariant handle = each->property("corvaneHwnd");
            if (handle.isValid())
                return CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>()));
        }
        return nullptr;
    }
};

// Nothing is acted on here: the test reads the state InitInstance left behind. The user name must
// be the one the environment stored under kLastLoginKey, which shows that it went through the
// login server without a dialog.
TEST_F(CorvAppTest, TheRememberedInstallerIsLoggedInAndTheMainWindowShown)
{
    EXPECT_STREQ(theApp.m_strUserName, kInstaller);
    EXPECT_EQ(theApp.m_nAccessLevel, 1);
    EXPECT_TRUE(MainFrame().IsWindowVisible());
    auto& frame = dynamic_cast<CMainFrame&>(MainFrame());
    EXPECT_FALSE(frame.IsStartingUp());
    EXPECT_FALSE(frame.IsRunEmbedded());
    EXPECT_FALSE(frame.IsRunAutomated());
}

// The expected colours are asked of the system and not written as constants, so the test holds
// under any desktop colours.
TEST_F(CorvAppTest, StartUpMadeTheFaceAndShadowBrushesOfTheDesktopsColours)
{
    EXPECT_EQ(GetBrushColor(theApp.m_brushFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetBrushColor(theApp.m_brushShadow), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(CorvAppTest, FileNewWithZvt6900MakesAModel5DocumentWithItsOwnHardwareDocument)
{
    FileNew(IDC_MODEL_6900);

    const std::vector<CCorvDoc*> documents = Documents();
    ASSERT_EQ(documents.size(), 1U);
    CCorvDoc& document = *documents[0];
    // The system model is not derived from the product name: in these tests the 6900 button gives
    // model 5, 6500 gives 1, 6100 gives 7 and 6200 gives 8.
    EXPECT_EQ(document.GetSystemModel(), 5);
    EXPECT_EQ(document.GetOnLineSetup().GetBaud(), 115200);
    EXPECT_EQ(document.GetBackUpController().GetBaud(), 115200);
    EXPECT_NE(document.GetHardwareDocumentCookie(), 0);
    EXPECT_NE(document.GetHardwareDispatcher(), nullptr);
    // The server is a separate process, so it is looked for among those running under this suite's
    // root. Exactly one is expected for the one document.
    EXPECT_EQ(testkit::ProcessesOf(kHardwareServer, s_root->Path()).size(), 1U);

    EXPECT_FALSE(corv_test::KeepPicture(MainFrame(), "main-frame-with-document.png").empty());
}

TEST_F(CorvAppTest, ADocumentsDateAndTimeTextsFollowItsMiscellaneousSetUp)
{
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& document = *Documents()[0];
    CMiscellaneousSetup& setup = *document.GetMiscellaneousSetup();
    setup.SetOption(MiscellaneousOption::DateFormat, 1);
    setup.SetOption(MiscellaneousOption::TimeFormat, 1);
    // A starting value that differs from the parsed one in every part, so the formatted texts
    // below can only come from the two parses. ParseDate and ParseTime fill the same object, and
    // formatting the date after the time was parsed shows that ParseTime kept the date.
    CTime time(2001, 2, 3, 4, 5, 6);

    EXPECT_TRUE(document.ParseDate("31/12/99", time));
    EXPECT_TRUE(document.ParseTime("23:15", time));
    EXPECT_STREQ(document.FormatDate(time), "31/12/99");
    EXPECT_STREQ(document.FormatTime(time), "23:15");
    // The same text that was accepted a moment ago is now refused, which shows that the option is
    // looked up at each call and not remembered from an earlier one.
    setup.SetOption(MiscellaneousOption::DateFormat, 0);
    EXPECT_FALSE(document.ParseDate("31/12/99", time));
}

// Covers three situations: a visible document, which must keep the application shown and under the
// operator's control; the closing of the last document, which must hide it and give up that
// control; and a direct call with no document at all.
TEST_F(CorvAppTest, TheApplicationHidesOnlyWhenNoDocumentIsVisibleAndHandsItselfToCom)
{
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    EXPECT_TRUE(Documents()[0]->GetVisible());
    theApp.HideIfNoVisibleDocument();
    EXPECT_TRUE(MainFrame().IsWindowVisible());
    EXPECT_TRUE(AfxOleGetUserCtrl());

    theApp.CloseAllDocuments();
    // Both values are copied before the window and the control flag are put back, and the checks
    // below use the copies.
    const bool hidden = !MainFrame().IsWindowVisible();
    const bool userControlled = AfxOleGetUserCtrl();
    // Back to the operator for the tests that follow.
    AfxOleSetUserCtrl(TRUE);
    MainFrame().ShowWindow(SW_SHOW);

    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(userControlled);
    // Hiding was reached through CloseAllDocuments above; here the method is called by itself. The
    // shared application has to be shown again afterwards, because later tests expect a visible
    // main window.
    theApp.HideIfNoVisibleDocument();
    EXPECT_FALSE(MainFrame().IsWindowVisible());
    AfxOleSetUserCtrl(TRUE);
    MainFrame().ShowWindow(SW_SHOW);
}

// Closing the only document must release the last hold on the hardware server, so that its process
// ends without being killed. A reference left behind would show here as a process still running.
TEST_F(CorvAppTest, FileCloseEndsTheDocumentAndWithItTheHardwareServer)
{
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    EXPECT_EQ(Documents()[0]->GetSystemModel(), 7);
    EXPECT_EQ(Documents()[0]->GetOnLineSetup().GetBaud(), 19200);

    Command(ID_FILE_CLOSE);

    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(testkit::AllEnd(kHardwareServer, s_root->Path()));
}

TEST_F(CorvAppTest, FileNewWithoutAHardwareServerSaysSoAfterFiveAttemptsAndCarriesOn)
{
    // Without its registration the server cannot be started, whatever its program file is like.
    // The test registers it again below, and the next test's SetUp would do so in any case.
    ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/UnregServer"}), 0);
    // Queued ahead of the command, because the message box appears while FileNew is still running
    // and needs its answer there.
    QueueMessageBoxAnswer(IDOK);
    ::testing::internal::CaptureStderr();
    FileNew(IDC_MODEL_6500);
    const std::string trace = ::testing::internal::GetCapturedStderr();

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    CString expected;
    expected.LoadString(IDS_HARDWARE_DOC_CREATION_FAILED);
    EXPECT_STREQ(shown[0].text, expected);
    EXPECT_EQ(shown[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // Finding the first and the fifth attempt but no sixth pins the number of attempts at five
    // without depending on the error codes in the trace.
    EXPECT_NE(trace.find("Archive fail 1, SCode: 0x"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Archive fail 5, SCode: 0x"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Archive fail 6"), std::string::npos) << trace;

    // The document that failed must have been taken out of the template again, and the main window
    // must not have been hidden for want of a document.
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(MainFrame().IsWindowVisible());
    // The application carries on: once the server is there, File New works.
    ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/RegServer"}), 0);
    FileNew(IDC_MODEL_6500);
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
    ASSERT_EQ(Documents().size(), 1U);
    EXPECT_EQ(Documents()[0]->GetSystemModel(), 1);
}

TEST_F(CorvAppTest, ARecentFileThatNoLongerExistsIsReportedAndDropped)
{
    ASSERT_NE(theApp.m_pRecentFileList, nullptr);
    const std::filesystem::path site = s_root->Path() / "site.cvn";
    std::ofstream(site) << "gone soon";
    theApp.m_pRecentFileList->Add(site.c_str());
    // Copied, because the list is expected to drop this entry. The message is compared with the
    // name in the form the list gives it, which need not be the path that was added.
    const CString entry = (*theApp.m_pRecentFileList)[0];
    // The file exists while it is added and is deleted before the menu command, so the command
    // meets an entry that was good when it was listed.
    std::filesystem::remove(site);
    QueueMessageBoxAnswer(IDOK);

    Command(ID_FILE_MRU_FILE1);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_STREQ(shown[0].text, entry + " no longer exists");
    // Entry 0 must now be something else. The list keeps the other recent files, so the check is
    // on the entry and not on an empty list.
    EXPECT_STRNE((*theApp.m_pRecentFileList)[0], entry);
    EXPECT_TRUE(Documents().empty());
}

// VodSetErrorHandler returns the handler it replaces, so the installed one is read by putting null
// in its place and setting it back at once. No work with the heap library may come between the two
// calls, since no handler is installed there.
TEST_F(CorvAppTest, StartUpMadeTheHeapLibraryReportToTheApplication)
{
    const VodErrorHandler installed = VodSetErrorHandler(nullptr);
    VodSetErrorHandler(installed);
    EXPECT_EQ(installed, &CorvHeapErrorHandler);
}

// The faults are raised in assembly, so that the sanitizers see no undefined behaviour and the
// processor itself traps.
CORVANE_MAY_FAULT void WriteToNowhere()
{
    // Stores a 32-bit 1 at address zero, which is not mapped in an ordinary process, so the
    // processor raises a page fault. The address goes through a register, and the memory clobber
    // tells the compiler that the statement writes.
    asm volatile("movl $1, (%0)" : : "r"(std::uintptr_t{0}) : "memory");
}

// cltd extends the sign of eax into edx, and idivl divides that pair by the divisor, 1 by 0 here,
// which makes the processor trap. The constraint ties the dividend and the quotient to eax, and
// rdx is named as clobbered because cltd overwrites it.
CORVANE_MAY_FAULT void DivideByZero()
{
    int quotient = 1;
    int divisor = 0;
    asm volatile("cltd\n\tidivl %1" : "+a"(quotient) : "r"(divisor) : "rdx", "cc");
}

TEST_F(CorvAppTest, AHardwareFaultInTheServersOwnCodeIsThrownAsAStructuredException)
{
    const struct {
        void (*fault)();
        DWORD code;
    } cases[] = {
        {WriteToNowhere, EXCEPTION_ACCESS_VIOLATION},
        {DivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO},
    };

    // Both faults are raised in one test, so the second also shows that faults are still
    // translated after one has already been thrown and caught. A call that returns normally
    // reaches ADD_FAILURE, and an exception of another type leaves the try block and fails the
    // test.
    for (const auto& c : cases) {
        try {
            c.fault();
            ADD_FAILURE() << "no fault";
        } catch (const CStructuredException& fault) {
            EXPECT_EQ(fault.m_dwCode, c.code);
        }
    }
}

// The command is sent twice, first with the login server registered, when no message may appear,
// and then without it, when exactly one must. The first half shows that the message belongs to the
// missing server and not to the command as such.
TEST_F(CorvAppTest, UserProfileAsksTheLoginServerAndSaysSoWhenThereIsNone)
{
    Command(ID_FILE_USER_PROFILE);
    EXPECT_TRUE(TakeShownMessageBoxes().empty());

    ASSERT_EQ(testkit::RunProgram(kLoginServer, {"/UnregServer"}), 0);
    QueueMessageBoxAnswer(IDOK);

    Command(ID_FILE_USER_PROFILE);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_STREQ(shown[0].text,
                 "Could not open Login Server - Make sure server is registerd in the Windows System Registry");
}

std::string RememberedFolder()
{
    // Begins as empty text, so a value that is not read into it comes back as an empty string and
    // not as whatever was on the stack.
    TCHAR folder[kRegistryValueLength] = "";
    ReadRegistryValue(kCorvAppClassId, kDefaultDirKey, folder, kRegistryValueLength);
    return folder;
}

// In the first round "kept" is created and must be handed to the dialog as its starting folder; in
// the second "gone" is only named in the registry, and the dialog must get an empty one. In both
// rounds the folder of the chosen file replaces the stored one, "chosen-kept/" and then
// "chosen-gone/".
TEST_F(CorvAppTest, TheFileDialogStartsInTheRememberedFolderWhileItExistsAndRemembersEachChoice)
{
    struct FolderCase {
        const char* folder;
        bool exists;
    };
    const FolderCase cases[] = {{"kept", true}, {"gone", false}};
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.folder);
        // The trailing slash matches the form in which the application stores the folder itself,
        // as the last check of the loop shows.
        const std::string remembered = (s_root->Path() / c.folder).string() + "/";
        if (c.exists)
            std::filesystem::create_directories(remembered);
        WriteRegistryValue(kCorvAppClassId, kDefaultDirKey, remembered.c_str());
        const std::filesystem::path chosenFolder = s_root->Path() / (std::string("chosen-") + c.folder);
        std::filesystem::create_directories(chosenFolder);
        const std::string chosen = (chosenFolder / "site.cvn").string();
        QueueFileDialogAnswer(chosen.c_str());

        // The first argument, 0, turns the name checks off, so no warning dialog can interrupt the
        // call. TRUE asks for the Open kind of dialog, where FALSE asks for Save As.
        EXPECT_STREQ(theApp.PromptConfigFileName(0, TRUE, "Open", ""), chosen.c_str());

        const std::vector<ShownFileDialog> shown = TakeShownFileDialogs();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_TRUE(shown[0].open);
        EXPECT_STREQ(shown[0].title, "Open");
        EXPECT_STREQ(shown[0].initialDir, c.exists ? remembered.c_str() : "");
        EXPECT_STREQ(shown[0].filter, "Corvane files (*.cvn)|*.cvn|All files (*.*)|*.*|| ");
        EXPECT_STREQ(shown[0].defaultExt, "cvn");
        // All the bits of the mask must be set; further flags are allowed.
        EXPECT_EQ(shown[0].flags & 0x806U, 0x806U);
        EXPECT_EQ(RememberedFolder(), chosenFolder.string() + "/");
    }
}

// Cancelling gives an empty name, and the stored folder must stay exactly as it was, since the
// application may store a folder only for a name that was chosen. The suggested name must reach
// the dialog unchanged.
TEST_F(CorvAppTest, ACancelledFileDialogAnswersNothingAndForgetsNothing)
{
    const std::string remembered = s_root->Path().string() + "/";
    WriteRegistryValue(kCorvAppClassId, kDefaultDirKey, remembered.c_str());
    QueueFileDialogCancel();

    EXPECT_STREQ(theApp.PromptConfigFileName(0, FALSE, "Save As", "Corvane1.cvn"), "");

    const std::vector<ShownFileDialog> shown = TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_FALSE(shown[0].open);
    EXPECT_STREQ(shown[0].fileName, "Corvane1.cvn");
    EXPECT_EQ(RememberedFolder(), remembered);
}

// Presses, in each modal dialog that shows while it lives, the first of its buttons the
// dialog has, and remembers which it pressed.
class CButtonPresser {
public:
    // Has to be alive before the call that opens the dialog, because it works from a timer inside
    // that dialog's event loop. The timer is the last member and so the first destroyed, and no
    // tick can meet vectors that are already gone.
    explicit CButtonPresser(std::vector<int> buttons) : m_buttons(std::move(buttons))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(10);
    }

    const std::vector<int>& Pressed() const { return m_pressed; }

private:
    // Deals with a dialog once, through the first listed button it has. A dialog with none of them
    // is left alone and looked at again at the next tick.
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A queued click may not have closed the dialog by the next tick. Without the second
        // condition the same dialog would be recorded and pressed again.
        if (modal == nullptr || modal == m_lastPressed)
            return;
        const QVariant handle = modal->property("corvaneHwnd");
        CWnd* dialog = handle.isValid() ? CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>())) : nullptr;
        // The order of the list is the order of preference, so the caller puts the button it wants
        // in front of those that merely get rid of an unexpected dialog.
        for (int id : m_buttons) {
            CWnd* control = dialog != nullptr ? dialog->GetDlgItem(id) : nullptr;
            auto* button = control != nullptr ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
            if (button == nullptr)
                continue;
            m_lastPressed = modal;
            m_pressed.push_back(id);
            // Queued so that the click runs from the event loop after this tick has returned, and
            // not inside the timer's signal, where a dialog opened by the click would hold up the
            // polling.
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            return;
        }
    }

    std::vector<int> m_buttons;
    std::vector<int> m_pressed;
    // Becomes null when the dialog is deleted, so a later dialog that happens to get the same
    // address is not taken for the one already pressed.
    QPointer<QWidget> m_lastPressed;
    QTimer m_poll;
};

// The configuration-file dialog's name checks: a name of an open document (whether or not
// its file is still on disk), of an existing file, or a new one, and the warning's answer.
enum class ChosenName { OpenDocument, ExistingFile, NewName };
struct NameCheckCase {
    const char* name;
    // Passed as the first argument of PromptConfigFileName. With FALSE even the name of an open
    // document must come back without a warning.
    BOOL checks;
    ChosenName chosen;
    int answer;  // the warning's button pressed, 0 when none should show
    bool taken;  // the dialog ends with the name, else it is cancelled
};

class ConfigFileNameCheckTest : public CorvAppTest, public ::testing::WithParamInterface<NameCheckCase> {};

TEST_P(ConfigFileNameCheckTest, TheChosenNameIsQuestionedOnlyWhenItIsTaken)
{
    const NameCheckCase& c = GetParam();
    const std::filesystem::path folder = s_root->Path() / "name-checks";
    std::filesystem::create_directories(folder);
    // Three names in one folder: open.cvn is held by a document but is deleted from the disk,
    // existing.cvn is on the disk but held by nobody, and new.cvn is neither. A warning about the
    // first can therefore only come from the open documents and not from the file.
    const std::filesystem::path openPath = folder / "open.cvn";
    const std::filesystem::path existing = folder / "existing.cvn";
    std::ofstream(existing) << "a file";
    FileNew(IDC_MODEL_6100);
    SaveAs(openPath);
    // The open document's file is gone from the disk: the document still holds the name.
    std::filesystem::remove(openPath);
    TakeShownMessageBoxes();
    TakeShownFileDialogs();
    const std::filesystem::path chosen = c.chosen == ChosenName::OpenDocument   ? openPath
                                         : c.chosen == ChosenName::ExistingFile ? existing
                                                                                : folder / "new.cvn";
    QueueFileDialogAnswer(chosen.c_str());

    // This is also the expected record of presses: one button for a case with a warning, an empty
    // list for a case without.
    std::vector<int> wanted;
    if (c.answer != 0)
        wanted.push_back(c.answer);
    // A warning that should not show is sent away by its button for another name.
    std::vector<int> buttons = wanted;
    // For "NewName" the list is just these two buttons, so a warning that wrongly showed is still
    // closed; its press is recorded, and the comparison with the empty wanted list fails instead
    // of the test hanging. For "OpenUsed" IDC_USE_OPEN_FILE stands first and is pressed.
    buttons.insert(buttons.end(), {IDC_CHANGE, IDC_SELECT_NEW_NAME});
    CButtonPresser answerer(buttons);
    const CString path = theApp.PromptConfigFileName(c.checks, TRUE, "Open", "");

    EXPECT_STREQ(path, c.taken ? chosen.c_str() : "");
    EXPECT_EQ(answerer.Pressed(), wanted) << "the warning that showed";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConfigFileNameCheckTest,
    ::testing::Values(NameCheckCase{"OpenUsed", TRUE, ChosenName::OpenDocument, IDC_USE_OPEN_FILE, true},
                      NameCheckCase{"OpenChanged", TRUE, ChosenName::OpenDocument, IDC_CHANGE, false},
                      NameCheckCase{"ExistingLoaded", TRUE, ChosenName::ExistingFile, IDC_LOAD_EXISTING_FILE, true},
                      NameCheckCase{"ExistingRenamed", TRUE, ChosenName::ExistingFile, IDC_SELECT_NEW_NAME, false},
                      NameCheckCase{"NewName", TRUE, ChosenName::NewName, 0, true},
                      NameCheckCase{"OpenUnchecked", FALSE, ChosenName::OpenDocument, 0, true},
                      NameCheckCase{"ExistingUnchecked", FALSE, ChosenName::ExistingFile, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorvAppTest, SaveAsToTheFileOfAnotherOpenDocumentIsRefusedAndChangesNothing)
{
    const std::filesystem::path taken = s_root->Path() / "taken.cvn";
    FileNew(IDC_MODEL_6100);
    SaveAs(taken);
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& first = *Documents()[0];
    EXPECT_STREQ(first.GetPathName(), taken.c_str());
    EXPECT_FALSE(first.IsModified());
    // Kept as a witness that the refused save did not rewrite the file: the second document is of
    // another model.
    const auto savedSize = std::filesystem::file_size(taken);

    FileNew(IDC_MODEL_6200);
    ASSERT_EQ(Documents().size(), 2U);
    CCorvDoc& second = *Documents()[1];
    ASSERT_EQ(second.GetSystemModel(), 8);
    TakeShownMessageBoxes();
    // Message box answers are used in the order they were queued, so this one goes to the question
    // about replacing and the one queued after the file name goes to the refusal. The file dialog
    // has a queue of its own.
    QueueMessageBoxAnswer(IDYES);  // replace the file? yes
    QueueFileDialogAnswer(taken.c_str());
    QueueMessageBoxAnswer(IDOK);
    Command(ID_FILE_SAVE_AS);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    // The question about replacing may be recorded as well, so the refusal is looked for as the
    // last box shown and not by a count.
    ASSERT_FALSE(shown.empty());
    EXPECT_STREQ(shown.back().text, "File not saved - document with specified filename currently open");
    EXPECT_STREQ(second.GetPathName(), "");
    EXPECT_STREQ(first.GetPathName(), taken.c_str());
    EXPECT_EQ(std::filesystem::file_size(taken), savedSize);
}

TEST_F(CorvAppTest, SaveIsOfferedWhileNoTransferRunsAndWritesTheDocumentsOwnFileAgain)
{
    const std::filesystem::path site = s_root->Path() / "own.cvn";
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& document = *Documents()[0];
    auto& frame = dynamic_cast<CMainFrame&>(MainFrame());
    ASSERT_NE(frame.MDIGetActive()->FindMenuItem(ID_FILE_SAVE), nullptr);
    // Brings the toolbar up to date by hand before reading it, because the test does not wait for
    // the frame to refresh its buttons. Without that the button would still show the state from
    // before the busy flag changed.
    const auto saveOffered = [&frame] {
        frame.GetToolBar().OnUpdateCmdUI(&frame, TRUE);
        return frame.GetToolBar().FindButton(ID_FILE_SAVE)->isEnabled();
    };
    EXPECT_TRUE(saveOffered());
    ASSERT_TRUE(document.BeginViewBusy());
    EXPECT_FALSE(saveOffered());
    document.EndViewBusy();
    EXPECT_TRUE(saveOffered());

    // Without a file yet Save asks for one; then it writes that file without asking.
    TakeShownFileDialogs();
    QueueFileDialogAnswer(site.c_str());
    Command(ID_FILE_SAVE);
    EXPECT_EQ(TakeShownFileDialogs().size(), 1U);
    EXPECT_STREQ(document.GetPathName(), site.c_str());
    document.GetCameras()->GetAt(1)->SetTitle("Gate");
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(TakeShownFileDialogs().empty());
    // Changed after the last Save, so this title can reach the disk only through the Save As
    // below. Finding it in the reopened document shows that Save As to the document's own file
    // really wrote it.
    document.GetCameras()->GetAt(1)->SetTitle("Yard");
    // Save As may choose the document's own file.
    TakeShownMessageBoxes();
    SaveAs(site);
    for (const ShownMessageBox& shown : TakeShownMessageBoxes())
        EXPECT_STRNE(shown.text, "File not saved - document with specified filename currently open");
    EXPECT_STREQ(document.GetPathName(), site.c_str());
    EXPECT_FALSE(document.IsModified());

    Command(ID_FILE_CLOSE);
    ASSERT_TRUE(Documents().empty());
    auto* reopened = dynamic_cast<CCorvDoc*>(theApp.OpenDocumentFile(site.c_str()));
    ASSERT_NE(reopened, nullptr);
    // rfind with position 0 looks for a match only at the very start, so a result of 0 means the
    // text begins with "Yard" and a blank; the rest of the text is left open.
    EXPECT_EQ(std::string(reopened->GetCameras()->GetAt(1)->GetText()).rfind("Yard ", 0), 0U);
}

TEST_F(CorvAppTest, AFailedSaveNamesTheFileErrorUnderTheApplicationsTitle)
{
    FileNew(IDC_MODEL_6100);
    TakeShownMessageBoxes();
    // Linux does not let ordinary files be created in /proc, not even by root, so the save fails
    // under every account the tests may run as.
    QueueFileDialogAnswer("/proc/site.cvn");
    QueueMessageBoxAnswer(IDOK);
    Command(ID_FILE_SAVE_AS);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_STREQ(shown[0].caption, "Tarvel GUI Corvane Server");
    EXPECT_NE(std::string(shown[0].text).find("/proc/site.cvn"), std::string::npos) << shown[0].text;
    EXPECT_EQ(std::string(shown[0].text).find("Automation error"), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

// Calls DoSave directly, without the menu command and the file dialog, so that the path reaches
// the save exactly as written. The whole message is compared, because a missing folder has a text
// of its own.
TEST_F(CorvAppTest, ASaveIntoAFolderThatIsNotThereSaysThePathIsInvalid)
{
    FileNew(IDC_MODEL_6100);
    TakeShownMessageBoxes();
    const std::string path = (s_root->Path() / "no such folder" / "site.cvn").string();
    QueueMessageBoxAnswer(IDOK);
    ASSERT_EQ(Documents().size(), 1U);
    EXPECT_FALSE(Documents().front()->DoSave(path.c_str()));

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(std::string(shown[0].text), path + " contains an invalid path.");
}

TEST_F(CorvAppTest, FileOpenOpensASavedConfigurationOnceWithItsModel)
{
    const std::filesystem::path site = s_root->Path() / "site.cvn";
    FileNew(IDC_MODEL_6900);
    SaveAs(site);
    Command(ID_FILE_CLOSE);
    ASSERT_TRUE(Documents().empty());

    // The first round reads the file into a new document, and the second chooses the same name
    // again. The document was closed before, so the model and the speeds checked below must have
    // come from the file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QueueFileDialogAnswer(site.c_str());
        Command(ID_FILE_OPEN);
    }

    // The second Open finds the document open and only brings it forward.
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& document = *Documents()[0];
    EXPECT_STREQ(document.GetPathName(), site.c_str());
    EXPECT_EQ(document.GetSystemModel(), 5);
    EXPECT_EQ(document.GetOnLineSetup().GetBaud(), 115200);
    EXPECT_EQ(document.GetBackUpController().GetBaud(), 115200);
}

// The device name of a printer set-up's names block.
std::string DeviceOf(HGLOBAL names)
{
    // wDeviceOffset counts characters from the start of the block. The name is copied into a
    // string before unlocking, because the pointer is good only while the block is locked.
    const auto* block = static_cast<const DEVNAMES*>(GlobalLock(names));
    const std::string device = reinterpret_cast<const char*>(block) + block->wDeviceOffset;
    GlobalUnlock(names);
    return device;
}

TEST_F(CorvAppTest, PrintSetupKeepsTheChoiceAndStartsAgainOnTheDefaultWhenThePrinterIsGone)
{
    constexpr DWORD kSetupFlags = PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;
    QueuePrintDialogAnswer(IDOK);
    Command(ID_FILE_PRINT_SETUP);
    std::vector<DWORD> shown = TakeShownPrintDialogs();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0] & kSetupFlags, kSetupFlags);
    ASSERT_NE(theApp.m_hDevNames, nullptr);
    const std::string defaultDevice = DeviceOf(theApp.m_hDevNames);
    // The name is overwritten below with "?" and its terminator in place. At least two characters
    // leave room for that and make sure that the real name differs from the false one.
    ASSERT_GE(defaultDevice.size(), 2U);

    // The printer chosen has gone since.
    auto* names = static_cast<DEVNAMES*>(GlobalLock(theApp.m_hDevNames));
    std::strcpy(reinterpret_cast<char*>(names) + names->wDeviceOffset, "?");
    GlobalUnlock(theApp.m_hDevNames);
    QueuePrintDialogAnswer(IDOK);
    Command(ID_FILE_PRINT_SETUP);
    // One dialog is expected and not two: the lost printer must be replaced by the default without
    // the operator being asked a second time.
    EXPECT_EQ(TakeShownPrintDialogs().size(), 1U);
    ASSERT_NE(theApp.m_hDevNames, nullptr);
    EXPECT_EQ(DeviceOf(theApp.m_hDevNames), defaultDevice);

    // The handle is compared and not its contents, so cancelling must leave the very same block in
    // place and not an equal copy.
    const HGLOBAL kept = theApp.m_hDevNames;
    QueuePrintDialogAnswer(IDCANCEL);
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(theApp.m_hDevNames, kept);
}

// Each new window follows the one active at that moment: the first has none and opens maximised,
// the second follows a maximised one, and the third follows the second after it was restored. The
// order of the steps is therefore the test itself.
TEST_F(CorvAppTest, ADocumentWindowOpensMaximisedUnlessTheActiveOneIsNot)
{
    auto& frame = dynamic_cast<CMDIFrameWnd&>(MainFrame());
    FileNew(IDC_MODEL_6100);
    ASSERT_NE(frame.MDIGetActive(), nullptr);
    EXPECT_TRUE(frame.MDIGetActive()->GetSubWindow()->isMaximized()) << "the first window";
    FileNew(IDC_MODEL_6100);
    EXPECT_TRUE(frame.MDIGetActive()->GetSubWindow()->isMaximized()) << "after a maximised one";
    frame.MDIGetActive()->MDIRestore();
    FileNew(IDC_MODEL_6100);
    EXPECT_FALSE(frame.MDIGetActive()->GetSubWindow()->isMaximized()) << "after a restored one";
    EXPECT_EQ(frame.GetWidget()->windowTitle(), "Corvane");
}

TEST_F(CorvAppTest, AFileThatDoesNotOpenIsAFileErrorAndLeavesTheDocumentWindowsAsTheyWere)
{
    auto& frame = dynamic_cast<CMDIFrameWnd&>(MainFrame());
    FileNew(IDC_MODEL_6100);
    FileNew(IDC_MODEL_6200);
    CMDIChildWnd* active = frame.MDIGetActive();
    ASSERT_NE(active, nullptr);
    ASSERT_TRUE(active->GetSubWindow()->isMaximized());
    const std::filesystem::path empty = s_root->Path() / "empty.cvn";
    // Leaves a file of zero bytes. It exists, so the open gets past the search for the file and
    // fails only when it reads.
    std::ofstream(empty).close();
    TakeShownMessageBoxes();
    QueueMessageBoxAnswer(IDOK);

    EXPECT_EQ(theApp.OpenDocumentFile(empty.c_str()), nullptr);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_STREQ(shown[0].text, "Exception occurred during file I/O");
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    // The failed open must leave no document in the template and no window in the frame, and the
    // window that was active must be active and maximised again. Qt's own idea of the active
    // window is asked as well, since it is kept apart from the frame's.
    EXPECT_EQ(Documents().size(), 2U);
    EXPECT_EQ(frame.ChildCount(), 2);
    EXPECT_EQ(frame.MDIGetActive(), active);
    EXPECT_TRUE(active->GetSubWindow()->isMaximized());
    EXPECT_EQ(frame.GetMdiArea()->activeSubWindow(), active->GetSubWindow());
}

// Closing a document's window: with another window on the document only that window goes;
// the last window closes the document unless automation clients hold it.
struct ChildCloseCase {
    const char* name;
    // Copied into the document's m_bEmbedded. These rows also end with an ExternalRelease, which
    // gives up the hold the flag stands for.
    bool held;
    // The number before the close, counting the one File New makes itself.
    int windows;
    bool documentStays;
};

class ChildWindowCloseTest : public CorvAppTest, public ::testing::WithParamInterface<ChildCloseCase> {};

TEST_P(ChildWindowCloseTest, TheLastWindowClosesOnlyADocumentNoClientHolds)
{
    auto& frame = dynamic_cast<CMDIFrameWnd&>(MainFrame());
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& document = *Documents()[0];
    document.m_bEmbedded = GetParam().held;
    // Starts at 1 because File New has already made the first window: with windows = 2 OnWindowNew
    // runs once, with windows = 1 not at all.
    for (int window = 1; window < GetParam().windows; ++window)
        frame.OnWindowNew();
    ASSERT_EQ(frame.ChildCount(), GetParam().windows);

    frame.MDIGetActive()->SendMessage(WM_CLOSE);

    EXPECT_EQ(frame.ChildCount(), GetParam().windows - 1);
    ASSERT_EQ(Documents().size(), GetParam().documentStays ? 1U : 0U);
    // When the document is not to stay, the reference points to an object that is gone, so it is
    // used only in this branch and in the release below. A new row with held set must therefore
    // also expect the document to stay.
    if (GetParam().documentStays) {
        // Still bound to its hardware document, as its clients left it.
        EXPECT_NE(document.GetHardwareDocumentCookie(), 0);
        EXPECT_EQ(document.GetSystemModel(), 7);
    } else {
        EXPECT_TRUE(testkit::AllEnd(kHardwareServer, s_root->Path()));
    }
    // The clients let go of the reference they hold, which ends a document no window keeps.
    if (GetParam().held)
        document.ExternalRelease();
}

INSTANTIATE_TEST_SUITE_P(Windows, ChildWindowCloseTest,
                         ::testing::Values(ChildCloseCase{"OnlyWindow", false, 1, false},
                                           ChildCloseCase{"OnlyWindowOfAHeldDocument", true, 1, true},
                                           ChildCloseCase{"OneOfTwoWindows", false, 2, true},
                                           ChildCloseCase{"OneOfTwoWindowsOfAHeldDocument", true, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The close box of the main window or of the document's window while the document's view is
// busy with a transfer, and afterwards.
struct BusyCloseCase {
    const char* name;
    bool busy;
    bool documentWindow;  // else the main window
    bool documentCloses;
};

class BusyCloseTest : public CorvAppTest, public ::testing::WithParamInterface<BusyCloseCase> {};

TEST_P(BusyCloseTest, NoWindowClosesFromItsCloseBoxWhileATransferRuns)
{
    const BusyCloseCase& c = GetParam();
    auto& frame = dynamic_cast<CMDIFrameWnd&>(MainFrame());
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& document = *Documents()[0];
    if (c.busy)
        document.BeginViewBusy();

    // close() delivers the same close event to the widget as its close box does, so the refusal is
    // tested on the path the operator uses and not through a menu command.
    QWidget* window = c.documentWindow ? frame.MDIGetActive()->GetWidget() : frame.GetWidget();
    window->close();
    // Lets work that the close event has posted run before the documents are counted.
    QCoreApplication::processEvents();

    EXPECT_EQ(Documents().size(), c.documentCloses ? 0U : 1U);
    EXPECT_TRUE(MainFrame().IsWindowVisible());
    if (c.busy)
        document.EndViewBusy();
}

// No row closes the main window while nothing is busy: every row expects it still to be visible,
// and the other tests go on using it.
INSTANTIATE_TEST_SUITE_P(Windows, BusyCloseTest,
                         ::testing::Values(BusyCloseCase{"DocumentWindowWhileBusy", true, true, false},
                                           BusyCloseCase{"MainWindowWhileBusy", true, false, false},
                                           BusyCloseCase{"DocumentWindowAfterwards", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the main frame's bars show: the toolbar's enabling and the model pane, before and
// after a document opens.
struct BarCase {
    const char* name;
    bool withDocument;
    const char* modelPane;
    // The length is checked as well as the texts: one element expects one picture, and an empty
    // vector expects a pane without pictures.
    std::vector<std::string> supervisorTips;  // one per picture shown
    std::vector<std::string> statusTips;
};

// The tips of a pane's pictures; each picture must have lost its magenta ground.
std::vector<std::string> PictureTips(const CStatusBar& bar, UINT indicator)
{
    std::vector<std::string> tips;
    for (const PanePicture& picture : bar.GetPanePictures(bar.CommandToIndex(indicator))) {
        tips.emplace_back(picture.tip);
        EXPECT_NE(picture.bitmap, nullptr);
        // The expectation above has already recorded the failure; skipping the rest keeps the null
        // bitmap from being used.
        if (picture.bitmap == nullptr)
            continue;
        // An empty picture would pass the count below, since it has no pixels that could be
        // magenta.
        EXPECT_GT(picture.bitmap->GetWidth(), 0) << picture.tip;
        int magenta = 0;
        // Every pixel is read, and a single one still in the mask colour makes the count differ
        // from zero.
        for (int y = 0; y < picture.bitmap->GetHeight(); ++y) {
            for (int x = 0; x < picture.bitmap->GetWidth(); ++x)
                magenta += picture.bitmap->GetPixel(x, y) == RGB(255, 0, 255) ? 1 : 0;
        }
        EXPECT_EQ(magenta, 0) << picture.tip;
    }
    return tips;
}

class MainFrameBarsTest : public CorvAppTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(MainFrameBarsTest, ToolBarAndStatusPanesFollowTheActiveDocument)
{
    if (GetParam().withDocument)
        FileNew(IDC_MODEL_6900);
    auto& frame = dynamic_cast<CMainFrame&>(MainFrame());
    // Buttons and panes are refreshed by hand so that the checks do not depend on when the frame
    // would next do it. As in MFC, TRUE also disables a button whose command has no handler.
    frame.GetToolBar().OnUpdateCmdUI(&frame, TRUE);
    frame.UpdateStatusBar();

    const CStatusBar& bar = frame.GetStatusBar();
    EXPECT_EQ(std::string(bar.GetPaneText(bar.CommandToIndex(ID_INDICATOR_MODEL))), GetParam().modelPane);
    EXPECT_EQ(PictureTips(bar, ID_INDICATOR_SUPERVISOR), GetParam().supervisorTips);
    EXPECT_EQ(PictureTips(bar, ID_INDICATOR_STATUS), GetParam().statusTips);
    struct ButtonState {
        UINT id;
        bool enabled;
    };
    // Commands that come with later work have their buttons and stay disabled.
    const ButtonState buttons[] = {
        {ID_FILE_NEW, true},  {ID_FILE_OPEN, true}, {ID_EDIT_CUT, false},   {ID_GO_ON_LINE, false},
        {ID_DOWNLOAD, false}, {ID_UPLOAD, false},   {ID_HELP_INDEX, false}, {ID_CONTEXT_HELP, false},
    };
    for (const ButtonState& button : buttons) {
        QAction* action = frame.GetToolBar().FindButton(button.id);
        ASSERT_NE(action, nullptr) << button.id;
        EXPECT_EQ(action->isEnabled(), button.enabled) << button.id;
    }
    EXPECT_EQ(frame.GetWidget()->windowTitle(), "Corvane");
    // The program's icon, on the document's window too.
    const QIcon icon = frame.GetWidget()->windowIcon();
    EXPECT_FALSE(icon.isNull());
    // Without a document there is no child window to compare. Equal cache keys mean that both
    // windows share one icon, which is stricter than two icons that look the same.
    if (CMDIChildWnd* child = frame.MDIGetActive()) {
        EXPECT_EQ(child->GetWidget()->windowIcon().cacheKey(), icon.cacheKey());
    }
    EXPECT_FALSE(corv_test::KeepPicture(frame, std::string("main-frame-bars-") + GetParam().name + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(Documents, MainFrameBarsTest,
                         ::testing::Values(BarCase{"NoDocument", false, "                         ", {}, {}},
                                           BarCase{"Zvt6900OffLine",
                                                   true,
                                                   "ZVT 6900 Off-Line",
                                                   {""},
                                                   {"System Status: Disabled", "Event Logging: Disabled"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ends every modal window that shows while it lives, as an operator would: the first one by
// pressing its push button of index `first` (-1: by Escape), every later one by Escape or,
// for a message box without an Escape button, its last button. Counts what it ended.
class CModalDismisser {
public:
    explicit CModalDismisser(int first) : m_first(first)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(10);
    }

    // The push buttons of the first modal window, -1 before one showed.
    int FirstButtonCount() const { return m_firstButtonCount; }
    int Ended() const { return m_ended; }

private:
    // A message box gives its own buttons, while any other dialog gives the push buttons that can
    // be pressed at the moment. The index a caller passes counts in this list, so it names the
    // same button again only if the dialog comes up in the same state.
    static QList<QAbstractButton*> ButtonsOf(QWidget& modal)
    {
        if (auto* box = qobject_cast<QMessageBox*>(&modal))
            return box->buttons();
        QList<QAbstractButton*> buttons;
        for (QPushButton* button : modal.findChildren<QPushButton*>()) {
            if (button->isVisible() && button->isEnabled())
                buttons << button;
        }
        return buttons;
    }

    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        // The window dealt with last is still there. Up to the 19th such tick it is given time to
        // close, and on the 20th, after about 200 milliseconds, it is rejected; if it still stays,
        // that is tried again every 20 ticks.
        if (modal == m_lastEnded) {
            // A press that left its window open (a button that only changes the window).
            if (++m_polledAgain % kPatience == 0) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
            return;
        }
        m_polledAgain = 0;
        const QList<QAbstractButton*> buttons = ButtonsOf(*modal);
        // Taken before m_ended is raised, since it is the count of windows met so far that tells
        // the first from the later ones.
        const bool first = m_ended == 0;
        if (first)
            m_firstButtonCount = static_cast<int>(buttons.size());
        // Only the latest window is remembered. If another one shows over it and goes, the window
        // underneath counts as a new one and is then dismissed as a later one.
        m_lastEnded = modal;
        ++m_ended;
        // Queued, so that a dialog the press opens is met by the next poll and not inside this one.
        if (first && m_first >= 0 && m_first < buttons.size()) {
            QMetaObject::invokeMethod(buttons[m_first], &QAbstractButton::click, Qt::QueuedConnection);
            return;
        }
        // A message box without an escape button does not react to Escape in Qt, so rejecting it
        // could leave it open for good. Its last button is pressed instead.
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box != nullptr && box->escapeButton() == nullptr && !buttons.isEmpty()) {
            QMetaObject::invokeMethod(buttons.back(), &QAbstractButton::click, Qt::QueuedConnection);
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }

    static constexpr int kPatience = 20;  // polls

    int m_first;
    int m_polledAgain = 0;
    int m_firstButtonCount = -1;
    int m_ended = 0;
    QPointer<QWidget> m_lastEnded;
    QTimer m_poll;
};

// A menu command to the main window, for the situations below.
void SendCommand(UINT id)
{
    // A free function because the situations are lambdas outside the fixture and cannot reach its
    // protected Command. It returns when the command has ended, so a file dialog answer must be
    // queued before it.
    dynamic_cast<CFrameWnd&>(*theApp.m_pMainWnd).SendMessage(WM_COMMAND, id);
}

// The situations an operator meets the menus in: with no document or one, and after each
// command that fails with a message.
struct WalkCase {
    const char* name;
    bool withDocument;
    // May be empty, and EnterSituation tests for that before calling it. It runs after the
    // document was made, with a dismisser alive that ends the modal windows it causes.
    std::function<void(const std::filesystem::path& folder)> afterwards;
};

class CommandWalkTest : public CorvAppTest, public ::testing::WithParamInterface<WalkCase> {
protected:
    // The texts identify an item, not its QAction, because the situation is set up afresh between
    // listing and choosing and the menus may have changed by then. Choose looks it up again by
    // these two texts.
    struct Item {
        QString menu;
        QString text;
        UINT command;
    };

    void SetUp() override
    {
        CorvAppTest::SetUp();
        // Both the remembered folder and the working directory are moved into the suite's own
        // root, so a name without a folder given in one of the dialogs leads to files there and
        // not where the tests were started.
        m_folder = s_root->Path() / "walk";
        std::filesystem::create_directories(m_folder);
        WriteRegistryValue(kCorvAppClassId, kDefaultDirKey, (m_folder.string() + "/").c_str());
        m_previousDir = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
    }

    void TearDown() override
    {
        // Documents are closed while the working directory is still the one they were used in.
        // Going back afterwards matters because the folder belongs to a root that is released at
        // the end of the program.
        CorvAppTest::TearDown();
        std::filesystem::current_path(m_previousDir);
    }

    void EnterSituation()
    {
        // Starts from no documents every time, so that what one command or button changed does not
        // decide what the next one meets.
        theApp.CloseAllDocuments(TRUE);
        if (GetParam().withDocument)
            FileNew(IDC_MODEL_6900);
        if (GetParam().afterwards) {
            CModalDismisser dismisser(-1);
            GetParam().afterwards(m_folder);
        }
        QCoreApplication::processEvents();
    }

    // Asked for anew at each use. The cast is unchecked and relies on the main frame's widget
    // being a QMainWindow.
    static QMenuBar& MenuBar() { return *static_cast<QMainWindow*>(MainFrame().GetWidget())->menuBar(); }

    // Every enabled command of the menus shown now, each menu opened as a click opens it.
    static std::vector<Item> EnabledItems()
    {
        std::vector<Item> items;
        for (QAction* top : MenuBar().actions()) {
            QMenu* menu = top->menu();
            if (menu == nullptr)
                continue;
            // popup returns at once, unlike exec, so the actions can be read while the menu is up.
            menu->popup(QPoint(0, 0));
            QCoreApplication::processEvents();
            for (QAction* action : menu->actions()) {
                // An action without the property gives an invalid variant, which converts to 0, so
                // separators and submenus drop out by the test for 0. Exit is left out because it
                // would end the application that the remaining tests share.
                const UINT command = action->property("corvaneCommand").toUInt();
                if (action->isVisible() && action->isEnabled() && command != 0 && command != ID_APP_EXIT)
                    items.push_back({top->text(), action->text(), command});
            }
            menu->hide();
        }
        return items;
    }

    // Chooses the item from its menu and lets the command run to its end.
    static void Choose(const Item& item)
    {
        for (QAction* top : MenuBar().actions()) {
            QMenu* menu = top->menu();
            if (menu == nullptr || top->text() != item.menu)
                continue;
            menu->popup(QPoint(0, 0));
            QCoreApplication::processEvents();
            for (QAction* action : menu->actions()) {
                // trigger runs the command before it returns, and a modal dialog holds it here
                // until the dismisser has ended it. A disabled action ignores the call.
                if (action->isVisible() && action->text() == item.text)
                    action->trigger();
            }
            menu->hide();
        }
        QCoreApplication::processEvents();
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_previousDir;
};

TEST_P(CommandWalkTest, EveryEnabledCommandAndEveryButtonOfItsDialogEndsWell)
{
    EnterSituation();
    const std::vector<Item> items = EnabledItems();
    ASSERT_FALSE(items.empty());
    int dialogs = 0;
    for (const Item& item : items) {
        // First with its dialog dismissed, to learn the dialog's buttons; then once a button.
        for (int button = -1;; ++button) {
            SCOPED_TRACE(item.menu.toStdString() + " > " + item.text.toStdString() + ", button " +
                         std::to_string(button));
            EnterSituation();
            // Made after EnterSituation, which uses a dismisser of its own, so the first window
            // this one counts is the one the chosen command opens.
            CModalDismisser dismisser(button);
            Choose(item);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            // Fatal, because every further round reaches the application through its main window
            // and would otherwise go on with a null pointer.
            ASSERT_NE(theApp.m_pMainWnd, nullptr);
            dialogs += dismisser.Ended();
            // A dialog with three buttons takes four rounds: -1 learns the count, then 0, 1 and 2
            // press one each, and 2 + 1 >= 3 ends the loop. A command without a dialog reports -1
            // and ends after the first round, as 0 >= -1.
            if (button + 1 >= dismisser.FirstButtonCount())
                break;
        }
    }
    // Guards against an empty success: if the dismisser had met no window at all, the expectations
    // above would still have held.
    EXPECT_GT(dialogs, 0) << "the walk met no dialog";
    TakeShownMessageBoxes();
    TakeShownFileDialogs();
}

INSTANTIATE_TEST_SUITE_P(
    Situations, CommandWalkTest,
    ::testing::Values(WalkCase{"NoDocument", false, nullptr}, WalkCase{"OneDocument", true, nullptr},
                      WalkCase{"AfterAFailedSave", true,
                               [](const std::filesystem::path& folder) {
                                   // The folder "missing" is not created, so the save has a name
                                   // to write to but fails.
                                   QueueFileDialogAnswer((folder / "missing" / "site.cvn").c_str());
                                   SendCommand(ID_FILE_SAVE_AS);
                               }},
                      // Go On-Line is offered only with a communication port.
                      WalkCase{"OneDocumentWithAPort", true,
                               [](const std::filesystem::path&) {
                                   POSITION position = theApp.m_pDocTemplate->GetFirstDocPosition();
                                   // Walks the template as Documents() does, because that helper
                                   // is protected in the fixture and this lambda stands outside
                                   // it.
                                   while (position != nullptr)
                                       dynamic_cast<CCorvDoc&>(*theApp.m_pDocTemplate->GetNextDoc(position))
                                           .GetOnLineSetup()
                                           .SetComPort(1);
                               }},
                      WalkCase{"AfterAVanishedRecentFile", false,
                               [](const std::filesystem::path& folder) {
                                   const std::filesystem::path gone = folder / "gone.cvn";
                                   std::ofstream(gone) << "gone soon";
                                   // The file must be listed while it exists and be gone when the
                                   // menu entry is chosen, so the order of these steps makes the
                                   // situation.
                                   theApp.AddToRecentFileList(gone.c_str());
                                   std::filesystem::remove(gone);
                                   SendCommand(ID_FILE_MRU_FILE1);
                               }},
                      WalkCase{"AfterARefusedOpen", false,
                               [](const std::filesystem::path& folder) {
                                   const std::filesystem::path junk = folder / "junk.cvn";
                                   std::ofstream(junk) << "not a configuration";
                                   QueueFileDialogAnswer(junk.c_str());
                                   SendCommand(ID_FILE_OPEN);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
