// The device commands of the hardware server program against the simulated switcher program,
// on one on-line session: each member that sends one answers its requester, the state the
// switcher then keeps reads back through the server, and the status records the switcher
// sends reach an advised sink; the switcher's refusals (a monitor another user locked, a
// number beyond its table) reach the requester alone. What another user or the switcher
// itself does, told through the simulator's control pipe, reaches the advised sink as well.
// Every other command the server sends is answered, and none is a code the switcher lacks.
#include "corvhw/core/document/tests/server/SimulatedTableRecords.h"
#include "corvhw/core/document/tests/server/SwitcherClient.h"

#include "shared/AlarmDispids.h"
#include "shared/CameraDispids.h"
#include "shared/ControllerDispids.h"
#include "shared/KeyboardDispids.h"
#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/ScriptDispids.h"
#include "shared/SequenceDispids.h"
#include "shared/TableDispids.h"
#include "shared/TimeEventDispids.h"

#include <algorithm>
#include <optional>
#include <ostream>

namespace corvane::corvhw {

namespace {

using namespace switcher_client;
using namespace simulated_tables;
using transfer_test::CFakeConfigurationTable;
namespace D = HardwareDocumentDispid;
namespace M = MonitorDispid;

constexpr LONG kRequester = 9;
constexpr LONG kAdvised = 5;
constexpr LONG kUser = 1;
// A monitor another user locks for himself, and the switcher's refusal of it to user 1:
// monitor locked (4) by user 5, whose number less one travels in bits 8 to 14.
constexpr LONG kLockedMonitor = 3;
constexpr HRESULT kLockedByUser5 = static_cast<HRESULT>(0xA0018404);
// No such device (1): a sequence beyond the switcher's 60.
constexpr LONG kSequenceBeyondTable = 61;
constexpr HRESULT kNoSuchDevice = static_cast<HRESULT>(0xA0010001);
constexpr HRESULT kUserLockedOutOfCamera = static_cast<HRESULT>(0xA0010005);

// An object of the on-line document: an entry of a table, or the table itself (entry 0).
struct SObject {
    DISPID table;
    LONG entry;
};

// How a member is called: a put or a method, on behalf of user 1 or without a user; or not at
// all, when a control line alone is the case.
enum class Call { None, PutByUser, Put, MethodByUser, Method };

// The argument that a put takes.
struct SValue {
    VARTYPE type;
    LONG number;
    const char* text;
};

constexpr SValue kNoValue = {VT_EMPTY, 0, nullptr};

constexpr SValue Number(LONG n)
{
    return {VT_I4, n, nullptr};
}

constexpr SValue Flag(bool on)
{
    return {VT_BOOL, on ? 1 : 0, nullptr};
}

constexpr SValue Text(const char* text)
{
    return {VT_BSTR, 0, text};
}

// What a sink heard: the member, its status and value.
struct SHeard {
    DISPID dispid;
    HRESULT status;
    std::string value;
    bool operator==(const SHeard&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SHeard& heard)
{
    return os << Hex(static_cast<std::uint32_t>(heard.dispid)) << " " << Hex(static_cast<std::uint32_t>(heard.status))
              << " " << heard.value;
}

std::vector<SHeard> Heard(const CRecordingSink& sink)
{
    std::vector<SHeard> heard;
    for (const SCall& call : sink.calls)
        heard.push_back({call.dispid, call.status, call.value});
    return heard;
}

struct SCommandCase {
    const char* name;
    // Control lines played first; the advised sink hears them before the member is called.
    std::vector<const char*> lines;
    SObject object;
    Call call;
    DISPID member;
    SValue value;
    // The requester's answer (member, status, value), and what the advised sink hears.
    std::vector<SHeard> answer;
    SObject watched;
    std::vector<SHeard> heard;
    // The watched object's state afterwards: a property and its value, read with the
    // arguments of its put (by user or not).
    DISPID readBack;
    Call readAs;
    const char* state;
};

constexpr HRESULT kChanged = kPropertyChanged;
constexpr SObject kMonitor2 = {D::Monitors, 2};
constexpr SObject kMonitor3 = {D::Monitors, kLockedMonitor};
constexpr SObject kMonitor4 = {D::Monitors, 4};
constexpr SObject kMonitor5 = {D::Monitors, 5};
constexpr SObject kCamera1 = {D::Cameras, 1};

// The cases run in this order on one on-line session, each from the state the ones before it
// left: monitor 2 runs sequence 5 from the first case on, monitor 3 stays locked for user 5.
const SCommandCase kCases[] = {
    {"RunSequence",
     {},
     kMonitor2,
     Call::PutByUser,
     M::Sequence,
     Number(5),
     {{M::Sequence, S_OK, "I4 5"}},
     kMonitor2,
     {{M::Sequence, kChanged, "I4 5"},
      {M::SequenceForward, kChanged, "BOOL -1"},
      {M::SequenceRun, kChanged, "BOOL -1"}},
     M::Sequence,
     Call::PutByUser,
     "I4 5"},
    {"SequenceBackward",
     {},
     kMonitor2,
     Call::PutByUser,
     M::SequenceForward,
     Flag(false),
     {{M::SequenceForward, S_OK, "BOOL 0"}},
     kMonitor2,
     {{M::SequenceForward, kChanged, "BOOL 0"}},
     M::SequenceForward,
     Call::PutByUser,
     "BOOL 0"},
    {"HoldSequence",
     {},
     kMonitor2,
     Call::PutByUser,
     M::SequenceRun,
     Flag(false),
     {{M::SequenceRun, S_OK, "BOOL 0"}},
     kMonitor2,
     {{M::SequenceRun, kChanged, "BOOL 0"}},
     M::SequenceRun,
     Call::PutByUser,
     "BOOL 0"},
    {"AdvanceSequence",
     {},
     kMonitor2,
     Call::MethodByUser,
     M::AdvanceSequence,
     kNoValue,
     {{M::AdvanceSequence, S_OK, ""}},
     kMonitor2,
     {},
     M::SequenceRun,
     Call::PutByUser,
     "BOOL 0"},
    {"AlarmSequenceForward",
     {},
     kMonitor2,
     Call::PutByUser,
     M::AlarmSequenceForward,
     Flag(true),
     {{M::AlarmSequenceForward, S_OK, "BOOL -1"}},
     kMonitor2,
     {{M::AlarmSequenceForward, kChanged, "BOOL -1"}},
     M::AlarmSequenceForward,
     Call::PutByUser,
     "BOOL -1"},
    {"AlarmSequenceRun",
     {},
     kMonitor2,
     Call::PutByUser,
     M::AlarmSequenceRun,
     Flag(true),
     {{M::AlarmSequenceRun, S_OK, "BOOL -1"}},
     kMonitor2,
     {{M::AlarmSequenceRun, kChanged, "BOOL -1"}},
     M::AlarmSequenceRun,
     Call::PutByUser,
     "BOOL -1"},
    {"AdvanceAlarmSequence",
     {},
     kMonitor2,
     Call::MethodByUser,
     M::AdvanceAlarmSequence,
     kNoValue,
     {{M::AdvanceAlarmSequence, S_OK, ""}},
     kMonitor2,
     {},
     M::AlarmSequenceRun,
     Call::PutByUser,
     "BOOL -1"},
    {"AcknowledgeAlarm",
     {},
     kMonitor2,
     Call::MethodByUser,
     M::AcknowledgeAlarm,
     kNoValue,
     {{M::AcknowledgeAlarm, S_OK, ""}},
     kMonitor2,
     {},
     M::Camera,
     Call::PutByUser,
     "I4 0"},
    {"ClearBroadcast",
     {},
     kMonitor2,
     Call::Put,
     M::BroadcastingMessage,
     Flag(false),
     {{M::BroadcastingMessage, S_OK, "BOOL 0"}},
     kMonitor2,
     {{M::BroadcastingMessage, kChanged, "BOOL 0"}},
     M::BroadcastingMessage,
     Call::Put,
     "BOOL 0"},
    {"ExtraMessage",
     {},
     kMonitor2,
     Call::Put,
     M::ExtraMessage,
     Text("Gate 4 open"),
     {{M::ExtraMessage, S_OK, "BSTR Gate 4 open"}},
     kMonitor2,
     {{M::ExtraMessage, kChanged, "BSTR Gate 4 open"}},
     M::ExtraMessage,
     Call::Put,
     "BSTR Gate 4 open"},
    {"StarScriptName",
     {},
     {D::QSLScript, 0},
     Call::Put,
     ScriptDispid::StarScriptName,
     Text("NIGHT"),
     {{ScriptDispid::StarScriptName, S_OK, "BSTR NIGHT"}},
     {D::QSLScript, 0},
     {{ScriptDispid::StarScriptName, kChanged, "BSTR NIGHT"}},
     ScriptDispid::StarScriptName,
     Call::Put,
     "BSTR NIGHT"},
    // Camera 1 has the response enabled in the camera table the fixture downloads.
    {"ConfigureVideoLossResponse",
     {},
     {D::Cameras, 0},
     Call::Method,
     CamerasDispid::ConfigureVideoLossResponse,
     kNoValue,
     {{CamerasDispid::ConfigureVideoLossResponse, S_OK, ""}},
     kCamera1,
     {{CameraDispid::VideoLossResponseActive, kChanged, "BOOL -1"}},
     CameraDispid::VideoLossResponseActive,
     Call::None,
     "BOOL -1"},
    {"SequenceBeyondTheTable",
     {},
     kMonitor2,
     Call::PutByUser,
     M::Sequence,
     Number(kSequenceBeyondTable),
     {{M::Sequence, kNoSuchDevice, "I4 5"}},
     kMonitor2,
     {},
     M::Sequence,
     Call::PutByUser,
     "I4 5"},
    {"SequenceOnALockedMonitor",
     {"lock 3 5 5"},
     kMonitor3,
     Call::PutByUser,
     M::Sequence,
     Number(5),
     {{M::Sequence, kLockedByUser5, "I4 0"}},
     kMonitor3,
     {},
     M::Sequence,
     Call::PutByUser,
     "I4 0"},
    {"AdvanceOnALockedMonitor",
     {},
     kMonitor3,
     Call::MethodByUser,
     M::AdvanceSequence,
     kNoValue,
     {{M::AdvanceSequence, kLockedByUser5, ""}},
     kMonitor3,
     {},
     M::LockUser,
     Call::PutByUser,
     "I4 5"},
    {"ExtraMessageOnALockedMonitorNeedsNoUser",
     {},
     kMonitor3,
     Call::Put,
     M::ExtraMessage,
     Text("Locked"),
     {{M::ExtraMessage, S_OK, "BSTR Locked"}},
     kMonitor3,
     {{M::ExtraMessage, kChanged, "BSTR Locked"}},
     M::ExtraMessage,
     Call::Put,
     "BSTR Locked"},
    // What another user or the switcher does, unasked.
    {"AnotherUsersSequence",
     {"sequence 4 7 2"},
     kMonitor4,
     Call::None,
     0,
     kNoValue,
     {},
     kMonitor4,
     {{M::Sequence, kChanged, "I4 7"},
      {M::SequenceForward, kChanged, "BOOL -1"},
      {M::SequenceRun, kChanged, "BOOL -1"}},
     M::Sequence,
     Call::PutByUser,
     "I4 7"},
    {"AnotherUserSwitchesACamera",
     {"switch 5 1 2"},
     kMonitor5,
     Call::None,
     0,
     kNoValue,
     {},
     kMonitor5,
     {{M::Camera, kChanged, "I4 1"}},
     M::Camera,
     Call::PutByUser,
     "I4 1"},
    {"KeyboardTakesAMonitor",
     {"keyboard 2 4"},
     {D::Keyboards, 2},
     Call::None,
     0,
     kNoValue,
     {},
     {D::Keyboards, 2},
     {{KeyboardDispid::Monitor, kChanged, "I4 4"}},
     KeyboardDispid::Monitor,
     Call::Put,
     "I4 4"},
    {"AlarmRaised",
     {"alarm 2 on"},
     {D::Alarms, 2},
     Call::None,
     0,
     kNoValue,
     {},
     {D::Alarms, 2},
     {{AlarmDispid::Active, kChanged, "BOOL -1"}},
     AlarmDispid::Active,
     Call::Put,
     "BOOL -1"},
    {"AlarmCleared",
     {"alarm 2 off"},
     {D::Alarms, 2},
     Call::None,
     0,
     kNoValue,
     {},
     {D::Alarms, 2},
     {{AlarmDispid::Active, kChanged, "BOOL 0"}},
     AlarmDispid::Active,
     Call::Put,
     "BOOL 0"},
    {"VideoLost",
     {"video 1 lost"},
     kCamera1,
     Call::None,
     0,
     kNoValue,
     {},
     kCamera1,
     {{CameraDispid::VideoPresent, kChanged, "BOOL 0"}},
     CameraDispid::VideoPresent,
     Call::None,
     "BOOL 0"},
    {"VideoBack",
     {"video 1 back"},
     kCamera1,
     Call::None,
     0,
     kNoValue,
     {},
     kCamera1,
     {{CameraDispid::VideoPresent, kChanged, "BOOL -1"}},
     CameraDispid::VideoPresent,
     Call::None,
     "BOOL -1"},
};

class DeviceCommandsProgramTest : public SwitcherClientTest {
protected:
    void SetUp() override
    {
        SwitcherClientTest::SetUp();
        m_switcher.Start();
        LPDISPATCH client = NewDocument();
        ASSERT_NE(client, nullptr);
        m_document = OnLineDocument(client, kAdvised, kRequester);
        ASSERT_NE(m_document, nullptr);
        ASSERT_EQ(DownloadCameras(), S_OK);
    }

    // The filled camera table, which gives some local cameras the video-loss response; the
    // download's final status.
    HRESULT DownloadCameras()
    {
        LPDISPATCH cameras = GetObject(m_document, D::Cameras);
        if (cameras == nullptr)
            return E_POINTER;
        CFakeConfigurationTable& configuration = m_configurations.emplace_back(CameraTable(true),
                                                                               ObjectTypeCode::Cameras);
        CRecordingSink& sink = NewSink();
        VARIANT result;
        EXPECT_EQ(Invoke(cameras, TableDispid::Download, DISPATCH_METHOD,
                         {Dispatch(&configuration), Dispatch(&sink), Long(kRequester)}, result),
                  S_OK);
        cameras->Release();
        const auto final = [&] {
            return std::find_if(sink.calls.begin(), sink.calls.end(), [](const SCall& call) {
                return call.status < kPropertyChanged || call.status > kPropertyChanged + 100;
            });
        };
        if (!WaitFor([&] { return final() != sink.calls.end(); }))
            return E_ABORT;
        return final()->status;
    }

    // The object with a reference; null when the document has none.
    LPDISPATCH Object(SObject object)
    {
        LPDISPATCH table = GetObject(m_document, object.table);
        if (table == nullptr || object.entry == 0)
            return table;
        VARIANT result;
        const HRESULT hr = Invoke(table, TableDispid::Item, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                  {Long(object.entry)}, result);
        table->Release();
        return hr == S_OK && result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
    }

    static std::vector<VARIANT> Arguments(Call call, CRecordingSink* sink, const SValue& value)
    {
        std::vector<VARIANT> args;
        if (call == Call::PutByUser || call == Call::MethodByUser)
            args.push_back(Long(kUser));
        if (call != Call::None) {
            args.push_back(Dispatch(sink));
            args.push_back(Long(sink ? kRequester : 0));
        }
        if (value.type == VT_I4)
            args.push_back(Long(value.number));
        else if (value.type == VT_BOOL)
            args.push_back(Bool(value.number != 0));
        else if (value.type == VT_BSTR)
            args.push_back(Bstr(value.text));
        return args;
    }

    // Calls the case's member on object; what the requester heard once it answered.
    std::vector<SHeard> CallMember(LPDISPATCH object, const SCommandCase& c)
    {
        CRecordingSink& requester = NewSink();
        const bool put = c.call == Call::PutByUser || c.call == Call::Put;
        VARIANT result;
        EXPECT_EQ(Invoke(object, c.member, put ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD,
                         Arguments(c.call, &requester, c.value), result),
                  S_OK);
        EXPECT_TRUE(WaitFor([&] { return !requester.calls.empty(); }));
        return Heard(requester);
    }

    CSimulatedSwitcher m_switcher{m_root.Path(), kPrimaryPort};
    LPDISPATCH m_document = nullptr;
    // The server lets go of a configuration table some time after its transfer ended.
    std::deque<CFakeConfigurationTable> m_configurations;
};

TEST_F(DeviceCommandsProgramTest, EachCommandAnswersItsRequesterAndItsStatusReachesTheAdvisedSink)
{
    for (const SCommandCase& c : kCases) {
        SCOPED_TRACE(c.name);
        LPDISPATCH object = Object(c.object);
        LPDISPATCH watched = Object(c.watched);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(watched, nullptr);
        CRecordingSink& sink = NewSink();
        Advise(watched, sink, kAdvised);
        for (const char* line : c.lines)
            m_switcher.Tell(line);
        if (!c.lines.empty() && c.call != Call::None) {
            ASSERT_TRUE(WaitFor([&] { return !sink.calls.empty(); })) << "the control line reached nobody";
            sink.calls.clear();
        }
        if (c.call != Call::None) {
            EXPECT_EQ(CallMember(object, c), c.answer);
        }
        EXPECT_TRUE(WaitFor([&] { return sink.calls.size() >= c.heard.size(); }));
        // Read first: anything more would have come with what the server sent already.
        EXPECT_EQ(Get(watched, c.readBack, Arguments(c.readAs, nullptr, kNoValue)), c.state);
        EXPECT_EQ(Heard(sink), c.heard);
        object->Release();
        watched->Release();
    }
}

// Every other command the server sends: the switcher answers each one and knows its code.
struct SAnsweredCase {
    const char* name;
    SObject object;
    WORD flags;
    DISPID member;
    // The arguments before the requester's sink and id (the one at shortAt an I2), and the value
    // after them (a BOOL when flag).
    std::vector<LONG> leading;
    std::optional<LONG> value;
    HRESULT answer;
    int shortAt = -1;
    bool flag = false;
};

constexpr SObject kCamera2 = {D::Cameras, 2};
constexpr SObject kKeyboard1 = {D::Keyboards, 1};
constexpr SObject kAlarm1 = {D::Alarms, 1};
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;

const SAnsweredCase kAnsweredCases[] = {
    {"MonitorCamera", kMonitor4, kPut, M::Camera, {kUser}, 1, S_OK},
    // The downloaded camera table locks user 1 out of camera 2.
    {"MonitorCameraTheUserIsLockedOutOf", kMonitor4, kPut, M::Camera, {kUser}, 2, kUserLockedOutOfCamera},
    {"MonitorLockUser", kMonitor4, kPut, M::LockUser, {kUser}, kUser, S_OK},
    {"CameraRemoteLockUser", kCamera2, kPut, CameraDispid::RemoteLockUser, {kUser}, kUser, S_OK},
    {"PerformRemoteFunction", kCamera2, kMethod, CameraDispid::PerformRemoteFunction, {kUser, 0x0102}, {}, S_OK, 1},
    {"PerformExtendedRemoteFunction",
     kCamera2,
     kMethod,
     CameraDispid::PerformExtendedRemoteFunction,
     {kUser, 0x01020304, 50},
     {},
     S_OK,
     2},
    {"SetAbsolutePosition", kCamera2, kMethod, CameraDispid::SetAbsolutePosition, {kUser, 10, 20, 30}, {}, S_OK},
    {"GetAbsolutePosition", kCamera2, kMethod, CameraDispid::GetAbsolutePosition, {}, {}, S_OK},
    {"GetDeviceInfo", kCamera2, kMethod, CameraDispid::GetDeviceInfo, {}, {}, S_OK},
    {"BeginRepetitivePositionUpdates", kCamera2, kMethod, CameraDispid::BeginRepetitivePositionUpdates, {0}, {}, S_OK},
    // A requester that never began them: the updates go on for the one that did.
    {"EndRepetitivePositionUpdates", kCamera2, kMethod, CameraDispid::EndRepetitivePositionUpdates, {}, {}, S_FALSE},
    {"KeyboardUser", kKeyboard1, kPut, KeyboardDispid::User, {}, kUser, S_OK},
    {"KeyboardMonitor", kKeyboard1, kPut, KeyboardDispid::Monitor, {}, 4, S_OK},
    {"SoundBeep", kKeyboard1, kMethod, KeyboardDispid::SoundBeep, {}, {}, S_OK},
    {"KeyboardAcknowledge", kKeyboard1, kMethod, KeyboardDispid::Acknowledge, {}, {}, S_OK},
    {"AlarmActive", kAlarm1, kPut, AlarmDispid::Active, {}, 1, S_OK, -1, true},
    {"ResetAlarm", kAlarm1, kMethod, AlarmDispid::ResetAlarm, {}, {}, S_OK},
    {"ResetAllAlarms", {D::Alarms, 0}, kMethod, AlarmsDispid::ResetAllAlarms, {}, {}, S_OK},
    {"TimeEventExecute", {D::TimeEvents, 1}, kMethod, TimeEventDispid::Execute, {}, {}, S_OK},
    {"DeleteSequence", {D::Sequences, 0}, kMethod, SequencesDispid::DeleteSequence, {5}, {}, S_OK},
    {"DeleteAllSequences", {D::Sequences, 0}, kMethod, SequencesDispid::DeleteAllSequences, {}, {}, S_OK},
    {"TableConfigurationDigest",
     {D::DiagnosticInformation, 0},
     kMethod,
     DiagnosticInformationDispid::TableConfigurationDigest,
     {},
     {},
     S_OK},
    {"SequenceDigest",
     {D::DiagnosticInformation, 0},
     kMethod,
     DiagnosticInformationDispid::SequenceDigest,
     {5},
     {},
     S_OK},
};

TEST_F(DeviceCommandsProgramTest, EveryOtherCommandIsAnsweredByTheSwitcher)
{
    for (const SAnsweredCase& c : kAnsweredCases) {
        SCOPED_TRACE(c.name);
        LPDISPATCH object = Object(c.object);
        ASSERT_NE(object, nullptr);
        CRecordingSink& requester = NewSink();
        std::vector<VARIANT> args;
        for (const LONG n : c.leading) {
            const bool isShort = static_cast<int>(args.size()) == c.shortAt;
            args.push_back(isShort ? Short(static_cast<SHORT>(n)) : Long(n));
        }
        args.push_back(Dispatch(&requester));
        args.push_back(Long(kRequester));
        if (c.value)
            args.push_back(c.flag ? Bool(*c.value != 0) : Long(*c.value));
        VARIANT result;
        EXPECT_EQ(Invoke(object, c.member, c.flags, std::move(args), result), S_OK);
        ASSERT_TRUE(WaitFor([&] { return requester.Find(c.member) != nullptr; }));
        EXPECT_EQ(Hex(static_cast<std::uint32_t>(requester.Find(c.member)->status)),
                  Hex(static_cast<std::uint32_t>(c.answer)));
        object->Release();
    }
    EXPECT_EQ(m_switcher.Log().find("unknown"), std::string::npos) << m_switcher.Log();
}

}  // namespace

}  // namespace corvane::corvhw
