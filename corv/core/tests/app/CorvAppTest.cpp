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
#include "corv/core/tests/support/ProcessSupport.h"
#include "corv/res/resource.h"

#include "platform/mfc/OleLock.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using corv_test::kHardwareServer;
using corv_test::kLoginServer;

namespace {

CCorvApp theApp;

// The account the login server makes on its first run: an installer without a password, so
// that the remembered name alone logs in.
constexpr char kInstaller[] = "installer";

class CorvAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_root = std::make_unique<ScopedCorvaneRoot>("corv-app");
        corv_test::StartUi();
        ASSERT_EQ(corv_test::RunProgram(kLoginServer, {"/RegServer"}), 0);
        setenv("CORVANE_LOGIN_INSTALLER", "installer:", 1);
        HKEY key = nullptr;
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

    static void TearDownTestSuite()
    {
        theApp.ExitInstance();
        corv_test::KillAll(kHardwareServer, s_root->Path());
        corv_test::KillAll(kLoginServer, s_root->Path());
        s_root.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started);
        ASSERT_EQ(corv_test::RunProgram(kHardwareServer, {"/RegServer"}), 0);
        ASSERT_EQ(corv_test::RunProgram(kLoginServer, {"/RegServer"}), 0);
        TakeShownMessageBoxes();
        TakeShownFileDialogs();
    }

    void TearDown() override { theApp.CloseAllDocuments(TRUE); }

    static CFrameWnd& MainFrame() { return *dynamic_cast<CFrameWnd*>(theApp.m_pMainWnd); }

    // Sends a menu command to the main window, as the operator's choice of it would.
    static void Command(UINT id) { MainFrame().SendMessage(WM_COMMAND, id); }

    // Acts on the next modal dialog once it is shown.
    static void WhenModalShows(std::function<void(CWnd&)> action)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll, action] {
            QWidget* modal = QApplication::activeModalWidget();
            CWnd* dialog = modal != nullptr ? FindWindowOf(modal) : nullptr;
            if (dialog == nullptr)
                return;
            poll->stop();
            poll->deleteLater();
            action(*dialog);
        });
        poll->start(20);
    }

    // File New, choosing the model of button in the model dialog.
    static void FileNew(int button)
    {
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
        if (std::filesystem::exists(path))
            QueueMessageBoxAnswer(IDYES);
        QueueFileDialogAnswer(path.c_str());
        Command(ID_FILE_SAVE_AS);
    }

    static std::vector<CCorvDoc*> Documents()
    {
        std::vector<CCorvDoc*> documents;
        POSITION position = theApp.m_pDocTemplate->GetFirstDocPosition();
        while (position != nullptr)
            documents.push_back(dynamic_cast<CCorvDoc*>(theApp.m_pDocTemplate->GetNextDoc(position)));
        return documents;
    }

    static inline std::unique_ptr<ScopedCorvaneRoot> s_root;
    static inline BOOL s_started = FALSE;

private:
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

TEST_F(CorvAppTest, FileNewWithZvt6900MakesAModel5DocumentWithItsOwnHardwareDocument)
{
    FileNew(IDC_MODEL_6900);

    const std::vector<CCorvDoc*> documents = Documents();
    ASSERT_EQ(documents.size(), 1U);
    CCorvDoc& document = *documents[0];
    EXPECT_EQ(document.GetSystemModel(), 5);
    EXPECT_EQ(document.GetOnLineSetup().GetBaudRate(), 115200U);
    EXPECT_EQ(document.GetBackUpController().GetBaudRate(), 115200U);
    EXPECT_NE(document.GetHardwareDocumentCookie(), 0);
    EXPECT_NE(document.GetHardwareDispatcher(), nullptr);
    EXPECT_EQ(corv_test::ProcessesOf(kHardwareServer, s_root->Path()).size(), 1U);

    EXPECT_FALSE(corv_test::KeepPicture(MainFrame(), "main-frame-with-document.png").empty());
}

TEST_F(CorvAppTest, ADocumentsDateAndTimeTextsFollowItsMiscellaneousSetUp)
{
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& document = *Documents()[0];
    CMiscellaneousSetup& setup = document.GetMiscellaneousSetup();
    setup.SetDateFormat(1);
    setup.SetTimeFormat(1);
    CTime time(2001, 2, 3, 4, 5, 6);

    EXPECT_TRUE(document.ParseDate("31/12/99", time));
    EXPECT_TRUE(document.ParseTime("23:15", time));
    EXPECT_STREQ(document.FormatDate(time), "31/12/99");
    EXPECT_STREQ(document.FormatTime(time), "23:15");
    setup.SetDateFormat(0);
    EXPECT_FALSE(document.ParseDate("31/12/99", time));
}

TEST_F(CorvAppTest, TheApplicationHidesOnlyWhenNoDocumentIsVisibleAndHandsItselfToCom)
{
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    EXPECT_TRUE(Documents()[0]->GetVisible());
    theApp.HideIfNoVisibleDocument();
    EXPECT_TRUE(MainFrame().IsWindowVisible());
    EXPECT_TRUE(AfxOleGetUserCtrl());

    theApp.CloseAllDocuments();
    const bool hidden = !MainFrame().IsWindowVisible();
    const bool userControlled = AfxOleGetUserCtrl();
    // Back to the operator for the tests that follow.
    AfxOleSetUserCtrl(TRUE);
    MainFrame().ShowWindow(SW_SHOW);

    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(userControlled);
    theApp.HideIfNoVisibleDocument();
    EXPECT_FALSE(MainFrame().IsWindowVisible());
    AfxOleSetUserCtrl(TRUE);
    MainFrame().ShowWindow(SW_SHOW);
}

TEST_F(CorvAppTest, FileCloseEndsTheDocumentAndWithItTheHardwareServer)
{
    FileNew(IDC_MODEL_6100);
    ASSERT_EQ(Documents().size(), 1U);
    EXPECT_EQ(Documents()[0]->GetSystemModel(), 7);
    EXPECT_EQ(Documents()[0]->GetOnLineSetup().GetBaudRate(), 19200U);

    Command(ID_FILE_CLOSE);

    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(corv_test::AllEnd(kHardwareServer, s_root->Path()));
}

TEST_F(CorvAppTest, FileNewWithoutAHardwareServerSaysSoAfterFiveAttemptsAndCarriesOn)
{
    ASSERT_EQ(corv_test::RunProgram(kHardwareServer, {"/UnregServer"}), 0);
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
    EXPECT_NE(trace.find("Archive fail 1, SCode: 0x"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Archive fail 5, SCode: 0x"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Archive fail 6"), std::string::npos) << trace;

    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(MainFrame().IsWindowVisible());
    // The application carries on: once the server is there, File New works.
    ASSERT_EQ(corv_test::RunProgram(kHardwareServer, {"/RegServer"}), 0);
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
    const CString entry = (*theApp.m_pRecentFileList)[0];
    std::filesystem::remove(site);
    QueueMessageBoxAnswer(IDOK);

    Command(ID_FILE_MRU_FILE1);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_STREQ(shown[0].text, entry + " no longer exists");
    EXPECT_STRNE((*theApp.m_pRecentFileList)[0], entry);
    EXPECT_TRUE(Documents().empty());
}

TEST_F(CorvAppTest, StartUpMadeTheHeapLibraryReportToTheApplication)
{
    const VodErrorHandler installed = VodSetErrorHandler(nullptr);
    VodSetErrorHandler(installed);
    EXPECT_EQ(installed, &CorvHeapErrorHandler);
}

TEST_F(CorvAppTest, UserProfileAsksTheLoginServerAndSaysSoWhenThereIsNone)
{
    Command(ID_FILE_USER_PROFILE);
    EXPECT_TRUE(TakeShownMessageBoxes().empty());

    ASSERT_EQ(corv_test::RunProgram(kLoginServer, {"/UnregServer"}), 0);
    QueueMessageBoxAnswer(IDOK);

    Command(ID_FILE_USER_PROFILE);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_STREQ(shown[0].text,
                 "Could not open Login Server - Make sure server is registerd in the Windows System Registry");
}

std::string RememberedFolder()
{
    TCHAR folder[kRegistryValueLength] = "";
    ReadRegistryValue(kCorvAppClassId, kDefaultDirKey, folder, kRegistryValueLength);
    return folder;
}

TEST_F(CorvAppTest, TheFileDialogStartsInTheRememberedFolderWhileItExistsAndRemembersEachChoice)
{
    struct FolderCase {
        const char* folder;
        bool exists;
    };
    const FolderCase cases[] = {{"kept", true}, {"gone", false}};
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string remembered = (s_root->Path() / c.folder).string() + "/";
        if (c.exists)
            std::filesystem::create_directories(remembered);
        WriteRegistryValue(kCorvAppClassId, kDefaultDirKey, remembered.c_str());
        const std::filesystem::path chosenFolder = s_root->Path() / (std::string("chosen-") + c.folder);
        std::filesystem::create_directories(chosenFolder);
        const std::string chosen = (chosenFolder / "site.cvn").string();
        QueueFileDialogAnswer(chosen.c_str());

        EXPECT_STREQ(theApp.PromptConfigFileName(0, TRUE, "Open", ""), chosen.c_str());

        const std::vector<ShownFileDialog> shown = TakeShownFileDialogs();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_TRUE(shown[0].open);
        EXPECT_STREQ(shown[0].title, "Open");
        EXPECT_STREQ(shown[0].initialDir, c.exists ? remembered.c_str() : "");
        EXPECT_STREQ(shown[0].filter, "Corvane files (*.cvn)|*.cvn|All files (*.*)|*.*|| ");
        EXPECT_STREQ(shown[0].defaultExt, "cvn");
        EXPECT_EQ(shown[0].flags & 0x806U, 0x806U);
        EXPECT_EQ(RememberedFolder(), chosenFolder.string() + "/");
    }
}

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

TEST_F(CorvAppTest, SaveAsToTheFileOfAnotherOpenDocumentIsRefusedAndChangesNothing)
{
    const std::filesystem::path taken = s_root->Path() / "taken.cvn";
    FileNew(IDC_MODEL_6100);
    SaveAs(taken);
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& first = *Documents()[0];
    EXPECT_STREQ(first.GetPathName(), taken.c_str());
    EXPECT_FALSE(first.IsModified());
    const auto savedSize = std::filesystem::file_size(taken);

    FileNew(IDC_MODEL_6200);
    ASSERT_EQ(Documents().size(), 2U);
    CCorvDoc& second = *Documents()[1];
    ASSERT_EQ(second.GetSystemModel(), 8);
    TakeShownMessageBoxes();
    QueueMessageBoxAnswer(IDYES);  // replace the file? yes
    QueueFileDialogAnswer(taken.c_str());
    QueueMessageBoxAnswer(IDOK);
    Command(ID_FILE_SAVE_AS);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_STREQ(shown.back().text, "File not saved - document with specified filename currently open");
    EXPECT_STREQ(second.GetPathName(), "");
    EXPECT_STREQ(first.GetPathName(), taken.c_str());
    EXPECT_EQ(std::filesystem::file_size(taken), savedSize);
}

TEST_F(CorvAppTest, FileOpenOpensASavedConfigurationOnceAndAsNoModel)
{
    const std::filesystem::path site = s_root->Path() / "site.cvn";
    FileNew(IDC_MODEL_6900);
    SaveAs(site);
    Command(ID_FILE_CLOSE);
    ASSERT_TRUE(Documents().empty());

    for (int attempt = 0; attempt < 2; ++attempt) {
        QueueFileDialogAnswer(site.c_str());
        Command(ID_FILE_OPEN);
    }

    // The second Open finds the document open and only brings it forward.
    ASSERT_EQ(Documents().size(), 1U);
    CCorvDoc& document = *Documents()[0];
    EXPECT_STREQ(document.GetPathName(), site.c_str());
    EXPECT_EQ(document.GetSystemModel(), 0);
    EXPECT_EQ(document.GetOnLineSetup().GetBaudRate(), 0U);
    EXPECT_EQ(document.GetBackUpController().GetBaudRate(), 0U);
}

// The device name of a printer set-up's names block.
std::string DeviceOf(HGLOBAL names)
{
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
    ASSERT_GE(defaultDevice.size(), 2U);

    // The printer chosen has gone since.
    auto* names = static_cast<DEVNAMES*>(GlobalLock(theApp.m_hDevNames));
    std::strcpy(reinterpret_cast<char*>(names) + names->wDeviceOffset, "?");
    GlobalUnlock(theApp.m_hDevNames);
    QueuePrintDialogAnswer(IDOK);
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(TakeShownPrintDialogs().size(), 1U);
    ASSERT_NE(theApp.m_hDevNames, nullptr);
    EXPECT_EQ(DeviceOf(theApp.m_hDevNames), defaultDevice);

    const HGLOBAL kept = theApp.m_hDevNames;
    QueuePrintDialogAnswer(IDCANCEL);
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(theApp.m_hDevNames, kept);
}

}  // namespace
