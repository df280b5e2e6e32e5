// The on-line document's tables in the hardware server program against the simulated
// switcher program, from two client connections: whole camera and monitor tables of the
// switcher's full capacity go down from one client and come back to the other record for
// record, a camera put on a monitor answers its requester and tells the other client, and
// both hold when the simulator misbehaves on the line or around its replies; a switch or lock
// that another user makes at the switcher reaches both clients.
#include "corvhw/core/document/tests/server/SimulatedTableRecords.h"
#include "corvhw/core/document/tests/server/SwitcherClient.h"

#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

using namespace switcher_client;
namespace D = HardwareDocumentDispid;
namespace M = MonitorDispid;
using transfer_test::Bytes;
using namespace simulated_tables;
using transfer_test::CFakeConfigurationTable;

constexpr LONG kRequester = 9;
constexpr LONG kAdvised = 5;
constexpr LONG kUser = 1;

std::string Describe(const std::vector<SCall>& calls)
{
    std::string text;
    for (const SCall& call : calls)
        text += Hex(static_cast<std::uint32_t>(call.dispid)) + "(" + std::to_string(call.id) + ", " +
                Hex(static_cast<std::uint32_t>(call.status)) + ") ";
    return text;
}

// A table transfer's report is progress while its status is kPropertyChanged plus a percentage.
bool IsFinal(const SCall& call)
{
    return call.status < kPropertyChanged || call.status > kPropertyChanged + 100;
}

struct STable {
    const char* name;
    DISPID table;
    LONG transferCode;
    Bytes (*records)(bool filled);
};

// What the simulator is told to do wrong, for every table.
struct SMisbehaviour {
    const char* name;
    std::vector<std::string> options;
};

class TablesProgramTest : public SwitcherClientTest {
protected:
    // Starts the simulator with options and brings two clients on line with it: the same
    // on-line document, reached through each client's own connection.
    void GoOnLineTwice(const std::vector<std::string>& options = {})
    {
        m_switcher.Start(options);
        for (LPDISPATCH& document : m_documents) {
            LPDISPATCH client = NewDocument();
            ASSERT_NE(client, nullptr);
            document = OnLineDocument(client, kAdvised, kRequester);
            ASSERT_NE(document, nullptr);
        }
    }
    // Item(number) of the table of client's document, with a reference.
    LPDISPATCH Entry(int client, DISPID table, LONG number)
    {
        LPDISPATCH tableObject = GetObject(m_documents[client], table);
        EXPECT_NE(tableObject, nullptr);
        if (!tableObject)
            return nullptr;
        VARIANT result;
        const HRESULT hr = Invoke(tableObject, TableDispid::Item, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                  {Long(number)}, result);
        tableObject->Release();
        return hr == S_OK && result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
    }
    // Runs member (Download or Upload) of the table through client with configuration;
    // the sink's reports once the final one came.
    std::vector<SCall> Transfer(int client, DISPID table, DISPID member, IDispatch* configuration)
    {
        LPDISPATCH tableObject = GetObject(m_documents[client], table);
        EXPECT_NE(tableObject, nullptr);
        if (!tableObject)
            return {};
        CRecordingSink& sink = NewSink();
        VARIANT result;
        EXPECT_EQ(Invoke(tableObject, member, DISPATCH_METHOD,
                         {Dispatch(configuration), Dispatch(&sink), Long(kRequester)}, result),
                  S_OK);
        EXPECT_TRUE(WaitFor([&] { return std::any_of(sink.calls.begin(), sink.calls.end(), IsFinal); }))
            << Describe(sink.calls);
        tableObject->Release();
        return sink.calls;
    }
    // Down from the first client, up to the second; the record sets must be equal.
    void RoundTrip(const STable& table)
    {
        const Bytes records = table.records(true);
        CFakeConfigurationTable& source = NewConfiguration(records, table.transferCode);
        const std::vector<SCall> down = Transfer(0, table.table, TableDispid::Download, &source);
        ExpectOneFinal(down, TableDispid::Download, S_OK);

        CFakeConfigurationTable& target = NewConfiguration(table.records(false), table.transferCode);
        const std::vector<SCall> up = Transfer(1, table.table, TableDispid::Upload, &target);
        ExpectOneFinal(up, TableDispid::Upload, S_OK);
        EXPECT_TRUE(target.GetRecordSet(records.size()) == records) << "record for record";
    }
    static void ExpectOneFinal(const std::vector<SCall>& calls, DISPID member, HRESULT status)
    {
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), IsFinal), 1);
        for (const SCall& call : calls) {
            EXPECT_EQ(call.dispid, member);
            EXPECT_EQ(call.id, kRequester);
        }
        if (!calls.empty()) {
            EXPECT_EQ(Hex(static_cast<std::uint32_t>(calls.back().status)), Hex(static_cast<std::uint32_t>(status)));
        }
    }

    // The server lets go of a configuration table some time after the transfer ended, so the
    // fixture keeps them, as it keeps the sinks.
    CFakeConfigurationTable& NewConfiguration(const Bytes& records, LONG transferCode)
    {
        return m_configurations.emplace_back(records, transferCode);
    }

    std::deque<CFakeConfigurationTable> m_configurations;
    CSimulatedSwitcher m_switcher{m_root.Path(), kPrimaryPort};
    LPDISPATCH m_documents[2] = {};
};

const STable kTables[] = {
    {"Cameras", D::Cameras, ObjectTypeCode::Cameras, &CameraTable},
    {"Monitors", D::Monitors, ObjectTypeCode::Monitors, &MonitorTable},
};

TEST_F(TablesProgramTest, WholeTablesGoDownFromOneClientAndComeBackToTheOther)
{
    GoOnLineTwice();
    for (const STable& table : kTables) {
        SCOPED_TRACE(table.name);
        RoundTrip(table);
    }
}

class MisbehavingSwitcher : public TablesProgramTest, public ::testing::WithParamInterface<SMisbehaviour> {};

TEST_P(MisbehavingSwitcher, LosesNothingAndEndsEachTransferOnce)
{
    GoOnLineTwice(GetParam().options);
    for (const STable& table : kTables) {
        SCOPED_TRACE(table.name);
        RoundTrip(table);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, MisbehavingSwitcher,
                         ::testing::Values(SMisbehaviour{"DroppedFrames", {"--drop", "2:data"}},
                                           SMisbehaviour{"CorruptFrames", {"--corrupt", "2:data"}},
                                           SMisbehaviour{"DuplicateFrames", {"--duplicate", "2:data"}},
                                           SMisbehaviour{"LateFrames", {"--delay", "2:300:data"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TablesProgramTest, ARefusedBlockEndsTheDownloadOnceWithItsCodeAndTheTableStillComesUp)
{
    GoOnLineTwice({"--refuse-block", "2"});
    const Bytes records = CameraTable(true);
    CFakeConfigurationTable& source = NewConfiguration(records, ObjectTypeCode::Cameras);
    const std::vector<SCall> down = Transfer(0, D::Cameras, TableDispid::Download, &source);
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(std::count_if(down.begin(), down.end(), IsFinal), 1);
    EXPECT_LT(down.back().status, 0) << "the refusal's code";

    CFakeConfigurationTable& target = NewConfiguration(CameraTable(false), ObjectTypeCode::Cameras);
    ExpectOneFinal(Transfer(1, D::Cameras, TableDispid::Upload, &target), TableDispid::Upload, S_OK);
    // The next download is taken whole: the switcher's bracket was ended.
    ExpectOneFinal(Transfer(0, D::Cameras, TableDispid::Download, &source), TableDispid::Download, S_OK);
    ExpectOneFinal(Transfer(1, D::Cameras, TableDispid::Upload, &target), TableDispid::Upload, S_OK);
    EXPECT_TRUE(target.GetRecordSet(records.size()) == records);
}

// Where the switcher puts a command's status: in its reply, or in a message of its own just
// before or after the reply. A reply without the status ends the request with the value the
// server holds at that moment; the status that follows reaches the advised clients.
struct STiming {
    const char* name;
    const char* option;
    bool requesterHearsTheNewCamera;
};

class CameraPut : public TablesProgramTest, public ::testing::WithParamInterface<STiming> {};

TEST_P(CameraPut, AnswersTheRequesterOnceAndTellsTheOtherClientOnce)
{
    const STiming& c = GetParam();
    GoOnLineTwice({"--command-status", c.option});
    LPDISPATCH requested = Entry(0, D::Monitors, 2);
    LPDISPATCH watched = Entry(1, D::Monitors, 2);
    ASSERT_NE(requested, nullptr);
    ASSERT_NE(watched, nullptr);
    CRecordingSink& other = NewSink();
    Advise(watched, other, kAdvised);
    CRecordingSink& requester = NewSink();

    LONG shown = 0;
    for (const LONG camera : {5, 7}) {
        requester.calls.clear();
        other.calls.clear();
        VARIANT result;
        ASSERT_EQ(Invoke(requested, M::Camera, DISPATCH_PROPERTYPUT,
                         {Long(kUser), Dispatch(&requester), Long(kRequester), Long(camera)}, result),
                  S_OK);
        ASSERT_TRUE(WaitFor([&] { return !requester.calls.empty() && !other.calls.empty(); })) << camera;
        // Anything more would have come with what the server sent already.
        EXPECT_EQ(Get(watched, D::OnLine), "BOOL -1");
        ASSERT_EQ(requester.calls.size(), 1U) << camera;
        EXPECT_EQ(requester.calls[0].dispid, M::Camera);
        EXPECT_EQ(requester.calls[0].id, kRequester);
        EXPECT_EQ(requester.calls[0].status, S_OK);
        EXPECT_EQ(requester.calls[0].value, "I4 " + std::to_string(c.requesterHearsTheNewCamera ? camera : shown));
        ASSERT_EQ(other.calls.size(), 1U) << camera;
        EXPECT_EQ(other.calls[0].dispid, M::Camera);
        EXPECT_EQ(other.calls[0].id, kAdvised);
        EXPECT_EQ(other.calls[0].status, kPropertyChanged);
        EXPECT_EQ(other.calls[0].value, "I4 " + std::to_string(camera));
        shown = camera;
    }
    requested->Release();
    watched->Release();
}

INSTANTIATE_TEST_SUITE_P(StatusTimings, CameraPut,
                         ::testing::Values(STiming{"InReply", "in-reply", true},
                                           STiming{"BeforeReply", "before-reply", true},
                                           STiming{"AfterReply", "after-reply", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What another user does at the switcher, unasked by this PC: the lines the simulator is
// told, and the one change every advised client then hears.
struct SOtherUserStep {
    const char* name;
    std::vector<const char*> lines;
    DISPID member;
    const char* value;
};

const SOtherUserStep kOtherUserSteps[] = {
    {"Switch", {"switch 2 9 5"}, M::Camera, "I4 9"},
    {"Lock", {"lock 2 5 5"}, M::LockUser, "I4 5"},
    // User 3 is refused on the monitor user 5 holds, so only the lock's hand-over is heard.
    {"RefusedSwitchThenHandOver", {"switch 2 4 3", "lock 2 7 5"}, M::LockUser, "I4 7"},
};

TEST_F(TablesProgramTest, AnotherUsersChangeAtTheSwitcherReachesBothClients)
{
    GoOnLineTwice();
    LPDISPATCH monitors[2] = {Entry(0, D::Monitors, 2), Entry(1, D::Monitors, 2)};
    CRecordingSink* sinks[2] = {};
    for (int client = 0; client < 2; ++client) {
        ASSERT_NE(monitors[client], nullptr);
        sinks[client] = &NewSink();
        Advise(monitors[client], *sinks[client], kAdvised);
    }
    const std::vector<VARIANT> ignored = {Long(kUser), Dispatch(nullptr), Long(0)};
    for (const SOtherUserStep& step : kOtherUserSteps) {
        SCOPED_TRACE(step.name);
        for (CRecordingSink* sink : sinks)
            sink->calls.clear();
        for (const char* line : step.lines)
            m_switcher.Tell(line);
        ASSERT_TRUE(WaitFor([&] { return !sinks[0]->calls.empty() && !sinks[1]->calls.empty(); }));
        for (int client = 0; client < 2; ++client) {
            // Read first: anything more would have come with what the server sent already.
            EXPECT_EQ(Get(monitors[client], step.member, ignored), step.value) << client;
            ASSERT_EQ(sinks[client]->calls.size(), 1U) << Describe(sinks[client]->calls);
            const SCall& call = sinks[client]->calls[0];
            EXPECT_EQ(call.dispid, step.member);
            EXPECT_EQ(call.id, kAdvised);
            EXPECT_EQ(call.status, kPropertyChanged);
            EXPECT_EQ(call.value, step.value);
        }
    }
    EXPECT_EQ(Get(monitors[1], M::Camera, ignored), "I4 9") << "the refused switch changed nothing";
    for (LPDISPATCH monitor : monitors)
        monitor->Release();
}

}  // namespace

}  // namespace corvane::corvhw
