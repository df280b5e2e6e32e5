// The document's automation interface through its IDispatch, off line, in a process without
// the server's application: names, paths, the modified answer, the keyboards' assisted
// tracking, Save As, the status line, and the members passed on to the hardware document
// (whose centralized dispatcher records what reaches it).
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/testhelper/StandInProtocol.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/core/tests/support/FakeHardwareDocument.h"
#include "corv/core/tests/support/StandInStatusServer.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SinkDispids.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/testsupport/DispatchCall.h"
#include "platform/ole/testsupport/VariantMakers.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

namespace {

namespace fs = std::filesystem;
namespace dispid = ConfigurationDocumentDispid;
using namespace ole_test;

// The text of a BSTR result; nullopt for a null BSTR.
std::optional<std::string> Text(CallResult result)
{
    // A wrong type is reported here but does not end the test; the function then answers nullopt,
    // which a caller that expects a text sees as a second failure.
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.value.vt, VT_BSTR);
    std::optional<std::string> text;
    if (result.value.vt == VT_BSTR && result.value.bstrVal != nullptr)
        text = Utf8FromBstr(result.value.bstrVal);
    // The result came by value, but its BSTR is owned here and freed here, after the UTF-8 copy is
    // made. A caller must not clear or read the same variant again.
    VariantClear(&result.value);
    return text;
}

// Makes an out argument of a caller's LONG. The variant just borrows the address, so value must
// outlive the call, and clearing the variant frees nothing.
VARIANT ByRef(LONG* value)
{
    VARIANT v;
    v.vt = VT_I4 | VT_BYREF;
    v.plVal = value;
    return v;
}

// The types the connection settings travel as.
bool SameValue(const VARIANT& a, const VARIANT& b)
{
    // The types must agree before the values count: a VT_I2 of 7 and a VT_I4 of 7 are different
    // here, so a property that answers in another width fails.
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_I2:
        return a.iVal == b.iVal;
    case VT_I4:
        return a.lVal == b.lVal;
    case VT_BOOL:
        return a.boolVal == b.boolVal;
    case VT_BSTR:
        return Utf8FromBstr(a.bstrVal) == Utf8FromBstr(b.bstrVal);
    // A type without a case is unequal even to itself, so a setting of a further type needs its
    // case above before it can pass.
    default:
        return false;
    }
}

// Lets a unique_ptr end a document the way the framework does, through OnCloseDocument, instead of
// a plain delete.
struct CloseDocument {
    void operator()(CCorvDoc* document) const { document->OnCloseDocument(); }
};
using Document = std::unique_ptr<CCorvDoc, CloseDocument>;

// The scoped root and the registration of the fake class object last for the whole suite, while
// each test gets a new document of model 5, its own recorders and empty records.
class CorvDocAutomationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        corv_test::StartUi();
        s_root = std::make_unique<ScopedCorvaneRoot>("corv-document-automation");
        ASSERT_TRUE(corv_test::RegisterStandInStatusServer());
        // COM must be running on this thread before a class object can be registered. SUCCEEDED
        // also lets through S_FALSE, the answer for a thread that is initialised already.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        s_registration = corv_test::RegisterFakeHardwareDocument();
        ASSERT_NE(s_registration, 0U);
    }

    // Goes back in the reverse order of the set-up: the class object is revoked while COM is still
    // initialised, and the root goes last.
    static void TearDownTestSuite()
    {
        CoRevokeClassObject(s_registration);
        CoUninitialize();
        s_root.reset();
    }

    void SetUp() override
    {
        // Filled in before the document exists, so that a hardware call made while it is created
        // or given its model already finds this test's recorder.
        corv_test::FakeHardwareDispatcher() = &m_dispatcher;
        m_document.reset(new CCorvDoc);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_document->SetSystemModel(5);
        // Message boxes and hardware calls from creating the document are dropped here, so that
        // the tests can count their own from zero.
        TakeShownMessageBoxes();
        m_dispatcher.calls.clear();
    }

    void TearDown() override
    {
        // The document closes while the dispatcher slot is still filled. A test that has closed it
        // already leaves a null pointer, on which reset does nothing.
        m_document.reset();
        corv_test::FakeHardwareDispatcher() = nullptr;
    }

    // FALSE asks for the pointer without a new reference. It is borrowed from the document, so it
    // must not be released, nor used after m_document is reset.
    IDispatch* Doc() const { return m_document->GetIDispatch(FALSE); }

    static inline std::unique_ptr<ScopedCorvaneRoot> s_root;
    static inline DWORD s_registration = 0;
    // A client's sink; it outlives what records it.
    RecordingDispatch m_sink;
    RecordingDispatch m_dispatcher;
    // Declared last so that it is destroyed first, ahead of the sink and the dispatcher it may
    // still point to.
    Document m_document;
};

// Each path is set on the one document and read back through three properties. The split is at the
// last backslash if there is one, otherwise at the last slash: "C:\cfg\a/site.cvn" gives the name
// "a/site.cvn" in "C:\cfg". A path without a separator has the folder ".".
TEST_F(CorvDocAutomationTest, NameAndPathSplitThePathAtItsLastSeparator)
{
    struct Case {
        const char* path;
        std::string name;
        std::string folder;
    };
    const Case cases[] = {
        {"C:\\cfg\\site.cvn", "site.cvn", "C:\\cfg"},
        {"site.cvn", "site.cvn", "."},
        {"/srv/cfg/site.cvn", "site.cvn", "/srv/cfg"},
        // A backslash wins over a later slash.
        {"C:\\cfg/sub\\site.cvn", "site.cvn", "C:\\cfg/sub"},
        {"C:\\cfg\\a/site.cvn", "a/site.cvn", "C:\\cfg"},
    };
    // A new document has no path.
    EXPECT_EQ(Text(Call(Doc(), dispid::Name, DISPATCH_PROPERTYGET)), std::nullopt);
    EXPECT_EQ(Text(Call(Doc(), dispid::Path, DISPATCH_PROPERTYGET)), std::nullopt);
    EXPECT_EQ(Text(Call(Doc(), dispid::FullName, DISPATCH_PROPERTYGET)), std::nullopt);
    for (const Case& each : cases) {
        // FALSE keeps the path out of the recent file list; no file needs to exist, since nothing
        // is opened.
        m_document->SetPathName(each.path, FALSE);
        EXPECT_EQ(Text(Call(Doc(), dispid::Name, DISPATCH_PROPERTYGET)), each.name) << each.path;
        EXPECT_EQ(Text(Call(Doc(), dispid::Path, DISPATCH_PROPERTYGET)), each.folder) << each.path;
        const std::optional<std::string> full = *each.path == 0 ? std::nullopt : std::optional<std::string>(each.path);
        EXPECT_EQ(Text(Call(Doc(), dispid::FullName, DISPATCH_PROPERTYGET)), full) << each.path;
    }
}

TEST_F(CorvDocAutomationTest, SavedAnswersWhetherThereAreUnsavedChanges)
{
    // Cleared first, so that the answer below does not depend on what SetUp left flagged.
    m_document->ClearAllModified();
    // The answer is FALSE with nothing to save and TRUE after a change. A client that reads Saved
    // as "has been saved" gets the opposite of what it expects, so the sense pinned here must not
    // be turned round unnoticed.
    EXPECT_EQ(Call(Doc(), dispid::Saved, DISPATCH_PROPERTYGET).value.boolVal, VARIANT_FALSE);
    m_document->GetCameras()->GetAt(1)->SetTitle("Gate");
    EXPECT_EQ(Call(Doc(), dispid::Saved, DISPATCH_PROPERTYGET).value.boolVal, VARIANT_TRUE);
}

TEST_F(CorvDocAutomationTest, AssistedTrackingFindsTheFirstKeyboardOfAMonitorAndTheMonitorsOfAKeyboard)
{
    CKeyboards& keyboards = *m_document->GetKeyboards();
    // The rows below write to keyboard 3, so a model with fewer keyboards must stop the test here.
    ASSERT_GE(keyboards.GetCount(), 3);
    keyboards.GetAt(1)->SetATPrimaryMon(7);
    keyboards.GetAt(1)->SetATPreviewMon(8);
    keyboards.GetAt(2)->SetATPrimaryMon(9);
    keyboards.GetAt(2)->SetATPreviewMon(9);
    keyboards.GetAt(3)->SetATPrimaryMon(8);

    struct MonitorCase {
        LONG monitor;
        SHORT status;
        LONG keyboard;
    };
    // The first keyboard that names the monitor wins, and within a keyboard the preview monitor
    // goes before the primary one. Monitor 8 is the preview of keyboard 1 and the primary of
    // keyboard 3, and answers status 2 with keyboard 1. Monitor 9 is both for keyboard 2 and
    // answers 2, not 1.
    for (const MonitorCase& each :
         {MonitorCase{7, 1, 1}, MonitorCase{8, 2, 1}, MonitorCase{9, 2, 2}, MonitorCase{12, 0, 0}}) {
        // Starts at -1 so that the 0 written for monitor 12, which no keyboard names, can be told
        // from an argument left alone.
        LONG keyboard = -1;
        CallResult result = Call(Doc(), dispid::GetMonitorOATHStatus, DISPATCH_METHOD,
                                 {Long(each.monitor), ByRef(&keyboard)});
        EXPECT_EQ(result.value.iVal, each.status) << each.monitor;
        EXPECT_EQ(keyboard, each.keyboard) << each.monitor;
    }

    struct KeyboardCase {
        LONG keyboard;
        SHORT status;
        LONG primary;
        LONG preview;
    };
    const LONG beyond = keyboards.GetCount() + 1;
    // Keyboards count from 1, so 0 and one past the last are both outside the table.
    for (const KeyboardCase& each : {KeyboardCase{1, 1, 7, 8}, KeyboardCase{2, 1, 9, 9},
                                     KeyboardCase{beyond, 0, -5, -6}, KeyboardCase{0, 0, -5, -6}}) {
        // These two values are marks. For a keyboard outside the table the status is 0 and both
        // arguments must come back as they went in, unlike the lookup by monitor, which writes a
        // 0.
        LONG primary = -5;
        LONG preview = -6;
        CallResult result = Call(Doc(), dispid::GetKeyboardOATHStatus, DISPATCH_METHOD,
                                 {Long(each.keyboard), ByRef(&primary), ByRef(&preview)});
        EXPECT_EQ(result.value.iVal, each.status) << each.keyboard;
        EXPECT_EQ(primary, each.primary) << each.keyboard;
        EXPECT_EQ(preview, each.preview) << each.keyboard;
    }
}

TEST_F(CorvDocAutomationTest, SaveAsTakesTheNameAndRefusesOneThatDoesNotConvert)
{
    const fs::path path = s_root->Path() / "saved-as.cvn";
    m_document->GetCameras()->GetAt(1)->SetTitle("Gate");
    ASSERT_EQ(Call(Doc(), dispid::SaveAs, DISPATCH_METHOD, {Bstr(path.string())}).hr, S_OK);
    EXPECT_STREQ(m_document->GetPathName(), path.c_str());
    EXPECT_FALSE(m_document->IsModified());

    // The title is read through a second document, so it can only have come from the file and not
    // from the memory of the first.
    Document reopened(new CCorvDoc);
    ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
    // Comparing four characters leaves open what the text carries after the title.
    EXPECT_STREQ(reopened->GetCameras()->GetAt(1)->GetText().Left(4), "Gate");

    // A VT_ERROR cannot be converted to a string. The document tells the user in a message box and
    // the call still returns S_OK, so a client does not learn of the refusal from the HRESULT.
    VARIANT refused;
    refused.vt = VT_ERROR;
    refused.scode = E_FAIL;
    // Queued before the call, because the box is raised and answered inside it.
    QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(Call(Doc(), dispid::SaveAs, DISPATCH_METHOD, {refused}).hr, S_OK);
    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1U);
    // The comparison is exact, down to the line feed that stands before the carriage return.
    EXPECT_STREQ(shown[0].text, "File not saved!\n\rError in filename parameter.");
}

TEST_F(CorvDocAutomationTest, TheStatusLineEchoReachesTheAdvisedSinksOnlyWhenAskedFor)
{
    ASSERT_EQ(Call(Doc(), dispid::Advise, DISPATCH_METHOD, {Dispatch(&m_sink), Long(33)}).hr, S_OK);
    // The sink is advised by now, so its silence is due to the FALSE alone.
    ASSERT_EQ(Call(Doc(), dispid::StatusLineMessage, DISPATCH_METHOD, {Bstr("quiet"), Bool(FALSE)}).hr, S_OK);
    EXPECT_TRUE(m_sink.calls.empty());

    ASSERT_EQ(Call(Doc(), dispid::StatusLineMessage, DISPATCH_METHOD, {Bstr("loud"), Bool(TRUE)}).hr, S_OK);
    ASSERT_EQ(m_sink.calls.size(), 1U);
    EXPECT_EQ(m_sink.calls[0].dispid, ConfigurationDocumentEventDispid::WriteStatusLine);
    ASSERT_EQ(m_sink.calls[0].args.size(), 1U);
    EXPECT_EQ(Utf8FromBstr(m_sink.calls[0].args[0].value.bstrVal), "loud");

    // The sink is taken off by the same pair, object and number, that it was advised with.
    ASSERT_EQ(Call(Doc(), dispid::Unadvise, DISPATCH_METHOD, {Dispatch(&m_sink), Long(33)}).hr, S_OK);
    // Asks for the echo once more; the count must stay at the one call from before Unadvise.
    Call(Doc(), dispid::StatusLineMessage, DISPATCH_METHOD, {Bstr("gone"), Bool(TRUE)});
    EXPECT_EQ(m_sink.calls.size(), 1U);
}

TEST_F(CorvDocAutomationTest, ANewModelsCapacityIsToldAndTheOldOneLetsGoOfItsSinksAndOfTheDocument)
{
    ASSERT_EQ(Call(Doc(), dispid::Advise, DISPATCH_METHOD, {Dispatch(&m_sink), Long(33)}).hr, S_OK);
    // Goes from model 5 to 7 and then from 7 to none. The notice carries the new capacity for 7
    // and a null pointer for 0.
    for (const SHORT model : {SHORT(7), SHORT(0)}) {
        SCOPED_TRACE(model);
        CCapacity* old = m_document->GetCapacity();
        // A client holds the old capacity, with a sink of its own advised on it.
        IDispatch* held = old->GetIDispatch(TRUE);
        // The test does not unadvise this sink itself: the model change has to drop it, which the
        // empty advise list below shows.
        RecordingDispatch oldSink;
        ASSERT_EQ(Call(held, ObjectDispid::Advise, DISPATCH_METHOD, {Dispatch(&oldSink), Long(5)}).hr, S_OK);
        m_sink.calls.clear();
        // Counted with the client's hold in place and before the change, so it includes the one
        // reference which that hold puts on the document.
        const LONG references = m_document->m_dwRef;

        ASSERT_EQ(Call(Doc(), dispid::SetSystemModel, DISPATCH_METHOD, {Short(model)}).hr, S_OK);

        ASSERT_EQ(m_sink.calls.size(), 1U);
        EXPECT_EQ(m_sink.calls[0].dispid, ObjectDispid::SystemCapacity);
        ASSERT_EQ(m_sink.calls[0].args.size(), 3U);
        EXPECT_EQ(m_sink.calls[0].args[2].value.pdispVal,
                  model == 0 ? nullptr : m_document->GetCapacity()->GetIDispatch(FALSE));
        // Comparing addresses means something only because held keeps the old capacity alive; once
        // freed, its memory could serve the new one. The same hold allows the old advise list to
        // be read on the next line.
        EXPECT_NE(m_document->GetCapacity(), old);
        EXPECT_TRUE(old->GetAdviseList().IsEmpty());
        // What the sink recorded holds the new capacity, and through it the document.
        m_sink.calls.clear();
        EXPECT_EQ(m_document->m_dwRef, references - 1) << "the client's reference no longer holds the document";
        // Gives back the client's reference, now the concern of the old capacity alone. Neither
        // the model change nor this release may have told oldSink anything.
        held->Release();
        EXPECT_TRUE(oldSink.calls.empty());
    }
}

// A document whose memory runs out, on demand, as it resizes its script to a new model.
class COutOfMemoryDocument : public CCorvDoc {
public:
    // Fails a single time: std::exchange reads the flag and clears it in one step, so whatever
    // asks for the script after the exception, such as the clean-up, gets the real one.
    CScript* GetScript() override
    {
        if (std::exchange(m_bFailNextScript, FALSE))
            AfxThrowMemoryException();
        return CCorvDoc::GetScript();
    }

    BOOL m_bFailNextScript = FALSE;
};

TEST_F(CorvDocAutomationTest, MemoryRunningOutForANewModelLeavesTheDocumentWithoutASystem)
{
    // The unique_ptr below owns the document; this pointer is kept just to reach the flag of the
    // derived class.
    auto* failing = new COutOfMemoryDocument;
    Document document(failing);
    ASSERT_TRUE(document->OnNewDocument());
    document->SetSystemModel(5);
    // Added once the document has model 5, so that the one call expected below belongs to the
    // failing change.
    document->GetAdviseList().Add(&m_sink, 33);
    // Set as late as possible, since creating the document and giving it model 5 may ask for the
    // script too.
    failing->m_bFailNextScript = TRUE;

    WORD code = 0;
    CString text;
    // A CMemoryException goes in and a COleDispatchException must come out. MFC exceptions are
    // caught by pointer and freed with Delete, so the code and the text are copied first. If
    // nothing is thrown, code stays 0 and the check below fails.
    try {
        document->SetSystemModel(7);
    } catch (COleDispatchException* e) {
        code = e->m_wCode;
        text = e->m_strDescription;
        e->Delete();
    }

    EXPECT_EQ(code, 4097);
    EXPECT_STREQ(text, "OLE operation failed - memory allocation error");
    // After the failure the document is neither back at 5 nor half way to 7: it has model 0, and
    // the sink hears of it once, with a null capacity.
    EXPECT_EQ(document->GetSystemModel(), 0);
    ASSERT_EQ(m_sink.calls.size(), 1U);
    EXPECT_EQ(m_sink.calls[0].dispid, ObjectDispid::SystemCapacity);
    ASSERT_EQ(m_sink.calls[0].args.size(), 3U);
    EXPECT_EQ(m_sink.calls[0].args[2].value.pdispVal, nullptr);
    document->GetAdviseList().Remove(&m_sink, 33);
}

TEST_F(CorvDocAutomationTest, OffLineTheRequestGetsAnswerAtOnceWhileThePutsStillReachTheHardwareDocument)
{
    struct Case {
        // For each member: offLine is the type a get answers with, and value is what the put
        // sends.
        DISPID member;
        VARTYPE offLine;
        VARIANT value;
    };
    Case cases[] = {
        {dispid::SystemTime, VT_DATE,
         [] {
             VARIANT v;
             v.vt = VT_DATE;
             v.date = 40000.5;
             return v;
         }()},
        {dispid::MonitorBroadcastMessage, VT_BSTR, Bstr("lunch")},
        {dispid::ControllerInUse, VT_I2,
         [] {
             VARIANT v;
             v.vt = VT_I2;
             v.iVal = 2;
             return v;
         }()},
        {dispid::ControllerMirroringEnabled, VT_BOOL, Bool(TRUE)},
        {dispid::WideMonitorBroadcastMessage, VT_EMPTY, Bstr("wide")},
    };
    for (const Case& each : cases) {
        // Off line a get succeeds with an empty answer of the listed type and must not reach the
        // hardware dispatcher.
        CallResult got = Call(Doc(), each.member, DISPATCH_PROPERTYGET, {Dispatch(&m_sink), Long(5)});
        EXPECT_EQ(got.hr, S_OK) << std::hex << each.member;
        EXPECT_EQ(got.value.vt, each.offLine) << std::hex << each.member;
        // llVal spans eight bytes of the union, so one check covers a zero date, a null BSTR, a
        // zero short and FALSE alike.
        EXPECT_EQ(got.value.llVal, 0) << std::hex << each.member;
        VariantClear(&got.value);
        EXPECT_TRUE(m_dispatcher.calls.empty()) << std::hex << each.member;

        // The table keeps its own value, which is cleared after the loop. The call is given a deep
        // copy, so that no BSTR has two owners.
        VARIANT value;
        VariantInit(&value);
        VariantCopy(&value, &each.value);
        EXPECT_EQ(Call(Doc(), each.member, DISPATCH_PROPERTYPUT, {Dispatch(&m_sink), Long(5), value}).hr, S_OK);
        // Must be fatal, as the next lines read calls[0]. The put has to arrive once, under the
        // same member and as a put.
        ASSERT_EQ(m_dispatcher.calls.size(), 1U) << std::hex << each.member;
        EXPECT_EQ(m_dispatcher.calls[0].dispid, each.member);
        EXPECT_EQ(m_dispatcher.calls[0].flags, DISPATCH_PROPERTYPUT);
        m_dispatcher.calls.clear();
    }
    for (Case& each : cases)
        VariantClear(&each.value);

    // Without hardware the answer is still an object type, with a null pointer in it, and not
    // VT_EMPTY.
    CallResult hardware = Call(Doc(), dispid::Hardware, DISPATCH_PROPERTYGET);
    EXPECT_EQ(hardware.value.vt, VT_DISPATCH);
    EXPECT_EQ(hardware.value.pdispVal, nullptr);
    EXPECT_EQ(
        Call(Doc(), dispid::SendAllHardwarePropertyChangeNotifications, DISPATCH_METHOD, {Dispatch(&m_sink), Long(5)})
            .hr,
        S_OK);
    EXPECT_TRUE(m_dispatcher.calls.empty());
    EXPECT_TRUE(m_sink.calls.empty());
}

TEST_F(CorvDocAutomationTest, TheStatusLevelOffLineSaysWhyInsteadOfShowingTheDocument)
{
    QString caption;
    QTimer poll;
    // SetVisible does not return while its modal window is up, so the timer plays the user from
    // inside that window's event loop: it notes the title and closes the window. A tick that finds
    // no modal window does nothing and the next one looks again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            caption = modal->windowTitle();
            modal->close();
        }
    });
    // Must run before the call; anything placed after it would come too late to close the window.
    poll.start(20);
    VARIANT level;
    level.vt = VT_I2;
    level.iVal = 3;
    EXPECT_EQ(Call(Doc(), dispid::SetVisible, DISPATCH_METHOD, {Bool(TRUE), level}).hr, S_OK);
    EXPECT_EQ(caption.toStdString(), "                CORVANE OFFLINE!");
    // A null first position means that no view was made, hence the document was not shown.
    EXPECT_EQ(m_document->GetFirstViewPosition(), nullptr);
}

TEST_F(CorvDocAutomationTest, NamesAreTheMapsAndMembersTheDocumentDoesNotHaveAreNotFound)
{
    struct Case {
        const char* name;
        DISPID member;
    };
    // The name a client looks up contains "In" although the constant does not. The map's spelling
    // is the one to keep, since scripts bind by name.
    for (const Case& each : {Case{"ControllerInMirroringEnabled", dispid::ControllerMirroringEnabled},
                             Case{"SetUserLoginInfo", dispid::SetUserLoginInfo}, Case{"Cameras", dispid::Cameras}}) {
        // Widens one character at a time, which is right for ASCII names such as these.
        const std::u16string wide(each.name, each.name + std::char_traits<char>::length(each.name));
        LPOLESTR names[] = {const_cast<LPOLESTR>(wide.c_str())};
        // Starts as unknown, so a lookup that succeeds without writing an id cannot match by
        // chance.
        DISPID found = DISPID_UNKNOWN;
        EXPECT_EQ(Doc()->GetIDsOfNames(IID_NULL, names, 1, 0, &found), S_OK) << each.name;
        EXPECT_EQ(found, each.member) << each.name;
    }
    // Each member is asked for as a method and as a property at once, so it cannot be missing
    // merely because it was called the wrong way.
    for (const DISPID absent :
         {SystemControllerDispid::SystemVersion, SystemControllerDispid::SystemSpecificationVersion,
          SystemControllerDispid::DiagnosticInformation, ObjectDispid::LocalAdvise, ObjectDispid::LocalUnadvise,
          dispid::ReleaseVCRManagerDispatch})
        EXPECT_EQ(Call(Doc(), absent, DISPATCH_METHOD | DISPATCH_PROPERTYGET).hr, DISP_E_MEMBERNOTFOUND)
            << std::hex << absent;

    const IID archiveDocument{0xb1e789d1, 0x02e0, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};
    IDispatch* asked = nullptr;
    // The document answers to this interface id with its ordinary IDispatch, the same pointer. A
    // successful query adds a reference, which is released below.
    ASSERT_EQ(Doc()->QueryInterface(archiveDocument, reinterpret_cast<void**>(&asked)), S_OK);
    EXPECT_EQ(asked, Doc());
    asked->Release();
    EXPECT_EQ(Call(Doc(), dispid::ObjectType, DISPATCH_PROPERTYGET).value.lVal, ObjectTypeCode::ConfigurationDocument);
}

TEST_F(CorvDocAutomationTest, TheConnectionSettingsAreTheOnLineSetUpsOwn)
{
    // A reference into the document, so the stored checks below see each put as soon as it is
    // made.
    const COnLineSetup& setup = m_document->GetOnLineSetup();
    struct Case {
        DISPID member;
        VARIANT value;
        std::function<bool()> stored;
    };
    const auto shortValue = [](SHORT value) {
        VARIANT v;
        v.vt = VT_I2;
        v.iVal = value;
        return v;
    };
    // The type in a row is also the type the get must answer with: the baud rate travels as VT_I4,
    // the data bits as VT_I2.
    Case cases[] = {
        {dispid::Baud, Long(4800), [&] { return setup.GetBaud() == 4800; }},
        {dispid::DataBits, shortValue(7), [&] { return setup.GetDataBits() == 7; }},
        {dispid::StopBits, shortValue(2), [&] { return setup.GetStopBits() == 2; }},
        {dispid::Parity, shortValue(1), [&] { return setup.GetParity() == 1; }},
        {dispid::Handshaking, Bool(TRUE), [&] { return setup.GetHandshaking() != FALSE; }},
        {dispid::Host, Bstr("tower"), [&] { return setup.GetHost() == "tower"; }},
        {dispid::ComPort, shortValue(3), [&] { return setup.GetComPort() == 3; }},
        {dispid::CorvaneID, Bstr("east"), [&] { return setup.GetCorvaneID() == "east"; }},
        {dispid::AutoBaud, Bool(TRUE), [&] { return setup.GetAutoBaud() != FALSE; }},
    };
    for (Case& each : cases) {
        VARIANT put;
        VariantInit(&put);
        VariantCopy(&put, &each.value);
        ASSERT_EQ(Call(Doc(), each.member, DISPATCH_PROPERTYPUT, {put}).hr, S_OK) << std::hex << each.member;
        // Looks at the set-up itself between the put and the get. A pair that agreed with each
        // other but kept the value elsewhere would pass the read-back alone.
        EXPECT_TRUE(each.stored()) << std::hex << each.member;
        CallResult got = Call(Doc(), each.member, DISPATCH_PROPERTYGET);
        EXPECT_TRUE(SameValue(got.value, each.value)) << std::hex << each.member;
        VariantClear(&got.value);
        VariantClear(&each.value);
    }
}

TEST_F(CorvDocAutomationTest, AParkedClientObjectIsHeldUntilTheNextTakesItsPlace)
{
    RecordingDispatch first;
    RecordingDispatch second;
    // The document goes before the objects it may still hold, also when a check fails.
    struct CloseFirst {
        Document& document;
        // Declared after first and second, so it runs before they are destroyed. When the test has
        // reset the document itself, there is nothing left to close.
        ~CloseFirst() { document.reset(); }
    } closeFirst{m_document};
    ASSERT_EQ(Call(Doc(), dispid::ClientDispatch, DISPATCH_PROPERTYPUT, {Dispatch(&first)}).hr, S_OK);
    // A recorder counts one reference of its own, so 2 means that the document holds it and 1 that
    // it has let go.
    EXPECT_EQ(first.references, 2);
    CallResult parked = Call(Doc(), dispid::ClientDispatch, DISPATCH_PROPERTYGET);
    EXPECT_EQ(parked.value.pdispVal, &first);
    // The get added a reference for its caller. Kept, it would leave first at 2 in the check
    // below.
    VariantClear(&parked.value);
    ASSERT_EQ(Call(Doc(), dispid::ClientDispatch, DISPATCH_PROPERTYPUT, {Dispatch(&second)}).hr, S_OK);
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(second.references, 2);
    // Closing the document must release the object that is still parked.
    m_document.reset();
    EXPECT_EQ(second.references, 1);
}

TEST_F(CorvDocAutomationTest, TheCentralizedDispatcherAndTheCookieNameTheDocument)
{
    CallResult first = Call(Doc(), dispid::CentralizedDispatcher, DISPATCH_PROPERTYGET);
    CallResult second = Call(Doc(), dispid::CentralizedDispatcher, DISPATCH_PROPERTYGET);
    ASSERT_EQ(first.value.vt, VT_DISPATCH);
    ASSERT_NE(first.value.pdispVal, nullptr);
    EXPECT_EQ(first.value.pdispVal, second.value.pdispVal);
    // The cookie goes the full circle: the document tells its number, and the dispatcher must turn
    // that number back into the same document.
    const LONG cookie = Call(Doc(), dispid::Cookie, DISPATCH_PROPERTYGET).value.lVal;
    CallResult named = Call(first.value.pdispVal, CentralizedDispatcherDispid::ObjectByCookie, DISPATCH_METHOD,
                            {Long(cookie)});
    ASSERT_EQ(named.value.vt, VT_DISPATCH);
    EXPECT_EQ(named.value.pdispVal, Doc());
    // Each result owns a reference, two on the dispatcher and one on the document; they are given
    // back before TearDown closes the document.
    for (CallResult* each : {&first, &second, &named})
        VariantClear(&each->value);
}

TEST_F(CorvDocAutomationTest, CopyrightIsTheProgramsRightsLine)
{
    EXPECT_EQ(Text(Call(Doc(), dispid::Copyright, DISPATCH_PROPERTYGET)), g_strCopyrightBanner.GetString());
}

// One alarm number array, as the wizard passes it by reference.
VARIANT AlarmNumbers(const std::vector<LONG>& numbers)
{
    // Builds a zero-based array, so {1, 3} puts 1 at index 0. The caller owns it until it is
    // cleared, here or by the member it is passed to.
    VARIANT array;
    array.vt = VT_ARRAY | VT_I4;
    array.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(numbers.size()));
    for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i) {
        LONG value = numbers[static_cast<size_t>(i)];
        SafeArrayPutElement(array.parray, &i, &value);
    }
    return array;
}

// Refers to a whole variant of the caller, so the member can replace its type as well as its
// value: one wizard call empties it, the other fills it. The variant must outlive the call.
VARIANT ByRef(VARIANT* value)
{
    VARIANT v;
    v.vt = VT_VARIANT | VT_BYREF;
    v.pvarVal = value;
    return v;
}

// Anything but an array of LONGs counts as no numbers, so an empty list does not tell a variant
// left empty from an array without elements.
std::vector<LONG> NumbersIn(const VARIANT& array)
{
    std::vector<LONG> numbers;
    if (array.vt != (VT_ARRAY | VT_I4))
        return numbers;
    // The upper bound is the last index and not a count: three numbers give 2, an empty array
    // gives -1 and the loop does not run.
    LONG upper = -1;
    SafeArrayGetUBound(array.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        LONG value = 0;
        SafeArrayGetElement(array.parray, &i, &value);
        numbers.push_back(value);
    }
    return numbers;
}

TEST_F(CorvDocAutomationTest, TheWizardSetsAlarmsOfATypeByNumberAndFindsThemAgain)
{
    // One past the last alarm: the call must pass over this number, still set the others and
    // succeed.
    const LONG beyond = m_document->GetAlarms()->GetCount() + 1;
    VARIANT numbers = AlarmNumbers({1, 3, beyond});
    ASSERT_EQ(Call(Doc(), dispid::SetAlarmsOfType, DISPATCH_METHOD, {Short(1), ByRef(&numbers)}).hr, S_OK);
    // The member has taken the array and left the variant empty, so there is nothing for the test
    // to clear.
    EXPECT_EQ(numbers.vt, VT_EMPTY) << "the caller's array is cleared";
    EXPECT_EQ(m_document->GetAlarms()->GetAt(1)->GetAlarmType(), 1);
    EXPECT_EQ(m_document->GetAlarms()->GetAt(2)->GetAlarmType(), 0);
    EXPECT_EQ(m_document->GetAlarms()->GetAt(3)->GetAlarmType(), 1);

    struct Case {
        SHORT type;
        VARIANT_BOOL found;
        std::vector<LONG> numbers;
    };
    // Type 1 finds the two alarms set above. Type 2 has none, which is answered with FALSE and not
    // with an error.
    for (const Case& c : {Case{1, VARIANT_TRUE, {1, 3}}, Case{2, VARIANT_FALSE, {}}}) {
        VARIANT found;
        VariantInit(&found);
        CallResult result = Call(Doc(), dispid::GetAlarmsOfType, DISPATCH_METHOD, {Short(c.type), ByRef(&found)});
        EXPECT_EQ(result.hr, S_OK) << c.type;
        EXPECT_EQ(result.value.boolVal, c.found) << c.type;
        EXPECT_EQ(NumbersIn(found), c.numbers) << c.type;
        VariantClear(&found);
    }
    // Without a wizard or a view: nothing to show or let go of.
    EXPECT_EQ(Call(Doc(), dispid::ActivateAlarmGuidePage, DISPATCH_METHOD, {Short(2)}).hr, S_OK);
    EXPECT_EQ(Call(Doc(), dispid::ReleaseAlarmGuide, DISPATCH_METHOD).hr, S_OK);
}

// The stand-in wizard and hand-off component under their ProgIDs.
void RegisterStandIn(const char* progId, REFCLSID clsid)
{
    // Writes the two keys COM follows: the ProgID leads to the class id, and the class id to the
    // library to load. A failed check returns from this helper but does not stop the test that
    // called it.
    const std::string classId = GuidToString(clsid);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (std::string(progId) + "\\CLSID").c_str(), REG_SZ, classId.c_str(), 0),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ("CLSID\\" + classId + "\\InprocServer32").c_str(), REG_SZ,
                          CORVANE_STAND_IN_SERVERS, 0),
              ERROR_SUCCESS);
}

std::vector<std::string> StandInCalls()
{
    std::vector<std::string> calls;
    std::ifstream file(stand_in::CallsPath());
    for (std::string line; std::getline(file, line);)
        calls.push_back(line);
    file.close();
    fs::remove(stand_in::CallsPath());
    return calls;
}

TEST_F(CorvDocAutomationTest, ScenefieldIsTheHandOffComponentUntilTheContentsGoWithTheWizardAndTheTracker)
{
    // Asked before anything is registered: the property answers a null object and does not fail.
    CallResult none = Call(Doc(), dispid::Scenefield, DISPATCH_PROPERTYGET);
    EXPECT_EQ(none.value.vt, VT_DISPATCH);
    EXPECT_EQ(none.value.pdispVal, nullptr);

    RegisterStandIn("AlarmGuide.Application", stand_in::kAlarmGuide);
    RegisterStandIn(kViruvadProgId, stand_in::kViruvad);
    RegisterStandIn(kTrackerProgId, stand_in::kTracker);
    // Brings up the guide, the tracker and the hand-off component, since only those that run can
    // be told to stop later.
    ASSERT_NE(m_document->GetAlarmGuideClient().GetAlarmGuide(), nullptr);
    m_document->GetTrackerClient().LaunchTracker();
    CViruvadDocumentDriver* viruvad = m_document->GetViruvadClient().GetViruvad();
    ASSERT_NE(viruvad, nullptr);
    CallResult scenefield = Call(Doc(), dispid::Scenefield, DISPATCH_PROPERTYGET);
    EXPECT_EQ(scenefield.value.pdispVal, viruvad->m_lpDispatch);
    VariantClear(&scenefield.value);
    // Drops what starting the three has logged, so the list read after OnNewDocument holds just
    // the calls of the emptying.
    StandInCalls();

    // A new document in its place empties it first.
    ASSERT_TRUE(m_document->OnNewDocument());
    const std::vector<std::string> calls = StandInCalls();
    // Each of the three must have been told to end; in which order is left open.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "AlarmGuide.Uninitialize"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Viruvad.Stop"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Tracker.Close object"), calls.end());
    EXPECT_FALSE(m_document->GetTrackerClient().GetTrackerVisible());
    EXPECT_EQ(Call(Doc(), dispid::Scenefield, DISPATCH_PROPERTYGET).value.pdispVal, nullptr);
    EXPECT_TRUE(TakeShownMessageBoxes().empty());
}

}  // namespace

}  // namespace corvane::corv
