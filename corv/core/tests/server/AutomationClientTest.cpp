// A client in another process drives the corv program through "Corvane.Application.1": the
// application's own members, the documents collection (Add, Count, Item, Remove, enumeration,
// Open of a saved configuration), a document filled through its tables' objects, saved and
// opened again with and without a status server, and Quit while the client still holds a
// document.
#include "corv/core/CorvClassIds.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/tests/support/ClientCalls.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/core/tests/support/StandInStatusServer.h"
#include "shared/ApplicationDispids.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/automation/tests/RecordingDispatch.h"
#include "tests/kit/Process.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/ole/EnumVariant.h"
#include "platform/ole/Unknown.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace corvane::corv {

using namespace corv_test;
using testkit::kCorvProgram;
using testkit::kHardwareServer;

namespace {

class AutomationClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(testkit::RunProgram(kCorvProgram, {"/regserver"}), 0);
        ASSERT_EQ(testkit::RunProgram(kHardwareServer, {"/RegServer"}), 0);
        if (WithStatusServer()) {
            ASSERT_TRUE(corv_test::RegisterStandInStatusServer());
        }
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        COleException error;
        ASSERT_TRUE(m_application.CreateDispatch("Corvane.Application.1", &error)) << std::hex << error.m_sc;
    }

    void TearDown() override
    {
        m_application.ReleaseDispatch();
        CoUninitialize();
        testkit::KillAll(kCorvProgram, m_root.Path());
        testkit::KillAll(kHardwareServer, m_root.Path());
    }

    // Whether the program finds the stand-in status server.
    virtual bool WithStatusServer() const { return true; }

    IDispatch* Application() const { return m_application.m_lpDispatch; }

    CComPtr<IDispatch> Documents() const
    {
        return Object(Call(Application(), ApplicationDispid::Documents, DISPATCH_PROPERTYGET));
    }

    // The number of documents once it is count, serving this side's apartment meanwhile (a
    // release reaches the server on its own time); the last one seen after kPatience.
    LONG CountOnceItIs(LONG count) const
    {
        CComPtr<IDispatch> documents = Documents();
        LONG seen = 0;
        testkit::WaitFor([&] {
            seen = Number(Call(documents, DocumentsDispid::Count, DISPATCH_PROPERTYGET));
            return seen == count;
        });
        return seen;
    }

    // A configuration as the document class saves it, written by this process (whose
    // document shows a wait cursor while it saves and ends).
    std::filesystem::path SavedConfiguration(const std::string& name) const
    {
        corv_test::StartUi();
        const std::filesystem::path path = m_root.Path() / name;
        auto* document = static_cast<CCorvDoc*>(RUNTIME_CLASS(CCorvDoc)->CreateObject());
        EXPECT_TRUE(document->OnNewDocument());
        EXPECT_TRUE(document->DoSave(path.c_str(), FALSE));
        document->OnCloseDocument();
        return path;
    }

    ScopedCorvaneRoot m_root{"corv-automation-client"};
    COleDispatchDriver m_application;
};

TEST_F(AutomationClientTest, TheApplicationAnswersItsMembersAndEachDocumentsReadIsANewCollection)
{
    EXPECT_EQ(Number(Call(Application(), ObjectDispid::ObjectType, DISPATCH_PROPERTYGET)), ObjectTypeCode::Application);
    EXPECT_EQ(Text(Call(Application(), ApplicationDispid::Name, DISPATCH_PROPERTYGET)), "Tarvel GUI Corvane Server");
    EXPECT_EQ(Text(Call(Application(), ApplicationDispid::FullName, DISPATCH_PROPERTYGET)),
              std::filesystem::canonical(kCorvProgram).string());
    CComPtr<IDispatch> parent = Object(Call(Application(), ObjectDispid::Parent, DISPATCH_PROPERTYGET));
    EXPECT_EQ(Identity(parent), Identity(Application()));
    EXPECT_EQ(Call(Application(), ApplicationDispid::TypeLibraryParent, DISPATCH_PROPERTYGET).hr,
              DISP_E_MEMBERNOTFOUND);

    CComPtr<IDispatch> first = Documents();
    CComPtr<IDispatch> second = Documents();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(Identity(first), Identity(second));
    EXPECT_EQ(Number(Call(first, ObjectDispid::ObjectType, DISPATCH_PROPERTYGET)), ObjectTypeCode::Documents);
    EXPECT_EQ(Number(Call(second, DocumentsDispid::Count, DISPATCH_PROPERTYGET)), 0);
}

// A document's status client is a class of its own that a client may create by its class id.
TEST_F(AutomationClientTest, AStatusClientIsCreatedByItsClassId)
{
    CComPtr<IDispatch> status;
    EXPECT_EQ(CoCreateInstance(kCorvStatusClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&status)),
              S_OK);
    EXPECT_NE(status, nullptr);
}

TEST_F(AutomationClientTest, AddedDocumentsAreCountedFoundAndEnumeratedInOrder)
{
    CComPtr<IDispatch> documents = Documents();
    // Both arguments left out, then both passed as omitted.
    CComPtr<IDispatch> first = Object(Call(documents, DocumentsDispid::Add, DISPATCH_METHOD));
    CComPtr<IDispatch> second = Object(Call(documents, DocumentsDispid::Add, DISPATCH_METHOD, {Omitted(), Omitted()}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(Identity(first), Identity(second));

    EXPECT_EQ(Number(Call(Documents(), DocumentsDispid::Count, DISPATCH_PROPERTYGET)), 2);
    EXPECT_EQ(Identity(Object(Call(documents, DocumentsDispid::Item, DISPATCH_METHOD, {Long(1)}))), Identity(second));
    EXPECT_EQ(Object(Call(documents, DocumentsDispid::Item, DISPATCH_METHOD, {Long(2)})), nullptr);

    CallResult enumeration = Call(documents, DISPID_NEWENUM, DISPATCH_PROPERTYGET);
    ASSERT_EQ(enumeration.hr, S_OK);
    ASSERT_EQ(enumeration.value.vt, VT_UNKNOWN);
    CComPtr<IUnknown> unknown;
    unknown.Attach(enumeration.value.punkVal);
    CComPtr<IEnumVARIANT> enumerator;
    ASSERT_EQ(unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)), S_OK);
    VARIANT elements[3];
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(3, elements, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2U);
    EXPECT_EQ(Identity(elements[0].pdispVal), Identity(first));
    EXPECT_EQ(Identity(elements[1].pdispVal), Identity(second));
    for (VARIANT& element : elements)
        VariantClear(&element);
}

TEST_F(AutomationClientTest, OpenOfASavedFileGivesTheOneDocumentUntilTheLastReferenceGoes)
{
    const std::filesystem::path site = SavedConfiguration("site.cvn");
    CComPtr<IDispatch> documents = Documents();

    CComPtr<IDispatch> opened = Object(
        Call(documents, DocumentsDispid::Open, DISPATCH_METHOD, {Bstr(site.string()), Omitted()}));
    CComPtr<IDispatch> again = Object(Call(documents, DocumentsDispid::Open, DISPATCH_METHOD, {Bstr(site.string())}));
    CComPtr<IDispatch> found = Object(Call(documents, DocumentsDispid::Item, DISPATCH_METHOD, {Bstr(site.string())}));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Identity(again), Identity(opened));
    EXPECT_EQ(Identity(found), Identity(opened));
    EXPECT_EQ(CountOnceItIs(1), 1);

    opened.Release();
    again.Release();
    EXPECT_EQ(CountOnceItIs(1), 1);
    found.Release();
    EXPECT_EQ(CountOnceItIs(0), 0);
}

TEST_F(AutomationClientTest, ItemAndRemoveTakeADocumentAsTheKeyButNoOtherObject)
{
    CComPtr<IDispatch> documents = Documents();
    CComPtr<IDispatch> first = Object(Call(documents, DocumentsDispid::Add, DISPATCH_METHOD));
    CComPtr<IDispatch> second = Object(Call(documents, DocumentsDispid::Add, DISPATCH_METHOD));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Identity(Object(Call(documents, DocumentsDispid::Item, DISPATCH_METHOD, {Dispatch(second)}))),
              Identity(second));

    // Objects of the server that are not documents, and one of this process (which the server
    // may release after the call has returned).
    static RecordingDispatch foreign;
    CComPtr<IDispatch> cameras = Object(Call(first, ConfigurationDocumentDispid::Cameras, DISPATCH_PROPERTYGET));
    for (IDispatch* key : {static_cast<IDispatch*>(&foreign), Application(), static_cast<IDispatch*>(cameras)}) {
        EXPECT_EQ(Object(Call(documents, DocumentsDispid::Item, DISPATCH_METHOD, {Dispatch(key)})), nullptr);
        EXPECT_EQ(Call(documents, DocumentsDispid::Remove, DISPATCH_METHOD, {Dispatch(key)}).hr, S_OK);
    }
    EXPECT_EQ(CountOnceItIs(2), 2);
    // Every object of a document hands out the document's one application object.
    CComPtr<IDispatch> application = Object(
        Call(first, ConfigurationDocumentDispid::Application, DISPATCH_PROPERTYGET));
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(Identity(Object(Call(cameras, ConfigurationObjectDispid::Application, DISPATCH_PROPERTYGET))),
              Identity(application));
    EXPECT_EQ(Identity(Object(Call(first, ConfigurationDocumentDispid::Documents, DISPATCH_PROPERTYGET))),
              Identity(Object(Call(first, ConfigurationDocumentDispid::Parent, DISPATCH_PROPERTYGET))));

    EXPECT_EQ(Call(documents, DocumentsDispid::Remove, DISPATCH_METHOD, {Dispatch(first)}).hr, S_OK);
    EXPECT_EQ(CountOnceItIs(1), 1);
    EXPECT_EQ(Identity(Object(Call(documents, DocumentsDispid::Item, DISPATCH_METHOD, {Long(0)}))), Identity(second));
    EXPECT_EQ(Call(documents, DocumentsDispid::Remove, DISPATCH_METHOD, {Long(0)}).hr, S_OK);
    EXPECT_EQ(CountOnceItIs(0), 0);
}

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What a client is told when the server cannot open or save a file for it.
struct FailedCall {
    HRESULT hr;
    WORD code;
    std::string description;
};

// A file as a script may name it: missing, or not a configuration.
enum class FileFault { Missing, Empty, Truncated, RandomBytes };

// A road on which a client gives the server a file.
enum class ClientRoad { Open, Add, SaveAs };

struct ClientFileCase {
    const char* name;
    ClientRoad road;
    FileFault fault;
    const char* text;  // the description, "%s" standing for the path
};

class ClientFileFailureTest : public AutomationClientTest, public ::testing::WithParamInterface<ClientFileCase> {
protected:
    // The file of the case at path, as the fault makes it.
    void Make(const std::filesystem::path& path, FileFault fault) const
    {
        switch (fault) {
        case FileFault::Missing:
            return;
        case FileFault::Empty:
            std::ofstream(path).close();
            return;
        case FileFault::Truncated:
            std::filesystem::copy_file(SavedConfiguration("whole.cvn"), path);
            std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
            return;
        case FileFault::RandomBytes: {
            std::ofstream file(path, std::ios::binary);
            for (unsigned byte = 0; byte < 3000; ++byte)
                file.put(static_cast<char>(byte * 2654435761U >> 24));
            return;
        }
        }
    }

    // Invokes member of target with args (in call order), as a script would. A box on the
    // server's screen would hold the call for good: after kPatience the server is ended, and
    // the call fails as disconnected instead of hanging the test.
    FailedCall Invoke(IDispatch* target, DISPID member, std::vector<VARIANT> args) const
    {
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        EXCEPINFO info{};
        VARIANT result;
        VariantInit(&result);
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        std::thread guard([&] {
            std::unique_lock lock(mutex);
            if (!answered.wait_for(lock, testkit::kPatience, [&] { return done; }))
                testkit::KillAll(kCorvProgram, m_root.Path());
        });
        const HRESULT hr = target->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &info, nullptr);
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        answered.notify_one();
        guard.join();
        FailedCall failed{hr, info.wCode, info.bstrDescription != nullptr ? Utf8FromBstr(info.bstrDescription) : ""};
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        VariantClear(&result);
        for (VARIANT& arg : args)
            VariantClear(&arg);
        return failed;
    }
};

TEST_P(ClientFileFailureTest, TheCallReturnsTheFailureWithItsTextAndTheServerShowsNothing)
{
    const ClientFileCase& c = GetParam();
    const std::filesystem::path path = c.road == ClientRoad::SaveAs ? m_root.Path() / "no such folder" / "site.cvn"
                                                                    : m_root.Path() / "script.cvn";
    Make(path, c.fault);
    CComPtr<IDispatch> documents = Documents();

    FailedCall failed{};
    switch (c.road) {
    case ClientRoad::Open:
        failed = Invoke(documents, DocumentsDispid::Open, {Bstr(path.string()), Omitted()});
        break;
    case ClientRoad::Add:
        failed = Invoke(documents, DocumentsDispid::Add, {Bstr(path.string()), Omitted()});
        break;
    case ClientRoad::SaveAs: {
        CComPtr<IDispatch> document = Object(Call(documents, DocumentsDispid::Add, DISPATCH_METHOD));
        ASSERT_NE(document, nullptr);
        failed = Invoke(document, ConfigurationDocumentDispid::SaveAs, {Bstr(path.string())});
        break;
    }
    }

    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.code, 4100);
    std::string text = c.text;
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path.string());
    EXPECT_EQ(failed.description, text);
    // The server answers the next call, nothing holding it, and keeps no half-made document.
    EXPECT_EQ(CountOnceItIs(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ClientFileFailureTest,
                         ::testing::Values(ClientFileCase{"OpenOfAMissingFile", ClientRoad::Open, FileFault::Missing,
                                                          "Exception occurred during file I/O"},
                                           ClientFileCase{"OpenOfAnEmptyFile", ClientRoad::Open, FileFault::Empty,
                                                          "Exception occurred during file I/O"},
                                           ClientFileCase{"OpenOfATruncatedFile", ClientRoad::Open,
                                                          FileFault::Truncated, "Exception occurred during file I/O"},
                                           ClientFileCase{"AddOfRandomBytes", ClientRoad::Add, FileFault::RandomBytes,
                                                          "Exception occurred during file I/O"},
                                           ClientFileCase{"SaveAsIntoAMissingFolder", ClientRoad::SaveAs,
                                                          FileFault::Missing, "%s contains an invalid path."}),
                         [](const auto& info) { return std::string(info.param.name); });

class FilledDocumentTest : public AutomationClientTest, public ::testing::WithParamInterface<bool> {
protected:
    bool WithStatusServer() const override { return GetParam(); }
};

// Without a status server the program notes it in its log: a message box would hold the
// client's Add until somebody answered it.
TEST_P(FilledDocumentTest, IsSavedAndOpenedAgainWithEveryTableAsItWas)
{
    const std::filesystem::path site = m_root.Path() / "filled.cvn";
    std::map<DISPID, std::string> saved;
    {
        CComPtr<IDispatch> documents = Documents();
        CComPtr<IDispatch> document = Object(Call(documents, DocumentsDispid::Add, DISPATCH_METHOD));
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(Call(document, ConfigurationDocumentDispid::SetSystemModel, DISPATCH_METHOD, {Short(5)}).hr, S_OK);
        for (const DISPID tableProperty : kTables)
            Fill(document, tableProperty);
        saved = ImagesOf(document);
        ASSERT_EQ(saved.size(), std::size(kTables));

        ASSERT_EQ(Call(document, ConfigurationDocumentDispid::SaveAs, DISPATCH_METHOD, {Bstr(site.string())}).hr, S_OK);
        EXPECT_EQ(Text(Call(document, ConfigurationDocumentDispid::FullName, DISPATCH_PROPERTYGET)), site.string());
        EXPECT_EQ(Call(document, ConfigurationDocumentDispid::Saved, DISPATCH_PROPERTYGET).value.boolVal,
                  VARIANT_FALSE);
    }
    ASSERT_EQ(CountOnceItIs(0), 0);

    CComPtr<IDispatch> opened = Object(
        Call(Documents(), DocumentsDispid::Open, DISPATCH_METHOD, {Bstr(site.string())}));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Call(opened, ConfigurationDocumentDispid::SystemModel, DISPATCH_PROPERTYGET).value.iVal, 5);
    const std::map<DISPID, std::string> loaded = ImagesOf(opened);
    for (const auto& [tableProperty, image] : saved)
        EXPECT_TRUE(loaded.at(tableProperty) == image) << std::hex << tableProperty;

    const std::string log = Contents(m_root.Path() / "log" / "corv.log");
    EXPECT_EQ(log.find("Cannot Start On-Line System Status\\Logging.") != std::string::npos, !GetParam()) << log;
}

INSTANTIATE_TEST_SUITE_P(StatusServer, FilledDocumentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithStandIn" : "WithoutAny";
                         });

class QuitTest : public AutomationClientTest, public ::testing::WithParamInterface<bool> {};

// The client still holds a document when it quits: the document closes under it without
// leaving it a dangling object, and the server ends once the client lets go of everything.
TEST_P(QuitTest, ClosesTheDocumentsAndTheServerEndsWithTheClientsLastReference)
{
    CComPtr<IDispatch> documents = Documents();
    CComPtr<IDispatch> held = Object(Call(documents, DocumentsDispid::Add, DISPATCH_METHOD));
    ASSERT_NE(held, nullptr);

    std::vector<VARIANT> argument;
    if (GetParam())
        argument.push_back(Long(0));
    EXPECT_EQ(Call(Application(), ApplicationDispid::Quit, DISPATCH_METHOD, argument).hr, S_OK);

    EXPECT_EQ(Number(Call(documents, DocumentsDispid::Count, DISPATCH_PROPERTYGET)), 0);
    EXPECT_EQ(Call(Application(), ApplicationDispid::Visible, DISPATCH_PROPERTYGET).value.boolVal, VARIANT_FALSE);
    // The document still answers as a document (with its type, or that it has no such
    // member); a server that lost the object could not answer at all.
    CallResult type = Call(held, ObjectDispid::ObjectType, DISPATCH_PROPERTYGET);
    EXPECT_TRUE(type.hr == S_OK || type.hr == DISP_E_MEMBERNOTFOUND) << std::hex << type.hr;
    VariantClear(&type.value);

    held.Release();
    documents.Release();
    m_application.ReleaseDispatch();
    EXPECT_TRUE(testkit::AllEnd(kCorvProgram, m_root.Path()));
    EXPECT_TRUE(testkit::AllEnd(kHardwareServer, m_root.Path()));
}

INSTANTIATE_TEST_SUITE_P(Arguments, QuitTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "WithArgument" : "WithoutArgument";
});

}  // namespace

}  // namespace corvane::corv
