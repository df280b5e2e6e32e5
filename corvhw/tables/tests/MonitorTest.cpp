// A monitor as its clients and the switcher see it: the command each member sends, how each
// request ends on the requester's sink (exactly once, and never as a change to the others
// without the switcher's status record), the status records it decodes, the re-sent state
// and the live-state reset.
#include "corvhw/tables/Monitor.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/StatusCodes.h"

namespace corvane::corvhw {

namespace {

using namespace device_test;
namespace M = MonitorDispid;
using Calls = std::vector<std::string>;

// Requester and other sink have different ids, so each recorded call shows whom it addressed. User
// 12 appears in the commands counted from zero, as 0x0B.
constexpr LONG kRequestId = 7;
constexpr LONG kOtherId = 2;
constexpr LONG kUser = 12;

// The put and call helpers are public because the command cases use them from lambdas outside the
// class.
class MonitorTest : public DeviceTest<CMonitor> {
public:
    // Used for members that take user, sink and id before the value. PutSink serves those that
    // take no user, and their commands accordingly have no user byte.
    HRESULT PutUser(DISPID dispid, VARIANT value) { return PutWith(m_monitor, dispid, UserSinkId(), value); }
    HRESULT PutSink(DISPID dispid, VARIANT value) { return PutWith(m_monitor, dispid, SinkId(), value); }
    HRESULT CallUser(DISPID dispid) { return Method(m_monitor, dispid, UserSinkId()); }

protected:
    // The device under test is monitor 3, which is 0x02 in the commands it sends.
    MonitorTest() : DeviceTest(3, kRequestId, kOtherId) {}

    // The order is that of the member's leading arguments; a put adds its value after them.
    std::vector<VARIANT> UserSinkId() { return {Long(kUser), Dispatch(&m_requester), Long(kRequestId)}; }
    std::vector<VARIANT> SinkId() { return {Dispatch(&m_requester), Long(kRequestId)}; }

    CMonitor& m_monitor = m_device;
};

// Each member's command and the end of its request on a plain result: the requester alone
// hears (id, 0[, the cached value]); a result is no change, so nobody else hears of it.
using CommandCase = SCommandCase<MonitorTest>;

class MonitorCommandTest : public MonitorTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MonitorCommandTest, SendsItsMessageAndAResultAnswersTheRequesterAlone)
{
    const CommandCase& c = GetParam();
    // The shared check issues the command, compares the message sent, and lets a plain result
    // without a status record end the request.
    ExpectCommandAnsweredByItsResult(c.issue(*this), c.message, c.completion);
}

// Numbers are sent counted from zero: camera 25 is 00 18 and sequence 5 is 04, while camera 0,
// meaning none, becomes FF FF. The answers carry the cached value and not the one asked for, so
// camera 25 is answered with 0 as long as no record has reported it. Turning the broadcast off
// sends no user and no value, and the extra message ends with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Members, MonitorCommandTest,
    ::testing::Values(
        CommandCase{"Camera", [](MonitorTest& t) { return t.PutUser(M::Camera, Long(25)); },
                    Bytes{0x41, 0x02, 0x0B, 0x00, 0x18}, Heard(M::Camera, kRequestId, S_OK, "I4 0")},
        CommandCase{"CameraNone", [](MonitorTest& t) { return t.PutUser(M::Camera, Long(0)); },
                    Bytes{0x41, 0x02, 0x0B, 0xFF, 0xFF}, Heard(M::Camera, kRequestId, S_OK, "I4 0")},
        CommandCase{"Sequence", [](MonitorTest& t) { return t.PutUser(M::Sequence, Long(5)); },
                    Bytes{0x42, 0x02, 0x0B, 0x04}, Heard(M::Sequence, kRequestId, S_OK, "I4 0")},
        CommandCase{"SequenceForward", [](MonitorTest& t) { return t.PutUser(M::SequenceForward, Bool(TRUE)); },
                    Bytes{0x43, 0x02, 0x0B, 0x01}, Heard(M::SequenceForward, kRequestId, S_OK, "BOOL 0")},
        CommandCase{"SequenceRun", [](MonitorTest& t) { return t.PutUser(M::SequenceRun, Bool(FALSE)); },
                    Bytes{0x44, 0x02, 0x0B, 0x00}, Heard(M::SequenceRun, kRequestId, S_OK, "BOOL 0")},
        CommandCase{"AdvanceSequence", [](MonitorTest& t) { return t.CallUser(M::AdvanceSequence); },
                    Bytes{0x45, 0x02, 0x0B}, Heard(M::AdvanceSequence, kRequestId, S_OK)},
        CommandCase{"LockUser", [](MonitorTest& t) { return t.PutUser(M::LockUser, Long(12)); },
                    Bytes{0x46, 0x02, 0x0B, 0x0B}, Heard(M::LockUser, kRequestId, S_OK, "I4 0")},
        CommandCase{"AlarmSequenceForward",
                    [](MonitorTest& t) { return t.PutUser(M::AlarmSequenceForward, Bool(TRUE)); },
                    Bytes{0x4B, 0x02, 0x0B, 0x01}, Heard(M::AlarmSequenceForward, kRequestId, S_OK, "BOOL 0")},
        CommandCase{"AlarmSequenceRun", [](MonitorTest& t) { return t.PutUser(M::AlarmSequenceRun, Bool(TRUE)); },
                    Bytes{0x4C, 0x02, 0x0B, 0x01}, Heard(M::AlarmSequenceRun, kRequestId, S_OK, "BOOL 0")},
        CommandCase{"AdvanceAlarmSequence", [](MonitorTest& t) { return t.CallUser(M::AdvanceAlarmSequence); },
                    Bytes{0x4D, 0x02, 0x0B}, Heard(M::AdvanceAlarmSequence, kRequestId, S_OK)},
        CommandCase{"AcknowledgeAlarm", [](MonitorTest& t) { return t.CallUser(M::AcknowledgeAlarm); },
                    Bytes{0x4E, 0x02, 0x0B}, Heard(M::AcknowledgeAlarm, kRequestId, S_OK)},
        CommandCase{"BroadcastingMessageOff",
                    [](MonitorTest& t) { return t.PutSink(M::BroadcastingMessage, Bool(FALSE)); }, Bytes{0x4F, 0x02},
                    Heard(M::BroadcastingMessage, kRequestId, S_OK, "BOOL 0")},
        CommandCase{"ExtraMessage", [](MonitorTest& t) { return t.PutSink(M::ExtraMessage, Bstr("ABC")); },
                    Bytes{0xF7, 0x41, 0x02, 0x41, 0x42, 0x43, 0x00},
                    Heard(M::ExtraMessage, kRequestId, S_OK, "BSTR ")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorTest, ACameraPutAnsweredByTheCameraRecordGivesTheRequesterZeroAndTheOthersAChange)
{
    ASSERT_EQ(PutWith(m_monitor, M::Camera, UserSinkId(), Long(25)), S_OK);
    // The reply contains a camera record: camera 25 as 00 18, then flags of 0. It is stored before
    // the request ends, so the answer already has the new value.
    AnswerWithRecord(0x1, {0x00, 0x18, 0x00});
    EXPECT_EQ(m_requester.calls, Calls{Heard(M::Camera, kRequestId, S_OK, "I4 25")}) << "exactly one answer";
    // The same record gives the other sink the change status and its own id. The requester must
    // not hear that change in addition to its answer.
    EXPECT_EQ(m_other.calls, Calls{Heard(M::Camera, kOtherId, kPropertyChanged, "I4 25")});
    EXPECT_EQ(Get(m_monitor, M::Camera, UserSinkId()), "I4 25");
}

TEST_F(MonitorTest, ARequestAnsweredOnlyByAUserErrorStillEndsOnceForItsRequester)
{
    ASSERT_EQ(PutWith(m_monitor, M::Camera, UserSinkId(), Long(25)), S_OK);
    // The record's first byte, 3, is the value both sinks hear for DisplayingError. Nothing in it
    // concerns the camera.
    AnswerWithRecord(0x0, {3, 0x00, 0x01, 9, 0x04});
    const std::string error = Hex(RowDispid::DisplayingError) + "(I4 " + std::to_string(kRequestId) + ", ERROR " +
                              Hex(kPropertyChanged) + ", I2 3)";
    // The requester hears the error as a change first, and then the end of its own request with
    // the camera still at 0.
    EXPECT_EQ(m_requester.calls, (Calls{error, Heard(M::Camera, kRequestId, S_OK, "I4 0")}));
    EXPECT_EQ(m_other.calls.size(), 1u) << "the others hear only of the error";
    EXPECT_EQ(Get(m_monitor, M::Camera, UserSinkId()), "I4 0");
}

TEST_F(MonitorTest, AnAnswerAboutAnotherMemberStillEndsTheRequest)
{
    ASSERT_EQ(PutWith(m_monitor, M::Camera, UserSinkId(), Long(25)), S_OK);
    // The record reports lock user 5, though a camera was asked for. It arrives with the
    // requester's reply, so the requester hears it with S_OK under its own id, followed by the
    // answer to the camera put.
    AnswerWithRecord(0x6, {0x04});
    EXPECT_EQ(m_requester.calls,
              (Calls{Heard(M::LockUser, kRequestId, S_OK, "I4 5"), Heard(M::Camera, kRequestId, S_OK, "I4 0")}));
}

// Failures reach the requester alone, with the cached value, and change nothing.
TEST_F(MonitorTest, FailedCommandsAnswerTheRequesterAloneWithTheCachedValue)
{
    // One way for a command to fail. Arrange runs before the put, and finish supplies the
    // switcher's result where the command was actually sent.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> finish;  // after the put; none when it fails at once
        HRESULT status;
    };
    // The cases share one monitor and are not undone. The switcher's error needs a working link
    // and so comes first; the detached case comes last because nothing attaches the monitor again.
    const Case cases[] = {
        {"SwitcherCode", [] {}, [this] { m_site.owner.CompleteSent(static_cast<HRESULT>(kSwitcherErrorBase | 5)); },
         static_cast<HRESULT>(kSwitcherErrorBase | 5)},
        {"NoLink", [this] { m_site.owner.onLine = FALSE; }, nullptr, E_FAIL},
        {"Detached", [this] { m_monitor.Detach(nullptr); }, nullptr, E_FAIL},
    };
    for (const Case& c : cases) {
        // Camera 7, sent as 00 06, is given before each failure, so the expected answer differs
        // both from the initial 0 and from the requested 25.
        Receive(0x1, {0x00, 0x06, 0x00});
        m_requester.calls.clear();
        m_other.calls.clear();
        c.arrange();
        // A detached monitor has dropped its sinks; the requester is still told.
        PutWith(m_monitor, M::Camera, UserSinkId(), Long(25));
        // Empty for the two cases that fail at once, where no command waits for a result.
        if (c.finish)
            c.finish();
        // In the first case the command has been completed by now; in the others it was never
        // sent.
        EXPECT_TRUE(m_site.owner.sent.empty()) << c.name;
        EXPECT_EQ(m_requester.calls, Calls{Heard(M::Camera, kRequestId, c.status, "I4 7")}) << c.name;
        EXPECT_TRUE(m_other.calls.empty()) << c.name;
        EXPECT_EQ(m_monitor.GetCachedCamera(), 7) << c.name;
    }
}

TEST_F(MonitorTest, RefusedPutsSendNothing)
{
    // Turning the broadcast on is refused although turning it off is a valid command. The put
    // returns S_OK, and the refusal with its own status reaches the requester's sink.
    ASSERT_EQ(PutWith(m_monitor, M::BroadcastingMessage, SinkId(), Bool(TRUE)), S_OK);
    // The text contains an e with acute accent and a euro sign, written as UTF-8 bytes. The put is
    // refused with E_INVALIDARG before anything is sent, and the cached message stays empty.
    ASSERT_EQ(PutWith(m_monitor, M::ExtraMessage, SinkId(), Bstr("caf\xC3\xA9 \xE2\x82\xAC")), S_OK);
    EXPECT_TRUE(m_site.owner.sent.empty());
    EXPECT_EQ(m_requester.calls,
              (Calls{Heard(M::BroadcastingMessage, kRequestId, kBroadcastingMessageRefused, "BOOL 0"),
                     Heard(M::ExtraMessage, kRequestId, E_INVALIDARG, "BSTR ")}));
}

// Unsolicited status records: what each stores, the bytes it uses and what the sinks hear.
struct RecordCase {
    const char* name;
    BYTE type;
    Bytes data;
    // The number of bytes the decoder reports as its own. A wrong count would make the next record
    // in the same message start at the wrong place.
    std::size_t used;
    std::vector<std::pair<DISPID, std::string>> values;
    Calls heard;  // by the advised sink of id 2
};

// A change as the advised sink hears it: its own id and the change status in place of S_OK.
std::string Changed(DISPID dispid, const std::string& value)
{
    return Heard(dispid, kOtherId, kPropertyChanged, value);
}

class MonitorRecordTest : public MonitorTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(MonitorRecordTest, StoresWhatTheRecordReportsAndTellsTheSinks)
{
    const RecordCase& c = GetParam();
    EXPECT_EQ(Receive(c.type, c.data), c.used);
    for (const auto& [dispid, value] : c.values) {
        // Reading a property takes the same leading arguments as putting it. These members need
        // user, sink and id, the two below need sink and id, and the remaining ones need none.
        const bool request = dispid == M::Camera || dispid == M::Sequence || dispid == M::SequenceForward ||
                             dispid == M::SequenceRun || dispid == M::LockUser || dispid == M::AlarmSequenceForward ||
                             dispid == M::AlarmSequenceRun;
        const bool sinkOnly = dispid == M::BroadcastingMessage || dispid == M::ExtraMessage;
        EXPECT_EQ(Get(m_monitor, dispid,
                      request    ? UserSinkId()
                      : sinkOnly ? SinkId()
                                 : std::vector<VARIANT>{}),
                  value)
            << Hex(dispid);
    }
    EXPECT_EQ(m_other.calls, c.heard);
}

// Byte 0x99 stays unread because the flags 0x01 lack the top bit; with 0x81 a fourth byte follows
// and gives alarm 2 and video index 3. Absent bytes count as 0xFF: flags left out mean armed and
// responding, a sequence run without its byte is TRUE, and absent numbers become 0. The broadcast
// record uses no data at all. An extra message without its closing zero uses its bytes but stores
// and tells nothing, and an unknown type uses up the rest.
INSTANTIATE_TEST_SUITE_P(
    Records, MonitorRecordTest,
    ::testing::Values(
        RecordCase{"Camera",
                   0x1,
                   {0x00, 0x18, 0x01, 0x99},
                   3,
                   {{M::Camera, "I4 25"}, {M::CameraArmed, "BOOL -1"}, {M::RespondingToAlarm, "BOOL 0"}},
                   {Changed(M::Camera, "I4 25")}},
        RecordCase{"CameraNone", 0x1, {0xFF, 0xFF, 0x00}, 3, {{M::Camera, "I4 0"}}, {Changed(M::Camera, "I4 0")}},
        RecordCase{"AlarmVideo",
                   0x1,
                   {0x00, 0x18, 0x81, 0x06},
                   4,
                   {{M::Camera, "I4 25"},
                    {M::CameraArmed, "BOOL -1"},
                    {M::CameraAlarm, "I4 2"},
                    {M::AlarmVideoIndex, "I4 3"},
                    {M::RespondingToAlarm, "BOOL -1"}},
                   {Changed(M::Camera, "I4 25"), Changed(M::RespondingToAlarm, "BOOL -1")}},
        RecordCase{"CameraWithoutFlags",
                   0x1,
                   {0x00, 0x18},
                   2,
                   {{M::CameraArmed, "BOOL -1"}, {M::CameraAlarm, "I4 0"}, {M::RespondingToAlarm, "BOOL -1"}},
                   {Changed(M::Camera, "I4 25"), Changed(M::RespondingToAlarm, "BOOL -1")}},
        RecordCase{"Sequence",
                   0x2,
                   {0x04, 0x00, 0x0B, 0x01, 0xAA},
                   4,
                   {{M::Sequence, "I4 5"},
                    {M::SequenceFirstMonitor, "I4 1"},
                    {M::SequenceUser, "I4 12"},
                    {M::SequenceKeyboard, "I4 2"}},
                   {Changed(M::Sequence, "I4 5")}},
        RecordCase{"SequenceCutShort",
                   0x2,
                   {0x04},
                   1,
                   {{M::Sequence, "I4 5"}, {M::SequenceFirstMonitor, "I4 0"}, {M::SequenceKeyboard, "I4 0"}},
                   {Changed(M::Sequence, "I4 5")}},
        RecordCase{"SequenceForward",
                   0x3,
                   {0x01},
                   1,
                   {{M::SequenceForward, "BOOL -1"}},
                   {Changed(M::SequenceForward, "BOOL -1")}},
        RecordCase{
            "SequenceRunMissing", 0x4, {}, 0, {{M::SequenceRun, "BOOL -1"}}, {Changed(M::SequenceRun, "BOOL -1")}},
        RecordCase{"LockUser", 0x6, {0x0B}, 1, {{M::LockUser, "I4 12"}}, {Changed(M::LockUser, "I4 12")}},
        RecordCase{"Armed", 0x7, {0x81}, 1, {{M::MonitorArmed, "I2 129"}}, {Changed(M::MonitorArmed, "I2 129")}},
        RecordCase{"AlarmSequenceForward",
                   0xB,
                   {0x00},
                   1,
                   {{M::AlarmSequenceForward, "BOOL 0"}},
                   {Changed(M::AlarmSequenceForward, "BOOL 0")}},
        RecordCase{"AlarmSequenceRun",
                   0xC,
                   {0x01},
                   1,
                   {{M::AlarmSequenceRun, "BOOL -1"}},
                   {Changed(M::AlarmSequenceRun, "BOOL -1")}},
        RecordCase{"BroadcastCleared",
                   0xF,
                   {0x41},
                   0,
                   {{M::BroadcastingMessage, "BOOL 0"}},
                   {Changed(M::BroadcastingMessage, "BOOL 0")}},
        RecordCase{"ExtraMessage",
                   0x71,
                   {0x48, 0x49, 0x00, 0x41},
                   3,
                   {{M::ExtraMessage, "BSTR HI"}},
                   {Changed(M::ExtraMessage, "BSTR HI")}},
        RecordCase{"ExtraMessageUnended", 0x71, {0x48, 0x49}, 2, {{M::ExtraMessage, "BSTR "}}, {}},
        RecordCase{"UnknownTypeEndsTheMessage", 0x5, {0x01, 0x02}, 2, {{M::Camera, "I4 0"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorTest, LeavingAlarmVideoFiresRespondingToAlarmBeforeTheCamera)
{
    // Flags 0x81 put the monitor into alarm video first, so that the second record has a state to
    // leave. The calls of this step are then dropped.
    Receive(0x1, {0x00, 0x18, 0x81, 0x06});
    m_other.calls.clear();
    Receive(0x1, {0x00, 0x05, 0x00});
    // On leaving, RespondingToAlarm comes before the camera, the reverse of the order on entering,
    // where the camera is told first.
    EXPECT_EQ(m_other.calls, (Calls{Changed(M::RespondingToAlarm, "BOOL 0"), Changed(M::Camera, "I4 6")}));
    // The second record has no alarm byte, so the numbers stored from the first one must be reset
    // and not kept.
    EXPECT_EQ(m_monitor.GetCachedCameraAlarm(), 0);
    EXPECT_EQ(m_monitor.GetCachedAlarmVideoIndex(), 0);
}

TEST_F(MonitorTest, ReSendsItsStateToOneSinkInOrder)
{
    // Two members get values of their own, camera 25 and message "H"; the rest are re-sent with
    // their initial values.
    Receive(0x1, {0x00, 0x18, 0x00});
    Receive(0x71, {0x48, 0x00});
    m_other.calls.clear();
    RecordingSink asking;
    m_monitor.SendAllHardwarePropertyChangeNotifications(&asking, 4);
    // Re-sent state has status S_OK and the id passed in the call, which separates it from a
    // change. The error state comes first and the extra message last.
    const auto resent = [](DISPID dispid, const std::string& value) { return Heard(dispid, 4, S_OK, value); };
    EXPECT_EQ(asking.calls, (Calls{resent(RowDispid::DisplayingError, "I2 0"), resent(M::Camera, "I4 25"),
                                   resent(M::Sequence, "I4 0"), resent(M::SequenceForward, "BOOL 0"),
                                   resent(M::SequenceRun, "BOOL 0"), resent(M::LockUser, "I4 0"),
                                   resent(M::MonitorArmed, "I2 0"), resent(M::RespondingToAlarm, "BOOL 0"),
                                   resent(M::AlarmSequenceForward, "BOOL 0"), resent(M::AlarmSequenceRun, "BOOL 0"),
                                   resent(M::BroadcastingMessage, "BOOL 0"), resent(M::ExtraMessage, "BSTR H")}));
    EXPECT_TRUE(m_other.calls.empty());
}

TEST_F(MonitorTest, TheLiveStateResetClearsTheSequenceAndTheMessageUnlessStateIsRetained)
{
    // Each pass sends the same records again, so the second does not depend on what the first one
    // cleared.
    for (const BOOL retaining : {FALSE, TRUE}) {
        m_document.retaining = retaining;
        Receive(0x1, {0x00, 0x18, 0x00});
        Receive(0x2, {0x04, 0x00, 0x0B, 0x01});
        Receive(0x6, {0x0B});
        Receive(0x71, {0x48, 0x00});
        // Holding is what triggers the reset. Unless the document retains state, the sequence with
        // its user and the extra message are cleared here; camera and lock user survive in both
        // passes.
        m_monitor.HoldNotifications();
        // Drops what the records and the hold have told the other sink, so the later check covers
        // only the time while notifications are held.
        m_other.calls.clear();
        EXPECT_EQ(m_monitor.GetCachedSequence(), retaining ? 5 : 0);
        EXPECT_EQ(m_monitor.GetCachedSequenceUser(), retaining ? 12 : 0);
        EXPECT_EQ(Get(m_monitor, M::ExtraMessage, SinkId()), retaining ? "BSTR H" : "BSTR ");
        EXPECT_EQ(m_monitor.GetCachedCamera(), 25);
        EXPECT_EQ(m_monitor.GetCachedLockUser(), 12);

        // Held, a requester is still answered, and nobody else hears.
        PutWith(m_monitor, M::Camera, UserSinkId(), Long(6));
        AnswerWithRecord(0x1, {0x00, 0x05, 0x00});
        EXPECT_EQ(m_requester.calls.back(), Heard(M::Camera, kRequestId, S_OK, "I4 6"));
        EXPECT_TRUE(m_other.calls.empty());
        // Without the release the second pass would begin with a monitor that is already held.
        m_monitor.ReleaseNotifications();
    }
}

TEST_F(MonitorTest, AnswersItsTypeAndNoRecorder)
{
    EXPECT_EQ(Get(m_monitor, RowDispid::Number), "I4 3");
    // The property can be read but yields a null object, not an error.
    EXPECT_EQ(Get(m_monitor, M::VCR), "DISPATCH null");
    EXPECT_EQ(m_monitor.GetObjectType(), ObjectTypeCode::HardwareMonitor);
}

}  // namespace

}  // namespace corvane::corvhw
