// A camera as its clients and the switcher see it: the command each member sends, the
// refusals that send nothing, how a request ends on its requester's sink, the status records
// it decodes, the re-sent state and the live-state reset.
#include "corvhw/tables/Camera.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"

namespace corvane::corvhw {

namespace {

using namespace device_test;
namespace C = CameraDispid;
using Calls = std::vector<std::string>;

// The two ids differ so that a recorded call shows whose it is: the requester hears its answers
// and its property changes under 7, the other sink hears changes under 2.
constexpr LONG kRequestId = 7;
constexpr LONG kOtherId = 2;
constexpr LONG kUser = 3;

// PutLock and Command are public because the case lambdas call them from outside the class,
// through a CameraTest reference.
class CameraTest : public DeviceTest<CCamera> {
public:
    // The put carries three index arguments before the value: the asking user, fixed at kUser,
    // then the sink and the request id. lockUser is the value itself, the new holder or 0 to
    // unlock.
    HRESULT PutLock(LONG lockUser)
    {
        return PutWith(m_camera, C::RemoteLockUser, {Long(kUser), Dispatch(&m_requester), Long(kRequestId)},
                       Long(lockUser));
    }
    // A method with the requester's sink and id after parameters.
    HRESULT Command(DISPID dispid, std::vector<VARIANT> parameters)
    {
        // The sink goes before the id, and both go after the method's own arguments. The vector is
        // a by-value copy, so a caller's const case table stays as it was.
        parameters.push_back(Dispatch(&m_requester));
        parameters.push_back(Long(kRequestId));
        return Method(m_camera, dispid, std::move(parameters));
    }

protected:
    CameraTest() : DeviceTest(5, kRequestId, kOtherId) {}

    CCamera& m_camera = m_device;
};

// Camera 5 and user 3 travel as 0x00 0x04 and 0x02.
using CommandCase = SCommandCase<CameraTest>;

// Each case runs on a fixture of its own, so no lock or waiting request carries over to the next
// one.
class CameraCommandTest : public CameraTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CameraCommandTest, SendsItsMessageAndAResultAnswersTheRequesterAlone)
{
    const CommandCase& c = GetParam();
    ExpectCommandAnsweredByItsResult(c.issue(*this), c.message, c.completion);
}

// Each message is a command byte, the camera number less one in two bytes, the user less one, then
// the arguments, high byte first. Unlocking sends 0 less one, which is 0xFF in a byte. Both lock
// cases end with "I4 0" because a bare result brings no lock record: the requester hears the
// cached holder, still 0, and not the user it asked for.
INSTANTIATE_TEST_SUITE_P(
    Members, CameraCommandTest,
    ::testing::Values(
        CommandCase{"RemoteLockUser", [](CameraTest& t) { return t.PutLock(3); }, Bytes{0x33, 0x00, 0x04, 0x02, 0x02},
                    Heard(C::RemoteLockUser, kRequestId, S_OK, "I4 0")},
        CommandCase{"RemoteUnlock", [](CameraTest& t) { return t.PutLock(0); }, Bytes{0x33, 0x00, 0x04, 0x02, 0xFF},
                    Heard(C::RemoteLockUser, kRequestId, S_OK, "I4 0")},
        CommandCase{"PerformRemoteFunction",
                    [](CameraTest& t) {
                        return t.Command(C::PerformRemoteFunction, {Long(kUser), Short(0x0102)});
                    },
                    Bytes{0x31, 0x00, 0x04, 0x02, 0x01, 0x02}, Heard(C::PerformRemoteFunction, kRequestId, S_OK)},
        CommandCase{"PerformExtendedRemoteFunction",
                    [](CameraTest& t) {
                        // The long goes out in four bytes and the short in two, so -2 ends the
                        // message as 0xFF 0xFE.
                        return t.Command(C::PerformExtendedRemoteFunction, {Long(kUser), Long(0x01020304), Short(-2)});
                    },
                    Bytes{0x32, 0x00, 0x04, 0x02, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE},
                    Heard(C::PerformExtendedRemoteFunction, kRequestId, S_OK)},
        CommandCase{"SetAbsolutePosition",
                    [](CameraTest& t) {
                        // Each coordinate takes four bytes in two's complement: -1 is four times
                        // 0xFF and 0x10000 is 0, 1, 0, 0.
                        return t.Command(C::SetAbsolutePosition, {Long(kUser), Long(1), Long(-1), Long(0x10000)});
                    },
                    Bytes{0x38, 0x00, 0x04, 0x02, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0},
                    Heard(C::SetAbsolutePosition, kRequestId, S_OK)}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the switcher answers with a lock record in place of a bare result, and the cache follows
// the record.
TEST_F(CameraTest, ALockAnsweredByTheLockRecordGivesTheRequesterZeroAndTheOthersAChange)
{
    ASSERT_EQ(PutLock(3), S_OK);
    AnswerWithRecord(0x3, {0x02});
    // The requester is on the sink list too, yet it hears one call only: its own answer with S_OK,
    // without a second call for the change.
    EXPECT_EQ(m_requester.calls, Calls{Heard(C::RemoteLockUser, kRequestId, S_OK, "I4 3")});
    EXPECT_EQ(m_other.calls, Calls{Heard(C::RemoteLockUser, kOtherId, kPropertyChanged, "I4 3")});
    EXPECT_EQ(m_camera.GetCachedRemoteLockUser(), 3);
}

TEST_F(CameraTest, AMethodAnsweredByAStatusMessageStillEndsOnce)
{
    ASSERT_EQ(Command(C::PerformRemoteFunction, {Long(kUser), Short(1)}), S_OK);
    // The record reports video, which has nothing to do with the command that waits. It still ends
    // the request, after the change it carries has been told to the sinks.
    AnswerWithRecord(0x7, {0x01});
    EXPECT_EQ(m_requester.calls, (Calls{Heard(C::VideoPresent, kRequestId, kPropertyChanged, "BOOL -1"),
                                        Heard(C::PerformRemoteFunction, kRequestId, S_OK)}));
}

TEST_F(CameraTest, RefusedAndFailedCommandsAnswerTheRequesterAloneAtOnce)
{
    // The parameters leave out the sink and id, which Command adds. The arrangements act on one
    // shared camera and are not undone, so the order of the cases matters: once the version is 408
    // or the link is down, it stays so for the cases below.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        DISPID dispid;
        std::vector<VARIANT> parameters;
        std::string heard;
    };
    const Case cases[] = {
        {"PositionBeforeItsVersion",
         [this] { m_site.specificationVersion = 408; },
         C::SetAbsolutePosition,
         {Long(kUser), Long(1), Long(2), Long(3)},
         Heard(C::SetAbsolutePosition, kRequestId, kNotSupportedBySpecification)},
        {"DigitalSetup", [] {}, C::DigitalSetup, {}, Heard(C::DigitalSetup, kRequestId, E_FAIL)},
        {"NoLink",
         [this] { m_site.owner.onLine = FALSE; },
         C::PerformRemoteFunction,
         {Long(kUser), Short(1)},
         Heard(C::PerformRemoteFunction, kRequestId, E_FAIL)},
        {"Detached",
         [this] { m_camera.Detach(nullptr); },
         C::PerformRemoteFunction,
         {Long(kUser), Short(1)},
         Heard(C::PerformRemoteFunction, kRequestId, E_FAIL)},
    };
    for (const Case& c : cases) {
        m_requester.calls.clear();
        c.arrange();
        // The call itself returns S_OK even for a refused command; the failure reaches the caller
        // through its sink only.
        ASSERT_EQ(Command(c.dispid, c.parameters), S_OK) << c.name;
        // The sent list is not cleared between cases, so this also covers all the cases before.
        EXPECT_TRUE(m_site.owner.sent.empty()) << c.name;
        EXPECT_EQ(m_requester.calls, Calls{c.heard}) << c.name;
        EXPECT_TRUE(m_other.calls.empty()) << c.name;
    }
}

TEST_F(CameraTest, ASwitcherRefusalOfALockKeepsTheCachedHolder)
{
    // 0x04 is user 5, who holds the lock before the requester asks for user 3.
    Receive(0x3, {0x04});
    // The record above was told to the sinks, so both lists are emptied to leave only what the
    // refusal causes.
    m_other.calls.clear();
    m_requester.calls.clear();
    ASSERT_EQ(PutLock(3), S_OK);
    m_site.owner.CompleteSent(static_cast<HRESULT>(kSwitcherErrorBase | 0x10403));
    // The switcher's error code arrives unchanged, together with the holder still in the cache, 5,
    // and not the 3 that was asked for.
    EXPECT_EQ(m_requester.calls,
              Calls{Heard(C::RemoteLockUser, kRequestId, static_cast<HRESULT>(kSwitcherErrorBase | 0x10403), "I4 5")});
    EXPECT_TRUE(m_other.calls.empty());
}

// Unsolicited status records: the bytes used, the byte stored and what the other sink hears.
struct RecordCase {
    const char* name;
    BYTE type;
    Bytes data;
    // The count Receive returns, which can be less than the size of data: the lock record takes
    // one of its two bytes and leaves 0x44 for whatever follows.
    std::size_t used;
    std::function<LONG(const CCamera&)> stored;
    LONG value;
    // Empty when the record must be passed over without a change to any property.
    Calls heard;
};

std::string Changed(DISPID dispid, const std::string& value)
{
    return Heard(dispid, kOtherId, kPropertyChanged, value);
}

class CameraRecordTest : public CameraTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CameraRecordTest, StoresWhatTheRecordReportsAndTellsTheSinks)
{
    const RecordCase& c = GetParam();
    EXPECT_EQ(Receive(c.type, c.data), c.used);
    EXPECT_EQ(c.stored(m_camera), c.value);
    EXPECT_EQ(m_other.calls, c.heard);
}

// Also serves the rows whose record stores nothing: they expect 0, so a record wrongly taken for a
// lock would show.
LONG Lock(const CCamera& c)
{
    return c.GetCachedRemoteLockUser();
}

// A lock byte is the user less one, so 0x02 is user 3 and 0xFF wraps to 0, nobody. A flag whose
// byte is missing uses no bytes, is stored as 255 and is told as true. The passed-over types have
// fixed lengths, 12, 12 and 10, so 13 bytes given to type 0x9 leave one unread. An unknown type
// has no known length and takes all the data there is.
INSTANTIATE_TEST_SUITE_P(
    Records, CameraRecordTest,
    ::testing::Values(RecordCase{"Lock", 0x3, {0x02, 0x44}, 1, Lock, 3, {Changed(C::RemoteLockUser, "I4 3")}},
                      RecordCase{"Unlock", 0x3, {0xFF}, 1, Lock, 0, {Changed(C::RemoteLockUser, "I4 0")}},
                      RecordCase{"AlarmDisplayingVideo",
                                 0x4,
                                 {0x01},
                                 1,
                                 [](const CCamera& c) { return c.GetCachedAlarmDisplayingVideo(); },
                                 1,
                                 {Changed(C::AlarmDisplayingVideo, "BOOL -1")}},
                      RecordCase{"VideoLossDetectionCapableMissing",
                                 0x5,
                                 {},
                                 0,
                                 [](const CCamera& c) { return c.GetCachedVideoLossDetectionCapable(); },
                                 255,
                                 {Changed(C::VideoLossDetectionCapable, "BOOL -1")}},
                      RecordCase{"VideoLossResponseActive",
                                 0x6,
                                 {0x00},
                                 1,
                                 [](const CCamera& c) { return c.GetCachedVideoLossResponseActive(); },
                                 0,
                                 {Changed(C::VideoLossResponseActive, "BOOL 0")}},
                      RecordCase{"VideoPresent",
                                 0x7,
                                 {0x01, 0x33},
                                 1,
                                 [](const CCamera& c) { return c.GetCachedVideoPresent(); },
                                 1,
                                 {Changed(C::VideoPresent, "BOOL -1")}},
                      RecordCase{"PositionDataAvailable",
                                 0xA,
                                 {0x01},
                                 1,
                                 [](const CCamera& c) { return c.GetCachedPositionDataAvailable(); },
                                 1,
                                 {Changed(C::PositionDataAvailable, "BOOL -1")}},
                      RecordCase{"PositionAnswerIsPassedOver", 0x9, Bytes(13, 0x01), 12, Lock, 0, {}},
                      RecordCase{"PositionUpdateIsPassedOver", 0xC, Bytes(12, 0x01), 12, Lock, 0, {}},
                      RecordCase{"DeviceInfoIsPassedOver", 0xD, Bytes(11, 0x01), 10, Lock, 0, {}},
                      RecordCase{"UnknownTypeEndsTheMessage", 0x8, {0x03, 0x02}, 2, Lock, 0, {}},
                      RecordCase{"AnotherUnknownType", 0xB, {0x01}, 1, Lock, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ReSendsItsStateToOneSinkInOrder)
{
    // Two of the six properties are moved off their starting values, so the re-sent list shows the
    // cache and not only defaults.
    Receive(0x3, {0x02});
    Receive(0x7, {0x01});
    m_other.calls.clear();
    RecordingSink asking;
    m_camera.SendAllHardwarePropertyChangeNotifications(&asking, 4);
    // A re-sent value carries S_OK and the id given with the request, here 4, which tells it apart
    // from a change, sent with kPropertyChanged.
    const auto resent = [](DISPID dispid, const std::string& value) { return Heard(dispid, 4, S_OK, value); };
    EXPECT_EQ(asking.calls,
              (Calls{resent(C::VideoLossDetectionCapable, "BOOL 0"), resent(C::VideoLossResponseActive, "BOOL 0"),
                     resent(C::VideoPresent, "BOOL -1"), resent(C::RemoteLockUser, "I4 3"),
                     resent(C::AlarmDisplayingVideo, "BOOL 0"), resent(C::PositionDataAvailable, "BOOL 0")}));
    EXPECT_TRUE(m_other.calls.empty());
}

TEST_F(CameraTest, TheLiveStateResetClearsTheLockUnlessStateIsRetainedAndTellsNobody)
{
    for (const BOOL retaining : {FALSE, TRUE}) {
        m_document.retaining = retaining;
        // The first pass ends with the lock at 0, so both records have to come in again before the
        // second pass can show the lock being kept.
        Receive(0x3, {0x02});
        Receive(0x7, {0x01});
        m_other.calls.clear();
        // The reset happens as part of holding: the lock goes to 0 unless the document retains
        // state, while the video flag stays at 1 either way.
        m_camera.HoldNotifications();
        EXPECT_EQ(m_camera.GetCachedRemoteLockUser(), retaining ? 3 : 0);
        EXPECT_EQ(m_camera.GetCachedVideoPresent(), 1);
        Receive(0x6, {0x01});
        EXPECT_EQ(m_camera.GetCachedVideoLossResponseActive(), 1) << "held, the cache still follows";
        EXPECT_TRUE(m_other.calls.empty());
        // Without the release, the camera would enter the second pass still held.
        m_camera.ReleaseNotifications();
    }
    EXPECT_EQ(m_camera.GetObjectType(), ObjectTypeCode::HardwareCamera);
}

}  // namespace

}  // namespace corvane::corvhw
