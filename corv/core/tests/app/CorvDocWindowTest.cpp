// A configuration document before the operator and before automation clients: shown and
// hidden, made by a class factory and shown, closed while clients still hold it, saved by
// automation, renamed, and its first view. Runs in the started application of
// CorvAppTest.cpp.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/model/tests/RecordingSink.h"
#include "corv/res/resource.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/SinkDispids.h"
#include "tests/kit/Process.h"

#include "platform/mfc/OleLock.h"
#include "platform/ole/testsupport/DispatchCall.h"
#include "platform/ole/testsupport/VariantMakers.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/Kernel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvane::corv {

namespace {

namespace fs = std::filesystem;
using ole_test::Bool;
using ole_test::Bstr;
using ole_test::CallResult;
using ole_test::Error;
using ole_test::Long;
using ole_test::Omitted;
using ole_test::Short;
using sink_test::Call;

constexpr LONG kZvt6100 = 7;

namespace dispid = ConfigurationDocumentDispid;

// A value that converts to nothing.
VARIANT Refused()
{
    return Error(E_FAIL);
}

// A method of the document's automation interface, args in call order.
HRESULT Invoke(CCorvDoc& document, DISPID member, std::vector<VARIANT> args = {})
{
    CallResult result = ole_test::Call(document.GetIDispatch(FALSE), member, DISPATCH_METHOD, std::move(args));
    VariantClear(&result.value);
    return result.hr;
}

class CorvDocWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(App().m_pMainWnd, nullptr);
        ASSERT_EQ(testkit::RunProgram(testkit::kHardwareServer, {"/RegServer"}), 0);
        TakeShownMessageBoxes();
        TakeShownFileDialogs();
        m_folder = fs::temp_directory_path() / ("corv-doc-window-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }

    void TearDown() override
    {
        App().CWinApp::CloseAllDocuments(TRUE);
        AfxOleSetUserCtrl(TRUE);
        MainWindow().ShowWindow(SW_SHOW);
        fs::remove_all(m_folder);
    }

    static CCorvApp& App() { return *CCorvApp::GetApp(); }
    static CWnd& MainWindow() { return *App().m_pMainWnd; }

    // A new ZVT 6100 document in its own frame, as File New makes it.
    static CCorvDoc& NewDocument()
    {
        App().m_nNewDocumentModel = kZvt6100;
        return *dynamic_cast<CCorvDoc*>(App().m_pDocTemplate->OpenDocumentFile(nullptr));
    }

    // The document of the file at path; null when it cannot be opened or the opening
    // complained.
    static CCorvDoc* OpenWithoutComplaint(const fs::path& path)
    {
        // An answer in case the file is refused; a good file leaves it to a box of our own.
        QueueMessageBoxAnswer(IDOK);
        auto* document = dynamic_cast<CCorvDoc*>(App().OpenDocumentFile(path.c_str()));
        const bool complained = !TakeShownMessageBoxes().empty();
        if (!complained)
            AfxMessageBox("");
        TakeShownMessageBoxes();
        return complained ? nullptr : document;
    }

    // A document as its class factory makes it for a client, who holds the one reference.
    static CCorvDoc* ClientDocument()
    {
        auto* document = new CCorvDoc;
        document->m_bEmbedded = TRUE;
        return document;
    }

    static bool IsOpen(const CCorvDoc* document)
    {
        POSITION position = App().m_pDocTemplate->GetFirstDocPosition();
        while (position != nullptr) {
            if (App().m_pDocTemplate->GetNextDoc(position) == document)
                return true;
        }
        return false;
    }

    static int ViewCount(const CCorvDoc& document)
    {
        int count = 0;
        for (POSITION position = document.GetFirstViewPosition(); position != nullptr; ++count)
            document.GetNextView(position);
        return count;
    }

    fs::path m_folder;
};

TEST_F(CorvDocWindowTest, HidingTheOnlyDocumentHandsTheProcessToComAndShowingItBringsAllBack)
{
    CCorvDoc& document = NewDocument();
    const LONG references = document.m_dwRef;

    document.ShowDocument(FALSE);

    EXPECT_TRUE(IsOpen(&document));
    EXPECT_EQ(ViewCount(document), 0);
    EXPECT_FALSE(MainWindow().IsWindowVisible());
    EXPECT_FALSE(AfxOleGetUserCtrl());

    document.ShowDocument(TRUE);

    ASSERT_EQ(ViewCount(document), 1);
    EXPECT_TRUE(document.GetVisible());
    EXPECT_TRUE(MainWindow().IsWindowVisible());
    EXPECT_TRUE(AfxOleGetUserCtrl());
    // While the operator sees it, the document holds itself.
    EXPECT_EQ(document.m_dwRef, references + 1);

    document.HideViews();

    EXPECT_EQ(document.m_dwRef, references);
    EXPECT_TRUE(IsOpen(&document));
    // The main window still shows: the operator keeps the process.
    EXPECT_TRUE(AfxOleGetUserCtrl());
}

TEST_F(CorvDocWindowTest, TheApplicationHidingItselfTakesItsPopUpsAlong)
{
    CDialog popup(IDD_OUT_OF_MEMORY, &MainWindow());
    ASSERT_TRUE(popup.Create(IDD_OUT_OF_MEMORY, &MainWindow()));
    popup.ShowWindow(SW_SHOW);
    ASSERT_TRUE(popup.IsWindowVisible());

    App().HideApplication();

    EXPECT_FALSE(MainWindow().IsWindowVisible());
    EXPECT_FALSE(popup.IsWindowVisible());
    EXPECT_FALSE(AfxOleGetUserCtrl());
    popup.DestroyWindow();
}

TEST_F(CorvDocWindowTest, AClientsDocumentShownJoinsTheTemplateAndOpensAFrameOnTheHiddenApplication)
{
    App().HideApplication();
    CCorvDoc* document = ClientDocument();

    document->Activate();

    EXPECT_TRUE(IsOpen(document));
    EXPECT_EQ(document->GetDocTemplate(), App().m_pDocTemplate);
    EXPECT_TRUE(document->IsEmbeddedDocument());
    EXPECT_TRUE(document->GetVisible());
    EXPECT_TRUE(MainWindow().IsWindowVisible());
    EXPECT_TRUE(AfxOleGetUserCtrl());
    EXPECT_NE(document->GetFirstView(), nullptr);
    EXPECT_TRUE(TakeShownMessageBoxes().empty());

    // The client's reference goes: the visible lock keeps the document for the operator.
    document->InternalRelease();
    EXPECT_TRUE(IsOpen(document));
}

struct ClientCloseCase {
    const char* name;
    bool clientHolds;  // the client still has its reference when the document closes
    bool fromFrame;    // the frame's close rather than File Close
};

class ClientDocumentCloseTest : public CorvDocWindowTest, public ::testing::WithParamInterface<ClientCloseCase> {};

TEST_P(ClientDocumentCloseTest, ADocumentThatAClientHoldsOnlyHidesItsViews)
{
    const ClientCloseCase& c = GetParam();
    CCorvDoc* document = ClientDocument();
    document->ShowDocument(TRUE);
    ASSERT_TRUE(document->GetVisible());
    // The client's reference and the visible lock.
    ASSERT_EQ(document->m_dwRef, 2);
    if (!c.clientHolds)
        document->InternalRelease();

    if (c.fromFrame)
        document->CloseFromFrame();
    else
        document->OnFileClose();

    EXPECT_EQ(IsOpen(document), c.clientHolds);
    if (!c.clientHolds)
        return;
    EXPECT_EQ(ViewCount(*document), 0);
    // The client's release ends it.
    document->InternalRelease();
    EXPECT_FALSE(IsOpen(document));
}

constexpr ClientCloseCase kClientCloseCases[] = {
    {"FileCloseWhileHeld", true, false},
    {"FileCloseOnceReleased", false, false},
    {"FrameCloseWhileHeld", true, true},
    {"FrameCloseOnceReleased", false, true},
};

INSTANTIATE_TEST_SUITE_P(Documents, ClientDocumentCloseTest, ::testing::ValuesIn(kClientCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FrameCloseCase {
    const char* name;
    int answer;  // to "Save changes?"
    bool closes;
};

class FrameCloseTest : public CorvDocWindowTest, public ::testing::WithParamInterface<FrameCloseCase> {};

TEST_P(FrameCloseTest, AnOperatorsChangedDocumentAsksBeforeItsFrameClosesIt)
{
    const FrameCloseCase& c = GetParam();
    CCorvDoc& document = NewDocument();
    document.MarkAllModified();
    QueueMessageBoxAnswer(c.answer);

    document.CloseFromFrame();

    EXPECT_EQ(TakeShownMessageBoxes().size(), 1U);
    EXPECT_EQ(IsOpen(&document), !c.closes);
}

constexpr FrameCloseCase kFrameCloseCases[] = {
    {"No", IDNO, true},
    {"Cancel", IDCANCEL, false},
};

INSTANTIATE_TEST_SUITE_P(Documents, FrameCloseTest, ::testing::ValuesIn(kFrameCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The main window closes with a changed document of the operator's and a changed one that a
// client holds, which came first: only the operator is asked, about his own.
class MainWindowCloseTest : public CorvDocWindowTest, public ::testing::WithParamInterface<FrameCloseCase> {};

TEST_P(MainWindowCloseTest, OnlyTheDocumentsNoClientHoldsAreAskedToSave)
{
    const FrameCloseCase& c = GetParam();
    CCorvDoc* held = ClientDocument();
    held->ShowDocument(TRUE);
    held->MarkAllModified();
    CCorvDoc& operators = NewDocument();
    operators.MarkAllModified();
    // The operator's document is gone once it closed.
    const std::string title(operators.GetTitle());
    QueueMessageBoxAnswer(c.answer);

    dynamic_cast<CFrameWnd&>(MainWindow()).OnClose();

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(std::string(shown[0].text), "Save changes to " + title + "?");
    // Closed, the program stays hidden for the client, whose document lives on.
    EXPECT_EQ(MainWindow().IsWindowVisible(), !c.closes);
    EXPECT_EQ(IsOpen(&operators), !c.closes);
    EXPECT_EQ(IsOpen(held), !c.closes);
    EXPECT_NE(held->GetHardwareDocumentCookie(), 0);
    AfxOleSetUserCtrl(TRUE);
    held->InternalRelease();
}

INSTANTIATE_TEST_SUITE_P(Answers, MainWindowCloseTest, ::testing::ValuesIn(kFrameCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorvDocWindowTest, ADocumentWithoutViewsSaysSoWhenItsFirstViewIsAskedForButNotWhenATransferStarts)
{
    CCorvDoc* document = ClientDocument();
    // One answer, for the one message that is due.
    QueueMessageBoxAnswer(IDOK);

    EXPECT_FALSE(document->BeginViewBusy());
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
    EXPECT_EQ(document->GetFirstView(), nullptr);
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_STREQ(shown[0].text, "CCorvDoc::GetFirstView -- no views!!");
    document->InternalRelease();

    CCorvDoc& shownDocument = NewDocument();
    EXPECT_TRUE(shownDocument.BeginViewBusy());
    EXPECT_TRUE(dynamic_cast<CCorvView&>(*shownDocument.GetFirstView()).IsBusy());
}

struct AutomationSaveCase {
    const char* name;
    bool hasPath;
    bool fileExists;
    bool asks;  // the file dialog comes up
};

class AutomationSaveTest : public CorvDocWindowTest, public ::testing::WithParamInterface<AutomationSaveCase> {};

TEST_P(AutomationSaveTest, SaveWritesTheDocumentsFileAndAsksOnlyWhenItHasNoPath)
{
    const AutomationSaveCase& c = GetParam();
    const fs::path path = m_folder / "site.cvn";
    const fs::path asked = m_folder / "asked.cvn";
    CCorvDoc& document = NewDocument();
    if (c.hasPath) {
        ASSERT_TRUE(document.DoSave(path.c_str()));
        if (!c.fileExists)
            fs::remove(path);
    }
    const auto before = c.fileExists ? fs::last_write_time(path) : fs::file_time_type{};
    document.GetUsers()->SetModified(TRUE);
    if (c.asks)
        QueueFileDialogAnswer(asked.c_str());

    EXPECT_EQ(Invoke(document, dispid::Save), S_OK);

    EXPECT_EQ(TakeShownFileDialogs().size(), c.asks ? 1U : 0U);
    const fs::path expected = c.asks ? asked : path;
    EXPECT_STREQ(document.GetPathName(), expected.c_str());
    ASSERT_TRUE(fs::exists(expected));
    if (c.fileExists) {
        EXPECT_GE(fs::last_write_time(path), before);
    }
    EXPECT_FALSE(document.IsModified());

    // What was saved opens again, every table in it.
    App().CWinApp::CloseAllDocuments(FALSE);
    CCorvDoc* reopened = OpenWithoutComplaint(expected);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetSystemModel(), kZvt6100);
}

constexpr AutomationSaveCase kAutomationSaveCases[] = {
    {"InPlace", true, true, false},
    {"FileGone", true, false, false},
    {"NoPath", false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Documents, AutomationSaveTest, ::testing::ValuesIn(kAutomationSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Close as automation calls it, on a document with unsaved changes.
struct AutomationCloseCase {
    const char* name;
    VARIANT (*saveChanges)();
    bool named;                // a file name is given
    std::vector<int> answers;  // to the message boxes, in order
    const char* refusal;       // the one message shown, or null
    bool closes;
    bool saved;  // the named file was written
};

class AutomationCloseTest : public CorvDocWindowTest, public ::testing::WithParamInterface<AutomationCloseCase> {};

TEST_P(AutomationCloseTest, CloseSavesUnderTheNameOrAsksAndRefusesArgumentsThatDoNotConvert)
{
    const AutomationCloseCase& c = GetParam();
    const fs::path path = m_folder / "closed.cvn";
    CCorvDoc& document = NewDocument();
    document.MarkAllModified();
    for (int answer : c.answers)
        QueueMessageBoxAnswer(answer);

    EXPECT_EQ(Invoke(document, dispid::Close, {c.saveChanges(), c.named ? Bstr(path.string()) : Omitted()}), S_OK);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    EXPECT_EQ(shown.size(), c.answers.size());
    if (c.refusal != nullptr && !shown.empty()) {
        EXPECT_STREQ(shown[0].text, c.refusal);
    }
    EXPECT_EQ(IsOpen(&document), !c.closes);
    EXPECT_EQ(fs::exists(path), c.saved);
}

VARIANT True()
{
    return Bool(true);
}

const AutomationCloseCase kAutomationCloseCases[] = {
    {"SavedUnderTheName", True, true, {}, nullptr, true, true},
    // File Close: the question whether to save.
    {"SavedWithoutANameAsksFirst", True, false, {IDNO}, nullptr, true, false},
    // The frame's close: the same question, which the operator may cancel.
    {"NotSavedAsksAsTheFrameWould", Omitted, true, {IDCANCEL}, nullptr, false, false},
    {"ArgumentThatDoesNotConvert",
     Refused,
     true,
     {IDOK},
     "File not saved!\n\rError with one of the optional parameters.",
     false,
     false},
};

INSTANTIATE_TEST_SUITE_P(Documents, AutomationCloseTest, ::testing::ValuesIn(kAutomationCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// JumpToTable as automation calls it: the page and row the view shows.
struct JumpCase {
    const char* name;
    SHORT page;
    LONG number;  // -1: one beyond the camera limit; -2: the monitor limit
    SHORT pageShown;
    LONG rowShown;  // -2: the monitor limit
};

class JumpToTableTest : public CorvDocWindowTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpToTableTest, TheDocumentShowsAndItsViewTakesTheRowThePageHas)
{
    const JumpCase& c = GetParam();
    CCorvDoc& document = NewDocument();
    ASSERT_GE(document.GetAlarms()->GetCount(), 4);
    // Alarms 1 and 3 are of other types, so the alarm page lists alarm 4 in row 2.
    document.GetAlarms()->GetAt(1)->SetAlarmType(1);
    document.GetAlarms()->GetAt(3)->SetAlarmType(2);
    document.ShowDocument(FALSE);
    // Shown again, on another page than those asked for below.
    ASSERT_EQ(Invoke(document, dispid::JumpToTable, {Short(1), Long(2)}), S_OK);
    EXPECT_TRUE(document.GetVisible());
    const CCapacity& capacity = *document.GetCapacity();
    const auto limitFor = [&capacity](LONG value) {
        return value == -1 ? capacity.GetCameraLimit() + 1 : value == -2 ? capacity.GetMonitorLimit() : value;
    };

    EXPECT_EQ(Invoke(document, dispid::JumpToTable, {Short(c.page), Long(limitFor(c.number))}), S_OK);

    auto& view = dynamic_cast<CCorvView&>(*document.GetFirstView());
    EXPECT_EQ(view.GetPageIndex(), c.pageShown);
    EXPECT_EQ(view.GetRowToShow(), limitFor(c.rowShown));
    BOOL maximized = FALSE;
    dynamic_cast<CMDIFrameWnd&>(MainWindow()).MDIGetActive(&maximized);
    EXPECT_TRUE(maximized);
}

INSTANTIATE_TEST_SUITE_P(Pages, JumpToTableTest,
                         ::testing::Values(JumpCase{"Camera", 0, 3, 0, 3}, JumpCase{"CameraZero", 0, 0, 0, 1},
                                           JumpCase{"CameraBeyondTheLimit", 0, -1, 0, 1},
                                           JumpCase{"LastMonitor", 1, -2, 1, -2},
                                           JumpCase{"AlarmAmongOtherTypes", 2, 4, 2, 2},
                                           JumpCase{"CommandScript", 9, 7, 9, 1},
                                           JumpCase{"OtherPageKeepsWhereItWas", 5, 3, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorvDocWindowTest, OnlyAnEmbeddedDocumentTellsItsSinksOfANewPath)
{
    const fs::path path = m_folder / "renamed.cvn";
    CCorvDoc& document = NewDocument();
    CComPtr<sink_test::CRecordingSink> sink = sink_test::MakeSink();
    ASSERT_TRUE(document.GetAdviseList().Add(sink, 7));

    document.SetPathName(path.c_str(), FALSE);
    EXPECT_TRUE(sink->Take().empty());

    document.m_bEmbedded = TRUE;
    document.SetPathName(path.c_str(), FALSE);
    EXPECT_TRUE(sink->Take().empty()) << "the same path again is no change";
    const fs::path other = m_folder / "other.cvn";
    document.SetPathName(other.c_str(), FALSE);

    EXPECT_TRUE(document.IsEmbeddedDocument());
    const std::vector<Call> expected = {
        {ConfigurationDocumentEventDispid::ChangeServerDocumentName, {"BSTR " + other.string()}}};
    EXPECT_EQ(sink->Take(), expected);
    document.GetAdviseList().RemoveAll();
    // The client this document was given to lets go of it, which ends it.
    document.ExternalRelease();
}

// Drags the files over the main window and drops them; whether the window took the drag.
bool DropOnMainWindow(const std::vector<fs::path>& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const fs::path& file : files)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    data.setUrls(urls);
    QWidget* window = CCorvApp::GetApp()->m_pMainWnd->GetWidget();
    const QPointF centre(window->width() / 2.0, window->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return true;
}

TEST_F(CorvDocWindowTest, ConfigurationFilesDroppedOnTheMainWindowOpenAndOtherDragsAreRefused)
{
    std::vector<fs::path> files;
    for (const char* name : {"first.cvn", "second.cvn"}) {
        files.push_back(m_folder / name);
        ASSERT_TRUE(NewDocument().DoSave(files.back().c_str()));
    }
    App().CWinApp::CloseAllDocuments(FALSE);

    EXPECT_FALSE(DropOnMainWindow({})) << "a drag without files";
    ASSERT_TRUE(DropOnMainWindow(files));

    std::vector<std::string> opened;
    POSITION position = App().m_pDocTemplate->GetFirstDocPosition();
    while (position != nullptr)
        opened.emplace_back(App().m_pDocTemplate->GetNextDoc(position)->GetPathName());
    EXPECT_EQ(opened, (std::vector<std::string>{files[0].string(), files[1].string()}));
}

TEST_F(CorvDocWindowTest, TheControllerHostIsLocalWhenItIsEmptyOrNamesThisComputer)
{
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerName(name, &size));
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const struct {
        std::string host;
        BOOL local;
    } cases[] = {{"", TRUE}, {name, TRUE}, {lower, TRUE}, {lower + "x", FALSE}};
    CCorvDoc& document = NewDocument();

    for (const auto& c : cases) {
        document.GetOnLineSetup().SetHost(c.host.c_str());
        EXPECT_EQ(document.IsControllerHostLocal(), c.local) << c.host;
    }
}

TEST_F(CorvDocWindowTest, DocumentsShareTheDeviceControlClipboardFormat)
{
    NewDocument();

    EXPECT_GE(CCorvDoc::GetDeviceControlClipboardFormat(), 0xC000U);
    EXPECT_EQ(RegisterClipboardFormat("MIRETH DEVICE CONTROL 2"), CCorvDoc::GetDeviceControlClipboardFormat());
    EXPECT_NE(RegisterClipboardFormat("Mireth device control 3"), CCorvDoc::GetDeviceControlClipboardFormat());
}

}  // namespace

}  // namespace corvane::corv
