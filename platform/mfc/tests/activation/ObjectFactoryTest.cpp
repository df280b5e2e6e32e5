// The factory test server (platform_mfc_factory_helper) registering itself, being created by
// ProgID from this process, and ending with its last object.
#include "platform/mfc/ObjectFactory.h"
#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/Guid.h"
#include "platform/ole/tests/transport/TransportTestSupport.h"
#include "platform/win32/Process.h"
#include "platform/win32/Registry.h"
#include "tests/kit/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

using transport_test::kPatienceMs;
using transport_test::PrivateRoot;

namespace {

constexpr CLSID kLibrary{0x6a1c0102, 0x2222, 0x4333, {0x84, 0x44, 0x55, 0x55, 0x66, 0x66, 0x77, 0x02}};
// The build passes in the binary directory, so the helper must be built before these tests run.
const std::string kHelper = std::string(CORVANE_BINARY_DIR) + "/platform/mfc/platform_mfc_factory_helper";

// A start time of 0 counts as not running; otherwise the pid is checked together with its start
// time.
bool Running(pid_t pid)
{
    const std::uint64_t start = win32::ProcessStartTime(pid);
    return start != 0 && win32::ProcessIsAlive(pid, start);
}

std::string Default(const std::string& key)
{
    char text[512] = "";
    LONG size = sizeof text;
    return RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), text, &size) == ERROR_SUCCESS ? text : "<none>";
}

class ObjectFactoryTest : public ::testing::Test {
protected:
    // Expecting S_OK and not S_FALSE also demands that COM was not yet initialised on this thread.
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override { CoUninitialize(); }

    std::optional<int> RunHelper(const char* argument) { return testkit::RunProgram(kHelper, {argument}); }

    LONG PidOf(COleDispatchDriver& driver)
    {
        LONG pid = 0;
        // The helper's property with dispatch id 1 holds its process id; pid stays 0 if nothing is
        // stored.
        driver.GetProperty(1, VT_I4, &pid);
        return pid;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole use of COM.
    PrivateRoot m_root;
};

TEST_F(ObjectFactoryTest, ServerRegistersIsCreatedByProgIDAndEndsWithItsLastObject)
{
    ASSERT_EQ(RunHelper("/RegServer"), 0);
    // The class id is read from the registry, so the test follows the links from ProgID to CLSID
    // and back without knowing the id.
    const std::string clsid = Default("Corvane.FactoryTest.1\\CLSID");
    EXPECT_EQ(Default("CLSID\\" + clsid + "\\ProgID"), "Corvane.FactoryTest.1");
    EXPECT_EQ(Default("CLSID\\" + clsid + "\\LocalServer32"), kHelper);

    COleDispatchDriver first;
    COleDispatchDriver second;
    COleException error;
    ASSERT_TRUE(first.CreateDispatch("Corvane.FactoryTest.1", &error)) << std::hex << error.m_sc;
    ASSERT_TRUE(second.CreateDispatch("Corvane.FactoryTest.1", &error)) << std::hex << error.m_sc;
    const LONG server = PidOf(first);
    // A pid other than the test's own proves that the object lives in another process, and the
    // equal pids below that one server made both objects.
    EXPECT_NE(server, getpid());
    EXPECT_EQ(PidOf(second), server);

    first.ReleaseDispatch();
    second.ReleaseDispatch();
    // The server ends on its own some time after the last release, so its exit has to be polled.
    EXPECT_TRUE(testkit::WaitFor([server] { return !Running(server); }, std::chrono::milliseconds(kPatienceMs)));

    ASSERT_EQ(RunHelper("-unregserver"), 0);
    EXPECT_EQ(Default("Corvane.FactoryTest.1"), "<none>");
    EXPECT_EQ(Default("CLSID\\" + clsid), "<none>");
    // The released driver can be used again; with the entries gone, creation fails and reports the
    // reason in m_sc.
    EXPECT_FALSE(first.CreateDispatch("Corvane.FactoryTest.1", &error));
    EXPECT_EQ(error.m_sc, REGDB_E_CLASSNOTREG);
}

TEST_F(ObjectFactoryTest, AServerNoCreatorComesForEndsByItself)
{
    // Started with the switch that COM passes to a local server, but no client follows; it still
    // has to exit with code 0 within the time limit.
    testkit::CProcess server(kHelper, {"-Embedding"});
    EXPECT_EQ(server.Wait(std::chrono::milliseconds(kPatienceMs)), 0);
}

TEST_F(ObjectFactoryTest, TypeLibraryEntriesComeAndGo)
{
    const std::string library = "TypeLib\\" + GuidToString(kLibrary);
    ASSERT_TRUE(AfxOleRegisterTypeLib(nullptr, kLibrary, "/opt/corvane/corv", "/opt/corvane/help"));
    // The default value is the file name without its directory, while the win32 key holds the full
    // path.
    EXPECT_EQ(Default(library + "\\0.0"), "corv");
    EXPECT_EQ(Default(library + "\\0.0\\0\\win32"), "/opt/corvane/corv");
    EXPECT_EQ(Default(library + "\\0.0\\HELPDIR"), "/opt/corvane/help");
    // Version 1.0 was never registered, so this fails and leaves version 0.0 in place for the next
    // call to remove.
    EXPECT_FALSE(AfxOleUnregisterTypeLib(kLibrary, 1, 0, 0));
    EXPECT_TRUE(AfxOleUnregisterTypeLib(kLibrary, 0, 0, 0));
    EXPECT_EQ(Default(library), "<none>");
}

}  // namespace
