// The application object, the documents collection, its enumerator and the document
// template in a configuration server started by COM in this process (hidden, no login), with
// the real hardware server registered in a private CORVANE_ROOT.
#include "corv/core/Application.h"
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/DocumentEnumerator.h"
#include "corv/core/Documents.h"
#include "corv/core/MainFrame.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/core/tests/support/StandInStatusServer.h"
#include "corv/res/resource.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/ObjectDispids.h"
#include "tests/kit/Process.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/OleLock.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/testsupport/VariantMakers.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <QApplication>
#include <QTimer>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

using ole_test::Bstr;
using ole_test::Dispatch;
using ole_test::Long;
using ole_test::Omitted;
using testkit::kHardwareServer;

namespace {

// Drives the automation objects from the client's side, mostly by direct calls on a documents
// collection and once through Invoke. The application is started once for the whole suite, so the
// tests share it, its main window and the private root, while each test gets a collection object
// of its own. What a test checks is chiefly who holds a document: the reference counts, the
// collection's count, and whether a message box was recorded where a client should have got an
// error instead. Closing what is left after each test lets the next one count its documents from
// zero.
CCorvApp theApp;

// A VARIANT that owns its BSTR.
struct Text {
    explicit Text(const std::string& text) : value(Bstr(text)) {}
    // Two copies would each clear the same BSTR, so copying is ruled out.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { VariantClear(&value); }
    VARIANT value;
};

// Takes over a reference handed out.
template <class T>
CComPtr<T> Owned(T* p)
{
    // Attach takes the pointer without adding a reference. Building the CComPtr from p would add
    // one that nobody gives back, and the last-release tests would never see a document close.
    // Used on a temporary, as in the Item checks, it drops the reference again at the end of the
    // statement.
    CComPtr<T> owned;
    owned.Attach(p);
    return owned;
}

// Adds no reference, so the result is good only while someone else holds the document. The cast
// gives null for an object that is not a CCorvDoc.
CCorvDoc* DocumentOf(LPDISPATCH dispatch)
{
    return dynamic_cast<CCorvDoc*>(CCmdTarget::FromIDispatch(dispatch));
}

// A document whose close serves a call, as a close does while it waits on another process
// (the status or the hardware server): here the call comes as its contents go.
class CDocumentServingWhileClosing : public CCorvDoc {
public:
    std::function<void()> m_whileClosing;

    void DeleteContents() override
    {
        // Contents can also be deleted outside a close, as when a file is opened, hence the
        // IsClosing check. The exchange empties the member before the function runs, so a further
        // DeleteContents during the call does not start it again. The base class runs last: the
        // call still meets the document with its contents.
        if (IsClosing() && m_whileClosing)
            std::exchange(m_whileClosing, {})();
        CCorvDoc::DeleteContents();
    }
};

class ApplicationObjectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The root comes first because the servers are registered in it, and both registrations
        // come before InitInstance. If one of the assertions leaves this function early, s_started
        // stays FALSE and SetUp then fails each test instead of letting it run on an application
        // that never started.
        s_root = std::make_unique<ScopedCorvaneRoot>("corv-automation");
        corv_test::StartUi();
        ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/RegServer"}), 0);
        ASSERT_TRUE(corv_test::RegisterStandInStatusServer());
        // -Embedding is the switch COM passes to a local server it starts for a client; it stands
        // in for a real start by COM. The count given to AfxWinInit must match this array.
        const char* argv[] = {"corv", "-Embedding"};
        AfxWinInit(2, argv);
        s_started = theApp.InitInstance();
    }

    static void TearDownTestSuite()
    {
        theApp.ExitInstance();
        // Kills the server processes that belong to this root, which needs its path, so the root
        // is given up only afterwards.
        testkit::KillAll(kHardwareServer, s_root->Path());
        s_root.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started);
        // Registered again before each test because one test unregisters the hardware server and
        // leaves it so.
        ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/RegServer"}), 0);
        // Both calls empty the records, so that boxes and file dialogs left from an earlier test
        // are not counted in this one.
        TakeShownMessageBoxes();
        TakeShownFileDialogs();
    }

    // The qualified name calls the base class's version directly. The test's own smart pointers
    // are gone by now, so what remains is mainly documents opened as by the operator, which no
    // release would close.
    void TearDown() override { theApp.CWinApp::CloseAllDocuments(TRUE); }

    static CMainFrame& MainFrame() { return *dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }
    static CCorvDocTemplate& Template() { return *theApp.m_pDocTemplate; }

    // A document open only in the user interface, as File New leaves it (no client holds it).
    static CCorvDoc& OpenByOperator(LPCTSTR path = nullptr)
    {
        auto* document = dynamic_cast<CCorvDoc*>(Template().OpenDocumentFile(path, TRUE));
        EXPECT_NE(document, nullptr);
        return *document;
    }

    static std::filesystem::path SavedConfiguration(const std::string& name)
    {
        // Leaves only the file behind: the document is closed again, so its reference must not be
        // used after OnCloseDocument and the caller starts with nothing open.
        const std::filesystem::path path = s_root->Path() / name;
        CCorvDoc& document = OpenByOperator();
        EXPECT_TRUE(document.DoSave(path.c_str()));
        document.OnCloseDocument();
        return path;
    }

    // Acts on the next modal dialog once it is shown.
    static void WhenModalShows(std::function<void(CWnd&)> action)
    {
        // Must be called before the call that opens the dialog, because that call does not return
        // until the dialog closes; the timer fires inside the dialog's own event loop. The action
        // is captured by value since this function has long returned by then.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll, action] {
            QWidget* modal = QApplication::activeModalWidget();
            CWnd* dialog = modal != nullptr ? FindWindowOf(modal) : nullptr;
            if (dialog == nullptr)
                return;
            // Stopped before the action, so that a tick during the action cannot run it a second
            // time. deleteLater is used because the running lambda and its captures belong to the
            // timer's connection and must outlive this call.
            poll->stop();
            poll->deleteLater();
            action(*dialog);
        });
        poll->start(20);
    }

    static inline std::unique_ptr<ScopedCorvaneRoot> s_root;
    static inline BOOL s_started = FALSE;
    // Shows the application's documents, not just those made through it: a document opened by
    // OpenByOperator counts too.
    CDocuments m_documents{theApp};

private:
    static CWnd* FindWindowOf(QWidget* widget)
    {
        // The active modal widget need not be the one that carries the window handle, so the
        // search climbs through its parents to the first that does. Null makes the poll above try
        // again at its next tick.
        for (QWidget* each = widget; each != nullptr; each = each->parentWidget()) {
            const QVariant handle = each->property("corvaneHwnd");
            if (handle.isValid())
                return CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>()));
        }
        return nullptr;
    }
};

TEST_F(ApplicationObjectsTest, VisibleShowsTheHiddenServerOnceAsStartedAndHidingClosesTheViewsForGood)
{
    CApplication application;
    // Holds only until the main window is first shown, and the application is started once for the
    // suite. This test therefore has to run before anything else shows the window.
    ASSERT_TRUE(MainFrame().IsStartingUp());
    EXPECT_FALSE(application.GetVisible());

    application.SetVisible(TRUE);
    EXPECT_TRUE(MainFrame().IsWindowVisible());
    EXPECT_FALSE(MainFrame().IsStartingUp());
    EXPECT_TRUE(AfxOleGetUserCtrl());

    CCorvDoc& document = OpenByOperator();
    EXPECT_TRUE(Template().IsAnyDocumentVisible());
    application.SetVisible(FALSE);
    EXPECT_FALSE(application.GetVisible());
    EXPECT_FALSE(AfxOleGetUserCtrl());
    // Hiding takes the views away but not the document: it stays in the collection with neither a
    // view nor a client. Showing the application again, below, does not bring the views back.
    EXPECT_EQ(document.GetFirstViewPosition(), nullptr);
    EXPECT_FALSE(Template().IsAnyDocumentVisible());
    EXPECT_EQ(m_documents.GetCount(), 1);

    application.SetVisible(TRUE);
    EXPECT_TRUE(application.GetVisible());
    EXPECT_TRUE(AfxOleGetUserCtrl());
    EXPECT_EQ(document.GetFirstViewPosition(), nullptr);
}

TEST_F(ApplicationObjectsTest, SetTitleSetsTheCaptionAndANullTitleGivesTheProgramsName)
{
    // By COM convention a null BSTR and an empty one mean the same, but SetTitle tells them apart:
    // null gives the caption "Corvane", an empty string gives an empty caption.
    struct TitleCase {
        const char* given;  // null: a null BSTR
        const char* caption;
    };
    const TitleCase cases[] = {{nullptr, "Corvane"}, {"", ""}, {"Site A", "Site A"}};
    CApplication application;
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.caption);
        VARIANT title;
        VariantInit(&title);
        title.vt = VT_BSTR;
        title.bstrVal = c.given == nullptr ? nullptr : BstrFromUtf8(c.given);
        application.SetTitle(title);
        VariantClear(&title);
        CString caption;
        MainFrame().GetWindowText(caption);
        EXPECT_STREQ(caption, c.caption);
    }
}

TEST_F(ApplicationObjectsTest, AddAndOpenGiveEveryDocumentToItsClientsAndTheLastReleaseClosesIt)
{
    const std::filesystem::path site = SavedConfiguration("site.cvn");
    CComPtr<IDispatch> added = Owned(m_documents.Add(Omitted(), Omitted()));
    ASSERT_NE(added, nullptr);
    // m_bEmbedded marks a document that has been given to a client. The count of 1 is the
    // reference held by added, with none kept by the collection.
    EXPECT_TRUE(DocumentOf(added)->m_bEmbedded);
    EXPECT_EQ(DocumentOf(added)->m_dwRef, 1);

    CComPtr<IDispatch> opened = Owned(m_documents.Open(site.c_str(), Omitted()));
    Text sitePath(site.string());
    // Add with the path of an open document returns that document with one more reference, so
    // opened and addedAgain hold two on the same object while the collection counts it once.
    CComPtr<IDispatch> addedAgain = Owned(m_documents.Add(sitePath.value, Omitted()));
    EXPECT_EQ(opened, addedAgain);
    EXPECT_EQ(DocumentOf(opened)->m_dwRef, 2);
    EXPECT_EQ(m_documents.GetCount(), 2);

    // The path in other letters finds the document too.
    std::string shouted = site.string();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Text shoutedPath(shouted);
    EXPECT_EQ(Owned(m_documents.Item(shoutedPath.value)), opened);
    // Indexes start at 0 and follow the order of opening. With two documents, 2 and -1 are both
    // outside and give null rather than an exception.
    EXPECT_EQ(Owned(m_documents.Item(Long(0))), added);
    EXPECT_EQ(Owned(m_documents.Item(Long(1))), opened);
    EXPECT_EQ(m_documents.Item(Long(2)), nullptr);
    EXPECT_EQ(m_documents.Item(Long(-1)), nullptr);

    // One of the two references on the file's document goes, so it stays and the count is still 2.
    // The next two releases are the last ones of their documents and bring the count to 0.
    opened.Release();
    EXPECT_EQ(m_documents.GetCount(), 2);
    addedAgain.Release();
    added.Release();
    EXPECT_EQ(m_documents.GetCount(), 0);
}

TEST_F(ApplicationObjectsTest, OpenOfADocumentTheOperatorHasOpenGivesItsOwnReferenceOnce)
{
    const std::filesystem::path site = SavedConfiguration("operator.cvn");
    CCorvDoc& document = OpenByOperator(site.c_str());
    ASSERT_FALSE(document.m_bEmbedded);

    CComPtr<IDispatch> first = Owned(m_documents.Open(site.c_str(), Omitted()));
    EXPECT_EQ(DocumentOf(first), &document);
    // The first hand-out passes on the reference the document already had instead of adding one,
    // so the count stays 1 and the flag changes. The second finds the flag set and adds a
    // reference, giving 2. Adding on the first as well would leave one that no client could
    // release.
    EXPECT_TRUE(document.m_bEmbedded);
    EXPECT_EQ(document.m_dwRef, 1);
    CComPtr<IDispatch> second = Owned(m_documents.Open(site.c_str(), Omitted()));
    EXPECT_EQ(document.m_dwRef, 2);
}

TEST_F(ApplicationObjectsTest, AddOfANewNameAsksForTheModelAndSavesTheNewDocumentThere)
{
    const std::filesystem::path site = s_root->Path() / "new-site.cvn";
    Text name(site.string());
    // Armed before Add, which waits in the model dialog. The dialog appears because no file of
    // this name exists; the button clicked here corresponds to system model 5, checked below.
    WhenModalShows([](CWnd& dialog) {
        corv_test::Click(dialog, IDC_MODEL_6900);
        corv_test::Click(dialog, IDOK);
    });
    CComPtr<IDispatch> added = Owned(m_documents.Add(name.value, Long(0)));

    ASSERT_NE(added, nullptr);
    CCorvDoc& document = *DocumentOf(added);
    EXPECT_EQ(document.GetSystemModel(), 5);
    EXPECT_TRUE(std::filesystem::exists(site));
    EXPECT_STREQ(document.GetPathName(), site.c_str());
    EXPECT_STREQ(document.GetTitle(), "new-site.cvn");

    const std::filesystem::path cancelled = s_root->Path() / "cancelled.cvn";
    Text cancelledName(cancelled.string());
    // Cancelling the model dialog makes Add return null without an exception or a file. The count
    // of 1 below is the document still held by added.
    WhenModalShows([](CWnd& dialog) { corv_test::Click(dialog, IDCANCEL); });
    EXPECT_EQ(m_documents.Add(cancelledName.value, Long(0)), nullptr);
    EXPECT_FALSE(std::filesystem::exists(cancelled));
    EXPECT_EQ(m_documents.GetCount(), 1);
}

TEST_F(ApplicationObjectsTest, AddOfANewNameThatCannotBeSavedFailsAndKeepsNoDocument)
{
    // The parent folder does not exist, so the model can be chosen but the save that follows
    // fails.
    const std::filesystem::path site = s_root->Path() / "no such folder" / "site.cvn";
    Text name(site.string());
    WhenModalShows([](CWnd& dialog) {
        corv_test::Click(dialog, IDC_MODEL_6900);
        corv_test::Click(dialog, IDOK);
    });
    try {
        m_documents.Add(name.value, Long(0));
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 4100);
        EXPECT_EQ(std::string(e->m_strDescription), site.string() + " contains an invalid path.");
        // MFC exceptions are thrown as pointers, and the handler that ends them has to delete
        // them.
        e->Delete();
    }
    EXPECT_EQ(m_documents.GetCount(), 0);
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
}

TEST_F(ApplicationObjectsTest, ASaveAsOntoTheFileOfAnotherOpenDocumentFailsAndLeavesThatFileAlone)
{
    const std::filesystem::path site = SavedConfiguration("taken.cvn");
    // Reads the file anew at each call, in binary, so the comparison at the end is byte for byte.
    const auto contents = [&] {
        std::ifstream file(site, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string before = contents();
    CComPtr<IDispatch> owner = Owned(m_documents.Open(site.c_str(), Omitted()));
    CComPtr<IDispatch> other = Owned(m_documents.Add(Omitted(), Omitted()));
    // An overwrite with identical contents would go unnoticed in the byte comparison, so this
    // document gets a model number of its own.
    DocumentOf(other)->SetSystemModel(2);

    VARIANT name = Bstr(site.string());
    DISPPARAMS params{&name, nullptr, 1, 0};
    EXCEPINFO info{};
    // Going through Invoke shows what a client in another process would get: the failure arrives
    // as DISP_E_EXCEPTION with the code and text in EXCEPINFO, not as a C++ exception.
    const HRESULT hr = other->Invoke(ConfigurationDocumentDispid::SaveAs, IID_NULL, 0, DISPATCH_METHOD, &params,
                                     nullptr, &info, nullptr);
    VariantClear(&name);

    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(info.wCode, 63870);
    EXPECT_EQ(info.bstrDescription != nullptr ? Utf8FromBstr(info.bstrDescription) : "",
              "File not saved - document with specified filename currently open");
    // The caller owns the three strings of EXCEPINFO. SysFreeString accepts null, so those left
    // unset need no check.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    EXPECT_TRUE(contents() == before) << "the other document's file was written over";
    EXPECT_STREQ(DocumentOf(other)->GetPathName(), "");
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
}

TEST_F(ApplicationObjectsTest, AddRefusesArgumentsThatDoNotConvert)
{
    Text letters("window");
    Text missing((s_root->Path() / "never.cvn").string());
    VARIANT noValue;
    // An empty VARIANT is not the same as an omitted argument: Add with both arguments omitted
    // makes a new document, while this one is refused with null. The second case has a usable path
    // but a word in place of the number.
    VariantInit(&noValue);
    EXPECT_EQ(m_documents.Add(noValue, Omitted()), nullptr);
    EXPECT_EQ(m_documents.Add(missing.value, letters.value), nullptr);
    EXPECT_EQ(m_documents.GetCount(), 0);
}

TEST_F(ApplicationObjectsTest, OpenReportsAFailedCreationAsAnAutomationException)
{
    struct CreationFailure {
        const char* what;
        bool withoutHardwareServer;
        WORD code;
        const char* description;
    };
    const CreationFailure cases[] = {
        {"missing file", false, 4100, "Exception occurred during file I/O"},
        {"no hardware server", true, 4099,
         "Can not create Corvane document.\nHardware server creation failed.\nMake sure the hardware server "
         "program\nis registered in the system registry.\n"},
    };
    const std::string path = (s_root->Path() / "missing.cvn").string();
    for (const CreationFailure& c : cases) {
        SCOPED_TRACE(c.what);
        // This case has to stay last, since the registration is not restored until the next test's
        // SetUp. Both cases name the same missing file; without the hardware server the document
        // cannot even be created, so that error is reported and the file's is not.
        if (c.withoutHardwareServer) {
            ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/UnregServer"}), 0);
        }
        TakeShownMessageBoxes();
        ::testing::internal::CaptureStderr();
        try {
            m_documents.Open(path.c_str(), Omitted());
            ADD_FAILURE() << "no exception";
        } catch (COleDispatchException* e) {
            EXPECT_EQ(e->m_wCode, c.code);
            EXPECT_STREQ(e->m_strDescription, c.description);
            e->Delete();
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(m_documents.GetCount(), 0);
        // The client is told; nobody is there to answer a box.
        EXPECT_TRUE(TakeShownMessageBoxes().empty());
    }
}

TEST_F(ApplicationObjectsTest, ItemAndRemoveTakeOnlyTheCollectionsOwnDocumentsAsKeys)
{
    CComPtr<IDispatch> added = Owned(m_documents.Add(Omitted(), Omitted()));
    CApplication application;
    // Valid IDispatch pointers that are no documents: the application and the collection itself.
    // Item answers null and Remove leaves the count at 1.
    for (LPDISPATCH foreign : {application.GetIDispatch(FALSE), m_documents.GetIDispatch(FALSE)}) {
        VARIANT key = Dispatch(foreign);
        EXPECT_EQ(m_documents.Item(key), nullptr);
        m_documents.Remove(key);
        VariantClear(&key);
    }
    EXPECT_EQ(m_documents.GetCount(), 1);
    VARIANT key = Dispatch(added);
    EXPECT_EQ(Owned(m_documents.Item(key)), added);
    VariantClear(&key);
}

// The close of a document a client holds, by Remove or by closing them all: the document
// leaves the list at once and ends with the client's reference.
TEST_F(ApplicationObjectsTest, ADocumentAClientHoldsLeavesTheListAndLivesUntilTheClientLetsGo)
{
    struct HeldClose {
        const char* what;
        std::function<void(CDocuments&)> close;
    };
    const HeldClose cases[] = {
        {"Remove", [](CDocuments& documents) { documents.Remove(Long(0)); }},
        {"CloseAllDocuments", [](CDocuments&) { theApp.CloseAllDocuments(); }},
    };
    for (const HeldClose& c : cases) {
        SCOPED_TRACE(c.what);
        CComPtr<IDispatch> added = Owned(m_documents.Add(Omitted(), Omitted()));
        ASSERT_NE(added, nullptr);

        c.close(m_documents);

        EXPECT_EQ(m_documents.GetCount(), 0);
        // Without a template the document is out of the application's list, yet the object is
        // still valid through the client's reference.
        EXPECT_EQ(DocumentOf(added)->GetDocTemplate(), nullptr);
        EXPECT_TRUE(DocumentOf(added)->m_bEmbedded);
        added.Release();
        // Waits until no hardware server of this root runs any more, which shows that the client's
        // release really ended the document and what it held.
        EXPECT_TRUE(testkit::AllEnd(kHardwareServer, s_root->Path()));
    }
}

TEST_F(ApplicationObjectsTest, ADocumentWhoseLastReleaseIsClosingItIsNotHandedOutAgain)
{
    struct CallWhileClosing {
        const char* what;
        std::function<LPDISPATCH(CDocuments&, const VARIANT& path)> call;
        BOOL opensTheFile;
    };
    const CallWhileClosing cases[] = {
        {"Open",
         [](CDocuments& documents, const VARIANT& path) {
             return documents.Open(Utf8FromBstr(path.bstrVal).c_str(), Omitted());
         },
         TRUE},
        {"Add", [](CDocuments& documents, const VARIANT& path) { return documents.Add(path, Omitted()); }, TRUE},
        {"Item", [](CDocuments& documents, const VARIANT& path) { return documents.Item(path); }, FALSE},
        {"Enumerate",
         [](CDocuments& documents, const VARIANT&) -> LPDISPATCH {
             // The element's reference is not cleared but passed to the caller, which takes it
             // over like the results of the other calls. An enumerator with nothing to give yields
             // null.
             CComPtr<IUnknown> unknown = Owned(documents._NewEnum());
             CComPtr<IEnumVARIANT> enumerator;
             unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator));
             VARIANT first;
             ULONG fetched = 0;
             if (enumerator->Next(1, &first, &fetched) != S_OK)
                 return nullptr;
             return first.pdispVal;
         },
         FALSE},
    };
    const std::filesystem::path site = SavedConfiguration("closing.cvn");
    const Text sitePath(site.string());
    for (const CallWhileClosing& c : cases) {
        SCOPED_TRACE(c.what);
        // Built by hand because the template would make a plain CCorvDoc. Once it has its path and
        // is attached, Open finds it by that path and hands out its own reference, so held is the
        // only one.
        auto* closing = new CDocumentServingWhileClosing;
        ASSERT_TRUE(closing->OnOpenDocument(site.c_str()));
        closing->SetPathName(site.c_str(), FALSE);
        Template().AttachDocument(closing);
        CComPtr<IDispatch> held = Owned(m_documents.Open(site.c_str(), Omitted()));
        ASSERT_EQ(DocumentOf(held), closing);
        // Only compared: the document ends with the release below.
        const LPDISPATCH ending = held;
        LPDISPATCH handedOut = nullptr;
        closing->m_whileClosing = [&] { handedOut = c.call(m_documents, sitePath.value); };

        // The last release closes the document, which deletes its contents, which runs the call
        // stored above; handedOut is therefore set before Release returns.
        held.Release();

        // Checked before Owned takes the pointer, since releasing the ended document again would
        // be a use after its end. A document made during the close exists beside the old one, so
        // the two addresses cannot coincide.
        ASSERT_NE(handedOut, ending);
        CComPtr<IDispatch> reopened = Owned(handedOut);
        // Open and Add load the file again into a new document, so the count is 1. Item and the
        // enumerator only look at what is open and find nothing, so it is 0.
        EXPECT_EQ(reopened != nullptr, c.opensTheFile);
        EXPECT_EQ(m_documents.GetCount(), c.opensTheFile ? 1 : 0);
        if (reopened != nullptr) {
            EXPECT_EQ(Owned(m_documents.Item(sitePath.value)), reopened);
        }
    }
}

TEST_F(ApplicationObjectsTest, TheEnumeratorWalksTheDocumentsInOrder)
{
    std::vector<CComPtr<IDispatch>> added;
    for (int i = 0; i < 3; ++i)
        added.push_back(Owned(m_documents.Add(Omitted(), Omitted())));
    CComPtr<IUnknown> unknown = Owned(m_documents._NewEnum());
    CComPtr<IEnumVARIANT> enumerator;
    ASSERT_EQ(unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)), S_OK);

    VARIANT elements[2];
    // Asking for more than one element without a place for the number fetched is refused, and the
    // position does not move: after Skip(1) the next element is still added[1].
    EXPECT_EQ(enumerator->Next(2, elements, nullptr), E_INVALIDARG);
    EXPECT_EQ(enumerator->Skip(1), S_OK);
    CComPtr<IEnumVARIANT> clone;
    ASSERT_EQ(enumerator->Clone(&clone), S_OK);
    // Starts at a value the call cannot give, so the 2 below must have been written by Next.
    ULONG fetched = 9;
    ASSERT_EQ(enumerator->Next(2, elements, &fetched), S_OK);
    EXPECT_EQ(fetched, 2U);
    EXPECT_EQ(elements[0].pdispVal, added[1]);
    EXPECT_EQ(elements[1].pdispVal, added[2]);
    // Each element fetched carries a reference; left uncleared it would keep its document alive
    // past the end of the test.
    VariantClear(&elements[0]);
    VariantClear(&elements[1]);
    EXPECT_EQ(enumerator->Next(2, elements, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0U);
    EXPECT_EQ(elements[0].vt, VT_EMPTY);

    // The clone goes on where the enumerator stood when it was made.
    ASSERT_EQ(clone->Next(1, elements, nullptr), S_OK);
    EXPECT_EQ(elements[0].pdispVal, added[1]);
    VariantClear(&elements[0]);
    // The clone stands at the third of three documents, so only one can be skipped and the answer
    // is S_FALSE. Reset takes it back to the first.
    EXPECT_EQ(clone->Skip(5), S_FALSE);
    EXPECT_EQ(clone->Reset(), S_OK);
    ASSERT_EQ(clone->Next(1, elements, nullptr), S_OK);
    EXPECT_EQ(elements[0].pdispVal, added[0]);
    VariantClear(&elements[0]);
}

TEST_F(ApplicationObjectsTest, GetFileNameAsksForTheNewConfigurationsPath)
{
    const std::string chosen = (s_root->Path() / "chosen.cvn").string();
    // The answer is queued beforehand because GetFileName does not return until its dialog is
    // answered. A cancelled dialog, below, gives an empty string rather than an error.
    QueueFileDialogAnswer(chosen.c_str());
    BSTR path = m_documents.GetFileName(0);
    EXPECT_EQ(Utf8FromBstr(path), chosen);
    SysFreeString(path);
    const std::vector<ShownFileDialog> shown = TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_TRUE(shown[0].open);
    EXPECT_STREQ(shown[0].title, "Select file name for new Corvane configuration");

    QueueFileDialogCancel();
    path = m_documents.GetFileName(0);
    EXPECT_EQ(Utf8FromBstr(path), "");
    SysFreeString(path);
}

TEST_F(ApplicationObjectsTest, OnlyDocumentsNoClientHoldsAreAskedToSave)
{
    CComPtr<IDispatch> held = Owned(m_documents.Add(Omitted(), Omitted()));
    // Modified but held by a client, so no box appears and the answer is TRUE.
    DocumentOf(held)->MarkAllModified();
    EXPECT_TRUE(Template().SaveModifiedUnheld());
    EXPECT_TRUE(TakeShownMessageBoxes().empty());

    // Now two modified documents are open, but only this one is without a client: exactly one box
    // appears, and cancelling it makes the whole call return FALSE.
    OpenByOperator().MarkAllModified();
    QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(Template().SaveModifiedUnheld());
    EXPECT_EQ(TakeShownMessageBoxes().size(), 1U);
}

TEST_F(ApplicationObjectsTest, AttachDocumentGivesADocumentWithoutTemplateAHiddenFrame)
{
    // Created through its runtime class, so no template knows it yet. AttachDocument puts it in
    // the template's list, and the close in TearDown ends it.
    auto* document = static_cast<CCorvDoc*>(RUNTIME_CLASS(CCorvDoc)->CreateObject());
    ASSERT_EQ(document->GetDocTemplate(), nullptr);
    // The number runs on through the suite, so it is read first. If it were 4, the attached
    // document would be titled "Corvane5" and the count would become 5.
    const UINT untitled = Template().m_nUntitledCount;

    Template().AttachDocument(document);

    EXPECT_EQ(document->GetDocTemplate(), &Template());
    EXPECT_EQ(m_documents.GetCount(), 1);
    // The document has a frame and a view, but they are not shown; GetVisible, not the presence of
    // a view, tells whether the operator sees it.
    EXPECT_NE(document->GetFirstViewPosition(), nullptr);
    EXPECT_FALSE(document->GetVisible());
    EXPECT_EQ(Template().m_nUntitledCount, untitled + 1);
    EXPECT_STREQ(document->GetTitle(), ("Corvane" + std::to_string(untitled + 1)).c_str());
}

}  // namespace

}  // namespace corvane::corv
