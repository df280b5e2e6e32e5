// Activation of the test class in a local server process (platform_ole_activation_helper) and in
// process (the platform_ole_inproc_test_server library), found through a private registry.
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/Guid.h"
#include "platform/ole/TaskMemory.h"
#include "platform/ole/testhelper/ActivationTestObjects.h"
#include "platform/ole/tests/transport/TransportTestSupport.h"
#include "platform/win32/Process.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <set>
#include <thread>
#include <vector>

using transport_test::kPatienceMs;
using transport_test::PrivateRoot;

namespace {

// These are made up for the tests and differ in the first field and the last byte. SetUp registers
// all of them but kUnregistered.
constexpr CLSID kMultiUse{0x6a1c0001, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x01}};
constexpr CLSID kSingleUse{0x6a1c0002, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x02}};
constexpr CLSID kSilent{0x6a1c0003, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x03}};
constexpr CLSID kMissingProgram{0x6a1c0004, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x04}};
constexpr CLSID kInproc{0x6a1c0005, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x05}};
// Never written to the registry, so it can be found only while a class object for it is registered
// in this process.
constexpr CLSID kUnregistered{0x6a1c0006, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x06}};
constexpr CLSID kLingering{0x6a1c0007, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x07}};

// One program plays every outside role. The argument after the CLSID chooses between the server
// modes registered in SetUp and the client modes that the tests spawn themselves.
const std::string kHelper = std::string(CORVANE_BINARY_DIR) + "/platform/ole/platform_ole_activation_helper";

// Returns void because ASSERT needs it. A failed assertion leaves only this function, and the
// caller goes on to its next key.
void SetDefault(const std::string& key, const std::string& value)
{
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0), ERROR_SUCCESS);
}

// Writes the links in both directions: from the ProgID to the CLSID, and from the CLSID back to
// the ProgID. The server parameter is the name of the subkey that holds the command or library,
// which decides how the class can be activated.
void RegisterClass(const char* progID, REFCLSID clsid, const char* server, const std::string& command)
{
    const std::string key = "CLSID\\" + GuidToString(clsid);
    SetDefault(std::string(progID) + "\\CLSID", GuidToString(clsid));
    SetDefault(key + "\\ProgID", progID);
    SetDefault(key + "\\" + server, command);
}

std::u16string Wide(const char* text)
{
    return Utf16FromUtf8(text);
}

// Asks the object for the id of the process it runs in, which is how the tests tell servers apart.
// Returns 0, which is never the id of a server, when the call fails or answers with another type;
// the raw result goes to hr if that is wanted.
LONG CallPid(IDispatch* object, HRESULT* hr = nullptr)
{
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    const HRESULT answer = object->Invoke(activation_test::kPid, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr,
                                          nullptr);
    if (hr != nullptr)
        *hr = answer;
    return SUCCEEDED(answer) && result.vt == VT_I4 ? result.lVal : 0;
}

bool Running(pid_t pid)
{
    const std::uint64_t start = win32::ProcessStartTime(pid);
    // A start time of 0 stands for no such process, so the second question is asked only when
    // there is something to compare.
    return start != 0 && win32::ProcessIsAlive(pid, start);
}

class ActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registered command line is the helper, the class it is to serve and its mode.
        RegisterClass("Corvane.ActivationTest.Multi", kMultiUse, "LocalServer32",
                      kHelper + " " + GuidToString(kMultiUse) + " multi");
        RegisterClass("Corvane.ActivationTest.Single", kSingleUse, "LocalServer32",
                      kHelper + " " + GuidToString(kSingleUse) + " single");
        RegisterClass("Corvane.ActivationTest.Linger", kLingering, "LocalServer32",
                      kHelper + " " + GuidToString(kLingering) + " linger");
        RegisterClass("Corvane.ActivationTest.Silent", kSilent, "LocalServer32",
                      kHelper + " " + GuidToString(kSilent) + " silent");
        // The path is not expected to exist, so starting the server fails at once instead of
        // running into the timeout as the silent one does.
        RegisterClass("Corvane.ActivationTest.Missing", kMissingProgram, "LocalServer32", "/nonexistent/server");
        RegisterClass("Corvane.ActivationTest.Inproc", kInproc, "InprocServer32", CORVANE_INPROC_TEST_SERVER);
        // S_OK, not S_FALSE, is demanded: a second initialization on this thread would mean that
        // an earlier test had not undone its own.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    // Goes from the ProgID through the CLSID to a local server, the whole way a client would take.
    // A failure is reported but does not end the test, so callers check the pointer before they
    // use it.
    CComPtr<IDispatch> Create(const char* progID)
    {
        CLSID clsid;
        EXPECT_EQ(CLSIDFromProgID(Wide(progID).c_str(), &clsid), S_OK);
        CComPtr<IDispatch> object;
        EXPECT_EQ(
            CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
            S_OK);
        return object;
    }

    // Serves the apartment until the process has ended; false when it did not in time.
    bool AwaitEnd(pid_t pid)
    {
        // The steady clock keeps the limit right when the system time is changed during the wait.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (Running(pid)) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            // The test's thread has to keep serving its apartment while it waits; merely sleeping
            // would leave work addressed to it undone.
            ole::CurrentApartment()->Dispatch();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Serves the apartment until the servers' log has the line; false when it did not come in time.
    bool AwaitLogLine(const std::string& wanted)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (std::chrono::steady_clock::now() < giveUp) {
            // Opened anew in each round and read from the top, since other processes write to it.
            // While the file does not exist yet there are simply no lines.
            std::ifstream log(ole::RunDirectory() + "/servers.log");
            for (std::string line; std::getline(log, line);) {
                // The whole line is compared, so "ending 123" is not found in "ending 1234".
                if (line == wanted)
                    return true;
            }
            ole::CurrentApartment()->Dispatch();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // As a member it exists before SetUp writes its keys and goes away after TearDown has closed
    // the apartment, so each test works on a registry of its own.
    PrivateRoot m_root;
};

TEST_F(ActivationTest, NamesResolveBothWays)
{
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(Wide("Corvane.ActivationTest.Multi").c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, kMultiUse);
    EXPECT_EQ(CLSIDFromProgID(Wide("Corvane.ActivationTest.Nothing").c_str(), &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);

    LPOLESTR progID = nullptr;
    // The call allocates the string, and the caller frees it with CoTaskMemFree. On failure the
    // pointer is set to null, so the stale value from here does not survive the next call.
    ASSERT_EQ(ProgIDFromCLSID(kSingleUse, &progID), S_OK);
    EXPECT_EQ(Utf8FromUtf16(progID), "Corvane.ActivationTest.Single");
    CoTaskMemFree(progID);
    EXPECT_EQ(ProgIDFromCLSID(kUnregistered, &progID), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(progID, nullptr);

    // Starts as a non-null value that must not be used, to show that a failed creation clears the
    // output.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kUnregistered, nullptr, CLSCTX_SERVER, IID_IDispatch, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ActivationTest, MultipleUseServesEveryCreatorFromOneProcessThatEndsWithItsLastObject)
{
    CComPtr<IDispatch> first = Create("Corvane.ActivationTest.Multi");
    CComPtr<IDispatch> second = Create("Corvane.ActivationTest.Multi");
    ASSERT_TRUE(first && second);
    const LONG server = CallPid(first);
    EXPECT_NE(server, 0);
    EXPECT_NE(server, getpid());
    // The same process id for both objects proves that the second creation was served by the
    // server already running.
    EXPECT_EQ(CallPid(second), server);

    VARIANT arguments[2];
    // Only the type and the value are set, which is all a VT_I4 argument needs. Invoke takes
    // arguments last to first, but for a sum the order makes no difference.
    arguments[0].vt = VT_I4;
    arguments[0].lVal = 3;
    arguments[1].vt = VT_I4;
    arguments[1].lVal = 4;
    DISPPARAMS params{arguments, nullptr, 2, 0};
    VARIANT sum;
    VariantInit(&sum);
    ASSERT_EQ(first->Invoke(activation_test::kAdd, IID_NULL, 0, DISPATCH_METHOD, &params, &sum, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(sum.lVal, 7);

    first = nullptr;
    ole::CurrentApartment()->Dispatch();
    // Time for the server to end wrongly. Without the wait the check below could pass before the
    // release had any effect.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Running(server)) << "ended while a client still held an object";
    // This was the last object, so now the server has to go by itself.
    second = nullptr;
    EXPECT_TRUE(AwaitEnd(server));
}

TEST_F(ActivationTest, CreatingRightAfterTheLastReleaseAlwaysGivesAnObjectThatWorks)
{
    // Each release ends the server while the next creator may already be reading its record.
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        // The object is released at the end of each round, and the next round creates again
        // without a pause. Whether that reaches the old server or a new one is open, so only a
        // working object is asked for.
        CComPtr<IDispatch> object = Create("Corvane.ActivationTest.Multi");
        ASSERT_TRUE(object) << "round " << round;
        HRESULT hr = E_FAIL;
        EXPECT_NE(CallPid(object, &hr), 0) << "round " << round;
        EXPECT_EQ(hr, S_OK) << "round " << round;
    }
}

TEST_F(ActivationTest, AServerOnItsWayOutCreatesNothingMore)
{
    CComPtr<IDispatch> first = Create("Corvane.ActivationTest.Linger");
    ASSERT_TRUE(first);
    const LONG ending = CallPid(first);
    ASSERT_NE(ending, 0);
    first = nullptr;
    // Waits until the server itself has logged that it is ending. Creating before that line could
    // still count as a use of a live server and would test nothing.
    ASSERT_TRUE(AwaitLogLine("ending " + std::to_string(ending)));

    // It still serves calls, but the next creator gets a server that stays.
    CComPtr<IDispatch> second = Create("Corvane.ActivationTest.Linger");
    ASSERT_TRUE(second);
    const LONG server = CallPid(second);
    EXPECT_NE(server, 0);
    EXPECT_NE(server, ending);
    // The old server ends although another client has just asked for the class. The last check
    // then shows that the new one was not taken down with it.
    EXPECT_TRUE(AwaitEnd(ending));
    EXPECT_EQ(CallPid(second), server);
}

TEST_F(ActivationTest, SingleUseStartsAProcessForEachCreation)
{
    CComPtr<IDispatch> first = Create("Corvane.ActivationTest.Single");
    CComPtr<IDispatch> second = Create("Corvane.ActivationTest.Single");
    // Both objects are held at the same time, so the two ids belong to two living processes and
    // cannot be one id used twice.
    ASSERT_TRUE(first && second);
    const LONG one = CallPid(first);
    const LONG other = CallPid(second);
    EXPECT_NE(one, 0);
    EXPECT_NE(other, 0);
    EXPECT_NE(one, other);
    first = nullptr;
    second = nullptr;
    EXPECT_TRUE(AwaitEnd(one));
    EXPECT_TRUE(AwaitEnd(other));
}

TEST_F(ActivationTest, CallsAfterTheServerIsKilledFail)
{
    CComPtr<IDispatch> object = Create("Corvane.ActivationTest.Multi");
    ASSERT_TRUE(object);
    const LONG server = CallPid(object);
    ASSERT_NE(server, 0);
    // SIGKILL leaves the server no chance to clean up, so whatever it recorded about itself stays
    // behind.
    ASSERT_EQ(kill(server, SIGKILL), 0);
    // Waiting for the end first makes sure that the call below meets a dead server and not one
    // about to die.
    ASSERT_TRUE(AwaitEnd(server));
    // Starts as success, so the failure seen below can only come from the call.
    HRESULT hr = S_OK;
    CallPid(object, &hr);
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;

    // The dead server's record is not taken for a live one: the next creator starts a new server.
    CComPtr<IDispatch> again = Create("Corvane.ActivationTest.Multi");
    ASSERT_TRUE(again);
    EXPECT_NE(CallPid(again), server);
}

// A client process that ends or tears its apartment down gives its objects back: the server it
// used ends while the client itself may still be running.
struct ClientEnd {
    // Handed to the helper as its last argument and so decides what the client does after it has
    // created its object.
    const char* mode;
    bool killed;  // the client is killed before the server is awaited
};

// Takes the registry and the apartment from ActivationTest and adds the parameter.
class ClientEndTest : public ActivationTest, public ::testing::WithParamInterface<ClientEnd> {};

// Spawns a client that prints the id of its server on a pipe, ends the client's use of the object
// in the way the parameter says, and then waits for the server to go.
TEST_P(ClientEndTest, TheServerEndsWithoutItsClient)
{
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The client's standard output becomes the write end of the pipe. Its copy of the read end is
    // of no use to it and is closed.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string clsid = GuidToString(kMultiUse);
    char* argv[] = {const_cast<char*>(kHelper.c_str()), const_cast<char*>(clsid.c_str()),
                    const_cast<char*>(GetParam().mode), nullptr};
    pid_t client = 0;
    ASSERT_EQ(posix_spawn(&client, kHelper.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While this process kept its own write end open, a client that died without printing would
    // leave the read below waiting for ever.
    close(output[1]);
    std::string line;
    char c = 0;
    // Reads one byte at a time up to the newline, and stops at the end of the pipe if the line
    // never comes.
    while (read(output[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(output[0]);
    // Text that is no number gives 0, which the checks below treat as no server.
    const pid_t server = static_cast<pid_t>(std::atol(line.c_str()));

    if (GetParam().killed)
        kill(client, SIGKILL);
    const bool ended = server > 0 && AwaitEnd(server);
    // The client may still be running, and waitpid would then hang. If it was killed above, a
    // second signal does no harm, since its id stays taken until waitpid collects it.
    kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
    // The checks wait until the client is collected, so a failure leaves no process behind.
    ASSERT_GT(server, 0) << "the client printed " << line;
    EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(Clients, ClientEndTest,
                         ::testing::Values(ClientEnd{"client", true}, ClientEnd{"release", false}),
                         [](const ::testing::TestParamInfo<ClientEnd>& info) {
                             // Two values differ in killed, so the names are unique, as the test
                             // framework requires.
                             return info.param.killed ? std::string("Killed") : std::string("Uninitialized");
                         });

TEST_F(ActivationTest, AStaleRecordIsReplacedByTheStartedServer)
{
    {
        // The record is a file in the run directory named after the class, with a socket name as
        // its line. This one names the test process, which is alive but is not a server for the
        // class. The enclosing block closes the file, so its text is written out before the
        // creation reads it.
        std::ofstream record(ole::RunDirectory() + "/" + GuidToString(kMultiUse));
        record << ole::EndpointId{getpid(), 1}.SocketName() << '\n';
    }
    CComPtr<IDispatch> object = Create("Corvane.ActivationTest.Multi");
    ASSERT_TRUE(object);
    EXPECT_NE(CallPid(object), getpid());
}

// The pids the servers' log names as started servers.
std::vector<pid_t> StartedServers()
{
    // Reads the log word by word and keeps the word after each "serving". From "serving 4711" and
    // "ending 4711" the list gets 4711 once. The order and any repeats are kept, which the
    // caller's count relies on.
    std::vector<pid_t> started;
    std::ifstream log(ole::RunDirectory() + "/servers.log");
    for (std::string word; log >> word;) {
        if (word == "serving" && log >> word)
            started.push_back(static_cast<pid_t>(std::atol(word.c_str())));
    }
    return started;
}

// Reads the lines of wanted processes from the descriptor; fewer when they did not all come in time.
std::vector<std::string> ReadLines(int descriptor, std::size_t wanted)
{
    std::vector<std::string> lines;
    std::string current;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (lines.size() < wanted && std::chrono::steady_clock::now() < giveUp) {
        pollfd watched{descriptor, POLLIN, 0};
        // Waits at most 100 ms at a time, so the overall limit is checked even when nothing
        // arrives. An interrupted poll is tried again in the same way.
        if (poll(&watched, 1, 100) <= 0)
            continue;
        char c = 0;
        // Nothing to read after a ready poll means that all writers are gone. A last line without
        // its newline is dropped.
        if (read(descriptor, &c, 1) != 1)
            break;
        if (c != '\n') {
            current += c;
            continue;
        }
        lines.push_back(current);
        current.clear();
    }
    return lines;
}

// Also the number of servers expected when each creation in the crowd starts its own.
constexpr std::size_t kClients = 50;

// Many client processes creating one class at once, with no server running.
struct Crowd {
    const char* name;
    CLSID clsid;
    const char* mode;     // together: every client holds its object until all have reported
    std::size_t servers;  // how many servers are to start; 0 when that depends on the timing
};

class CrowdTest : public ActivationTest, public ::testing::WithParamInterface<Crowd> {};

// All clients share one pipe for their reports and one for their standard input. The test collects
// the reports, lets the clients go, and then compares the servers the clients named with those the
// log says were started.
TEST_P(CrowdTest, EveryCreationSucceedsAndEveryServerStartedServesAndEnds)
{
    int input[2];
    int output[2];
    // Close-on-exec keeps the parent's ends out of the clients. A client that inherited the write
    // end of input would hold it open for all of them, and end of file would never arrive. The
    // copies made by dup2 for standard input and output are not affected by the flag.
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const std::string clsid = GuidToString(GetParam().clsid);
    char* argv[] = {const_cast<char*>(kHelper.c_str()), const_cast<char*>(clsid.c_str()),
                    const_cast<char*>(GetParam().mode), nullptr};
    std::vector<pid_t> clients;
    for (std::size_t i = 0; i < kClients; ++i) {
        pid_t client = 0;
        // A failed spawn is only left out here. The count is checked after the cleanup, so the
        // clients that did start are still collected.
        if (posix_spawn(&client, kHelper.c_str(), &actions, nullptr, argv, environ) == 0)
            clients.push_back(client);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    // With this end closed, the reading stops when the last writer is gone instead of running into
    // the time limit.
    close(output[1]);
    const std::vector<std::string> lines = ReadLines(output[0], clients.size());
    // Nothing is ever written to this pipe, so closing it is the only signal the waiting clients
    // get. It has to come after the reports, or they would not hold their objects together, and
    // before waitpid, or they would not end.
    close(input[1]);
    close(output[0]);
    std::vector<int> exits;
    for (const pid_t client : clients) {
        int status = -1;
        waitpid(client, &status, 0);
        exits.push_back(status);
    }

    ASSERT_EQ(clients.size(), kClients);
    EXPECT_EQ(lines.size(), kClients);
    std::set<pid_t> served;
    for (const std::string& line : lines) {
        const pid_t server = static_cast<pid_t>(std::atol(line.c_str()));
        EXPECT_GT(server, 0) << line;
        served.insert(server);
    }
    for (const int status : exits)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::vector<pid_t> started = StartedServers();
    // Sets are compared because many clients may name one server. A server missing on the client
    // side was started in vain; one missing in the log was never announced.
    EXPECT_EQ(std::set<pid_t>(started.begin(), started.end()), served) << "a server started for nobody";
    if (GetParam().servers != 0) {
        // The list is counted, not the set, so a server logged twice would be noticed.
        EXPECT_EQ(started.size(), GetParam().servers);
    }
    for (const pid_t server : started)
        EXPECT_TRUE(AwaitEnd(server)) << "server " << server << " is still running";
}

// Held together, a multiple-use class needs one server for all 50 clients and a single-use class
// needs 50. With releases at once, a server may end and be replaced in between, so no number is
// given.
INSTANTIATE_TEST_SUITE_P(Clients, CrowdTest,
                         ::testing::Values(Crowd{"MultipleUseHeldTogether", kMultiUse, "together", 1},
                                           Crowd{"MultipleUseReleasedAtOnce", kMultiUse, "once", 0},
                                           Crowd{"SingleUseHeldTogether", kSingleUse, "together", kClients}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivationTest, AServerNoCreatorComesForEndsByItself)
{
    const std::string clsid = GuidToString(kMultiUse);
    // Started by hand with the switch that COM adds for a server it launches, but with no creator
    // waiting for it.
    char* argv[] = {const_cast<char*>(kHelper.c_str()), const_cast<char*>(clsid.c_str()), const_cast<char*>("multi"),
                    const_cast<char*>("-Embedding"), nullptr};
    pid_t server = 0;
    ASSERT_EQ(posix_spawn(&server, kHelper.c_str(), nullptr, nullptr, argv, environ), 0);
    // The server is a child of this process and is not collected until later, so Running has to
    // count an exited child as ended. One that does not end in time is killed, or waitpid would
    // block.
    const bool ended = AwaitEnd(server);
    if (!ended)
        kill(server, SIGKILL);
    int status = -1;
    waitpid(server, &status, 0);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

struct FailedStart {
    const char* name;
    CLSID clsid;
};

class FailedStartTest : public ActivationTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, AnswersExecFailure)
{
    // Shortened so that the silent server does not hold the test up for the full time. The checks
    // below are EXPECT, not ASSERT, so that the line putting the time back is always reached.
    ole::SetServerStartTimeout(std::chrono::milliseconds(1500));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(GetParam().clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object),
              CO_E_SERVER_EXEC_FAILURE);
    EXPECT_EQ(object, nullptr);
    ole::SetServerStartTimeout(std::chrono::seconds(30));
}

// One server runs but never announces its class, and the other cannot be run at all. The creator
// sees the same error for both.
INSTANTIATE_TEST_SUITE_P(Servers, FailedStartTest,
                         ::testing::Values(FailedStart{"NeverRegisters", kSilent},
                                           FailedStart{"ProgramMissing", kMissingProgram}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivationTest, InprocServerRunsInThisProcess)
{
    CComPtr<IDispatch> object;
    ASSERT_EQ(
        CoCreateInstance(kInproc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
        S_OK);
    // The object's own answer shows that no other process is involved.
    EXPECT_EQ(CallPid(object), getpid());
    object = nullptr;
    // The class has only an InprocServer32 key, so asking for a local server finds nothing,
    // although the same class was created a moment ago.
    EXPECT_EQ(CoCreateInstance(kInproc, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    // Called after the object is released, so that nothing from the library is in use any more.
    CoFreeUnusedLibraries();
}

TEST_F(ActivationTest, ClassObjectsRegisteredHereServeThisProcess)
{
    auto* factory = new activation_test::CounterFactory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kUnregistered, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    // The registration keeps its own reference, so the test gives up the one from new and does not
    // touch factory again.
    factory->Release();
    CComPtr<IDispatch> object;
    ASSERT_EQ(
        CoCreateInstance(kUnregistered, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
        S_OK);
    // Although a local server was asked for, the class object in this process is used and no
    // program is started.
    EXPECT_EQ(CallPid(object), getpid());
    object = nullptr;
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // The first revocation used the cookie up. With the class object gone and no registry entry to
    // fall back on, the class is unknown again.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    EXPECT_EQ(
        CoCreateInstance(kUnregistered, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
        REGDB_E_CLASSNOTREG);
}

}  // namespace
