// The corvhw program as its clients and installers meet it: registering and unregistering
// itself when started by hand, started by COM for a client's "CorvaneHardware.Document.1",
// and ending once no client holds any of its objects.
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/win32/Process.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tests/kit/Process.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using testkit::kHardwareServer;

constexpr const char* kProgID = "CorvaneHardware.Document.1";
constexpr const char* kClsid = "{2ACF27E6-15C5-11CE-BB36-08000960D515}";

std::string Default(const std::string& key)
{
    char text[512] = "";
    LONG size = sizeof text;
    return RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), text, &size) == ERROR_SUCCESS ? text : "<none>";
}

// Runs the server with one switch, or with none for "".
std::optional<int> RunServer(const std::string& argument)
{
    if (argument.empty())
        return testkit::RunProgram(kHardwareServer);
    return testkit::RunProgram(kHardwareServer, {argument});
}

bool Running(pid_t pid)
{
    const std::uint64_t start = win32::ProcessStartTime(pid);
    return start != 0 && win32::ProcessIsAlive(pid, start);
}

class ServerProgramTest : public ::testing::Test {
protected:
    ScopedCorvaneRoot m_root{"corvhw-server"};
};

// Started by COM for a creator that never asks (it gave up, or another server served it).
TEST_F(ServerProgramTest, StartedByComWithoutACreatorItEndsByItself)
{
    testkit::CProcess server(kHardwareServer, {"-Embedding"});
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

class RegistrationTest : public ServerProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RegistrationTest, StartedByHandWritesItsEntriesAndUnregServerRemovesThem)
{
    ASSERT_EQ(RunServer(GetParam()), 0);
    EXPECT_EQ(Default(std::string(kProgID) + "\\CLSID"), kClsid);
    EXPECT_EQ(Default(std::string("CLSID\\") + kClsid + "\\ProgID"), kProgID);
    EXPECT_EQ(Default(std::string("CLSID\\") + kClsid + "\\LocalServer32"), kHardwareServer);

    ASSERT_EQ(RunServer("/UnregServer"), 0);
    EXPECT_EQ(Default(kProgID), "<none>");
    EXPECT_EQ(Default(std::string("CLSID\\") + kClsid), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Switches, RegistrationTest, ::testing::Values("", "/RegServer", "-regserver"));

// A client of the server: the test's thread with its own apartment.
class ClientTest : public ServerProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunServer("/RegServer"), 0);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        CoUninitialize();
        // A server that failed to end would otherwise outlive the test run.
        testkit::KillAll(kHardwareServer, m_root.Path());
    }

    // The corvhw processes running under this test's root.
    std::vector<pid_t> Servers() const { return testkit::ProcessesOf(kHardwareServer, m_root.Path()); }

    // Serves this side's apartment while waiting, as a client's loop would.
    static bool EndsInTime(pid_t pid)
    {
        return testkit::WaitFor([pid] { return !Running(pid); });
    }

    static HRESULT Get(COleDispatchDriver& driver, DISPID dispid, VARIANT& result)
    {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VariantInit(&result);
        return driver.m_lpDispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    }

    // A get of dispid on the object named by cookie, through the centralized dispatcher;
    // info receives the exception of a DISP_E_EXCEPTION.
    static HRESULT GetByCookie(COleDispatchDriver& dispatcher, LONG cookie, DISPID dispid, VARIANT& result,
                               EXCEPINFO& info)
    {
        VARIANT arg;
        arg.vt = VT_I4;
        arg.lVal = cookie;
        DISPPARAMS params{&arg, nullptr, 1, 0};
        VariantInit(&result);
        info = EXCEPINFO{};
        return dispatcher.m_lpDispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, &result, &info,
                                               nullptr);
    }
};

TEST_F(ClientTest, DocumentsAnswerTheirCreationMembersAndTheLastReleaseEndsTheServer)
{
    COleDispatchDriver first;
    COleDispatchDriver second;
    COleException error;
    ASSERT_TRUE(first.CreateDispatch(kProgID, &error)) << std::hex << error.m_sc;
    ASSERT_TRUE(second.CreateDispatch(kProgID, &error)) << std::hex << error.m_sc;
    const std::vector<pid_t> servers = Servers();
    ASSERT_EQ(servers.size(), 1U);

    LONG firstCookie = 0;
    LONG secondCookie = 0;
    first.GetProperty(HardwareDocumentDispid::Cookie, VT_I4, &firstCookie);
    second.GetProperty(HardwareDocumentDispid::Cookie, VT_I4, &secondCookie);
    EXPECT_NE(firstCookie, 0);
    EXPECT_NE(firstCookie, secondCookie);

    LPDISPATCH dispatcher = nullptr;
    first.GetProperty(HardwareDocumentDispid::CentralizedDispatcher, VT_DISPATCH, &dispatcher);
    ASSERT_NE(dispatcher, nullptr);
    dispatcher->Release();

    VARIANT result;
    EXPECT_EQ(Get(first, HardwareDocumentDispid::DirectAccessInterface, result), DISP_E_MEMBERNOTFOUND);
    LPDISPATCH backUp = nullptr;
    first.GetProperty(HardwareDocumentDispid::BackUpController, VT_DISPATCH, &backUp);
    ASSERT_NE(backUp, nullptr);
    COleDispatchDriver backUpController(backUp);
    LONG type = 0;
    backUpController.GetProperty(HardwareDocumentDispid::ObjectType, VT_I4, &type);
    EXPECT_EQ(type, ObjectTypeCode::HardwareController);
    backUpController.ReleaseDispatch();

    first.ReleaseDispatch();
    second.ReleaseDispatch();
    EXPECT_TRUE(EndsInTime(servers[0]));
}

TEST_F(ClientTest, AHeldDispatcherReachesItsDocumentByCookieAfterTheDocumentIsReleased)
{
    COleDispatchDriver document;
    COleException error;
    ASSERT_TRUE(document.CreateDispatch(kProgID, &error)) << std::hex << error.m_sc;
    const std::vector<pid_t> servers = Servers();
    ASSERT_EQ(servers.size(), 1U);
    LONG cookie = 0;
    document.GetProperty(HardwareDocumentDispid::Cookie, VT_I4, &cookie);
    LPDISPATCH dispatcher = nullptr;
    document.GetProperty(HardwareDocumentDispid::CentralizedDispatcher, VT_DISPATCH, &dispatcher);
    ASSERT_NE(dispatcher, nullptr);
    COleDispatchDriver held(dispatcher);

    document.ReleaseDispatch();
    VARIANT result;
    EXCEPINFO info;
    ASSERT_EQ(GetByCookie(held, cookie, HardwareDocumentDispid::ObjectType, result, info), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, ObjectTypeCode::HardwareDocument);
    ASSERT_EQ(GetByCookie(held, cookie, HardwareDocumentDispid::Document, result, info), S_OK);
    EXPECT_EQ(result.vt, VT_I4) << "objects come back as cookies";
    EXPECT_EQ(result.lVal, cookie);

    // The document's slot under a generation never handed out.
    const LONG unknownCookie = cookie + (1 << 20);
    ASSERT_EQ(GetByCookie(held, unknownCookie, HardwareDocumentDispid::ObjectType, result, info), DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_FAIL);
    SysFreeString(info.bstrSource);
    EXPECT_TRUE(Running(servers[0]));

    held.ReleaseDispatch();
    EXPECT_TRUE(EndsInTime(servers[0]));
}

}  // namespace

}  // namespace corvane::corvhw
