// A camera's queries and position updates: the messages they send, the version gates and
// failures that answer at once, the answers reaching every queued requester, the watchdog
// that ends a wait nobody answers, the subscriptions to the position updates and the
// subscribers dropped when their process is gone.
#include "corvhw/core/server/tests/ServerFixture.h"
#include "corvhw/tables/Camera.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/CameraDispids.h"
#include "shared/StatusCodes.h"

#include "platform/ole/OleErrors.h"
#include "platform/ole/RpcErrors.h"

#include <optional>

namespace corvane::corvhw {

namespace {

using namespace device_test;
namespace C = CameraDispid;
using Calls = std::vector<std::string>;

// The id the one-argument Ask passes; it differs from the ids 1, 2 and 3 that the tests pass
// themselves, so an answer given under the wrong id shows in the compared text.
constexpr LONG kRequestId = 7;
constexpr LONG kOtherId = 2;
// Short enough that the tests wait for the watchdog's passes without sleeping on it.
constexpr DWORD kTestPeriodMs = 5;

// What a query's requester hears: (id, status, values).
std::string Answer(DISPID dispid, LONG id, HRESULT status, const std::vector<LONG>& values)
{
    // Calls are compared as text, so this has to spell an expected call just as RecordingSink
    // records it: id 7 with the values 1 and 2 ends in ", I4 1, I4 2)".
    std::string text = Hex(static_cast<std::uint32_t>(dispid)) + "(I4 " + std::to_string(id) + ", ERROR " +
                       Hex(static_cast<std::uint32_t>(status));
    for (const LONG value : values)
        text += ", I4 " + std::to_string(value);
    return text + ")";
}

// The five zeros are what a requester hears beside a refusal, a failure or a timeout; only a real
// answer brings values of its own.
std::string Info(LONG id, HRESULT status, const std::vector<LONG>& values = {0, 0, 0, 0, 0})
{
    return Answer(C::GetDeviceInfo, id, status, values);
}

std::string Position(LONG id, HRESULT status, const std::vector<LONG>& values = {0, 0, 0})
{
    return Answer(C::GetAbsolutePosition, id, status, values);
}

// Pan 0x102, tilt -2, lens 3: a position answer or update after the camera number.
const Bytes kPositionRecord = {0, 0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 3};
// Each value takes four bytes, high byte first, and is signed: FF FF FF FE reads as -2.
const std::vector<LONG> kPosition = {0x102, -2, 3};

// Ask leaves a request in the owner's sent list, Accept ends it with a status, and Receive hands
// the camera a record as if the switcher had sent it unasked. What comes of it is read from the
// calls of the two sinks, while the server's lock count shows whether a watchdog is running.
class CameraQueriesTest : public ServerFixture {
protected:
    // The test holds the server, so that the watchdogs' locks never end it.
    CameraQueriesTest()
    {
        CCorvHWApp::LockServer();
        Camera().SetReplyPeriod(kTestPeriodMs);
    }
    ~CameraQueriesTest() override
    {
        // The order matters. A begin dropped uncompleted still changes the camera's count, so the
        // requests go while the camera exists. The camera goes next, while the sinks it may still
        // have to answer are alive, since they are declared after it and would be destroyed first.
        // Its watchdogs give back their locks before the test gives up its own.
        m_site.owner.DisposeAll();
        m_camera.reset();
        CCorvHWApp::UnlockServer();
    }

    CCamera& Camera() { return *m_camera; }
    HRESULT Ask(DISPID dispid) { return Ask(dispid, m_requester, kRequestId); }
    // The sink and the id are the last two arguments of each member; before holds what precedes
    // them, such as the mode of a begin. The value returned is only that of the call: a refused
    // query also returns S_OK, and its failure is heard by the sink.
    HRESULT Ask(DISPID dispid, RecordingSink& sink, LONG id, std::vector<VARIANT> before = {})
    {
        before.push_back(Dispatch(&sink));
        before.push_back(Long(id));
        return Method(Camera(), dispid, std::move(before));
    }
    HRESULT Begin(RecordingSink& sink, LONG id, LONG mode = 1)
    {
        return Ask(C::BeginRepetitivePositionUpdates, sink, id, {Long(mode)});
    }
    HRESULT End(RecordingSink& sink, LONG id) { return Ask(C::EndRepetitivePositionUpdates, sink, id); }
    // The null sink says that the record belongs to no request, so only queued requesters or
    // subscribers can hear it. The result is the number of bytes the camera used.
    std::size_t Receive(BYTE type, const Bytes& data) { return Camera().OnEntryMessage(type, data, nullptr, 0); }
    // The oldest command sent, taken off as the switcher took it.
    Bytes Accept(HRESULT status = S_OK)
    {
        // The bytes are fetched first because CompleteSent takes the request out of the sent list.
        Bytes message = SentMessage(m_site.owner);
        m_site.owner.CompleteSent(status);
        return message;
    }

    CFakeDocument m_document;
    CFakeDeviceSite m_site;
    SDeviceNumbers m_numbers{SmallLimits()};
    // Optional, so that a test can destroy the camera and build another in its place. Camera 5
    // appears in messages as 00 04, its number less one.
    std::optional<CCamera> m_camera{std::in_place, &m_document, &m_document, 5, m_site, m_numbers};
    RecordingSink m_requester;
    RecordingSink m_other;
};

TEST_F(CameraQueriesTest, EachMemberSendsItsMessage)
{
    struct Case {
        const char* name;
        std::function<HRESULT()> issue;
        Bytes message;
    };
    // Only the low byte of the mode is sent: 0x1234 goes out as 0x34. An end carries 0 in both of
    // its last bytes.
    const Case cases[] = {
        {"GetDeviceInfo", [this] { return Ask(C::GetDeviceInfo); }, {0x3D, 0x00, 0x04}},
        {"GetAbsolutePosition", [this] { return Ask(C::GetAbsolutePosition); }, {0x39, 0x00, 0x04}},
        {"Begin", [this] { return Begin(m_other, kOtherId, 0x1234); }, {0x3B, 0x00, 0x04, 1, 0x34}},
        {"End", [this] { return End(m_other, kOtherId); }, {0x3B, 0x00, 0x04, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.issue(), S_OK) << c.name;
        ASSERT_EQ(m_site.owner.sent.size(), 1u) << c.name;
        // Accepting each message before the next case also matters for the end, which sends
        // nothing while a begin is in flight.
        EXPECT_EQ(Accept(), c.message) << c.name;
    }
}

TEST_F(CameraQueriesTest, RefusalsAndFailuresAnswerAtOnceAndQueueNothing)
{
    const HRESULT refused = static_cast<HRESULT>(kSwitcherErrorBase | 0x10001);
    struct Case {
        const char* name;
        WORD version;
        BOOL onLine;
        // Empty where the camera answers by itself: the sent list must then stay empty. Otherwise
        // the request goes out and is completed with this result, which the requester hears
        // unchanged.
        std::optional<HRESULT> switcher;  // the switcher's result, when the request goes out
        DISPID dispid;
        std::string heard;
    };
    const Case cases[] = {
        {"DeviceInfoBeforeItsVersion", 592, TRUE, {}, C::GetDeviceInfo, Info(kRequestId, kNotSupportedBySpecification)},
        {"PositionBeforeItsVersion",
         564,
         TRUE,
         {},
         C::GetAbsolutePosition,
         Position(kRequestId, kNotSupportedBySpecification)},
        {"DeviceInfoNoLink", 640, FALSE, {}, C::GetDeviceInfo, Info(kRequestId, E_FAIL)},
        {"PositionRefused", 640, TRUE, refused, C::GetAbsolutePosition, Position(kRequestId, refused)},
        {"DeviceInfoRefused", 640, TRUE, E_FAIL, C::GetDeviceInfo, Info(kRequestId, E_FAIL)},
    };
    const LONG locks = CCorvHWApp::GetLockCount();
    for (const Case& c : cases) {
        m_requester.calls.clear();
        m_site.specificationVersion = c.version;
        m_site.owner.onLine = c.onLine;
        ASSERT_EQ(Ask(c.dispid), S_OK) << c.name;
        ASSERT_EQ(m_site.owner.sent.size(), c.switcher ? 1u : 0u) << c.name;
        if (c.switcher)
            Accept(*c.switcher);
        EXPECT_EQ(m_requester.calls, Calls{c.heard}) << c.name;
        EXPECT_EQ(CCorvHWApp::GetLockCount(), locks) << c.name << ": no watchdog";
    }
    m_requester.calls.clear();
    // One record for each of the two queries: a requester left in either queue by a refusal would
    // hear its answer now.
    Receive(0xD, {0, 0, 0, 1, 0, 2, 0, 3, 4, 5});
    Receive(0x9, kPositionRecord);
    EXPECT_TRUE(m_requester.calls.empty()) << "nobody was queued";
}

TEST_F(CameraQueriesTest, AnAnswerReachesEveryQueuedRequesterInOrderThenTheRecordsOwn)
{
    // A running watchdog holds one server lock, so the count taken here, which includes the
    // fixture's own lock, tells later whether one was started or has ended.
    const LONG locks = CCorvHWApp::GetLockCount();
    ASSERT_EQ(Ask(C::GetAbsolutePosition, m_requester, 1), S_OK);
    ASSERT_EQ(Ask(C::GetAbsolutePosition, m_other, 2), S_OK);
    // A bare S_OK only says that the switcher took the query. The requester is queued at this
    // point, and the values come in a later record.
    Accept();
    Accept();
    EXPECT_TRUE(m_requester.calls.empty()) << "the requesters wait for the answer";
    EXPECT_EQ(CCorvHWApp::GetLockCount(), locks + 1) << "one watchdog for the queue";
    RecordingSink own;
    // This sink asked nothing and is handed over with the record itself, so it is served besides
    // the two queued requesters.
    EXPECT_EQ(Camera().OnEntryMessage(0x9, kPositionRecord, &own, 3), kPositionRecord.size());
    EXPECT_EQ(m_requester.calls, Calls{Position(1, S_OK, kPosition)});
    EXPECT_EQ(m_other.calls, Calls{Position(2, S_OK, kPosition)});
    EXPECT_EQ(own.calls, Calls{Position(3, S_OK, kPosition)});
    EXPECT_EQ(CCorvHWApp::GetLockCount(), locks) << "the answer ended the watchdog";
    Receive(0x9, kPositionRecord);
    EXPECT_EQ(m_requester.calls.size(), 1u) << "an answer reaches a requester once";
}

TEST_F(CameraQueriesTest, AnswerRecordsAreReadWithTheirMissingValues)
{
    struct Case {
        const char* name;
        BYTE type;
        Bytes data;
        std::size_t used;
        std::string heard;
    };
    // Device info is one value of four bytes, two of two and two of one, 10 in all, so 0x99 stays
    // unread; FF FE is unsigned, 65534. When data ends early, missing values read as all ones:
    // 65535 and 255 here, -1 in a signed position. Bytes too few for a value still count as used:
    // of the 5 in DeviceInfoCut, the last cannot fill a two-byte value, and PositionCut uses its 2
    // spare bytes the same way, 6 in all.
    const Case cases[] = {
        {"DeviceInfo",
         0xD,
         {0, 0, 1, 2, 0xFF, 0xFE, 0, 3, 4, 5, 0x99},
         10,
         Info(kOtherId, S_OK, {0x102, 65534, 3, 4, 5})},
        {"DeviceInfoCut", 0xD, {0x80, 0, 0, 0, 1}, 5, Info(kOtherId, S_OK, {LONG(0x80000000), 65535, 65535, 255, 255})},
        {"PositionCut", 0x9, {0, 0, 0, 1, 0, 0}, 6, Position(kOtherId, S_OK, {1, -1, -1})},
    };
    for (const Case& c : cases) {
        m_other.calls.clear();
        EXPECT_EQ(Camera().OnEntryMessage(c.type, c.data, &m_other, kOtherId), c.used) << c.name;
        EXPECT_EQ(m_other.calls, Calls{c.heard}) << c.name;
    }
}

TEST_F(CameraQueriesTest, AStatusMessageThatAnswersTheQueryQueuesNothing)
{
    const LONG locks = CCorvHWApp::GetLockCount();
    ASSERT_EQ(Ask(C::GetAbsolutePosition), S_OK);
    // Here the record comes as the reply to the request, with the requester's own sink and id, so
    // the requester is served directly. Queueing it as well would start a watchdog and let the
    // next record answer it twice.
    AnswerWithMessage(m_site.owner,
                      [&](IDispatch* sink, LONG id) { Camera().OnEntryMessage(0x9, kPositionRecord, sink, id); });
    EXPECT_EQ(m_requester.calls, Calls{Position(kRequestId, S_OK, kPosition)});
    EXPECT_EQ(CCorvHWApp::GetLockCount(), locks);
    Receive(0x9, kPositionRecord);
    EXPECT_EQ(m_requester.calls.size(), 1u);
}

TEST_F(CameraQueriesTest, ARequesterWithoutASinkIsNotQueued)
{
    const LONG locks = CCorvHWApp::GetLockCount();
    // The query is still sent, as Accept needs a request to complete, but with a null sink there
    // is nobody to queue.
    ASSERT_EQ(Method(Camera(), C::GetDeviceInfo, {Dispatch(nullptr), Long(kRequestId)}), S_OK);
    Accept();
    EXPECT_EQ(CCorvHWApp::GetLockCount(), locks) << "no watchdog waits for nobody";
}

TEST_F(CameraQueriesTest, AStatusMessageWithoutTheAnswerLeavesTheRequesterWaitingForIt)
{
    ASSERT_EQ(Ask(C::GetDeviceInfo), S_OK);
    // A reply alone does not settle the query: record type 0x3 is not its answer, so the requester
    // has to be queued as after a bare S_OK.
    AnswerWithMessage(m_site.owner, [&](IDispatch* sink, LONG id) {
        Camera().OnEntryMessage(0x3, Bytes{0x00, 0x01}, sink, id);
    });
    // Drops whatever the first record made the sink hear, so that only the answer is compared.
    m_requester.calls.clear();
    Receive(0xD, {0, 0, 0, 1, 0, 2, 0, 3, 4, 5});
    EXPECT_EQ(m_requester.calls, Calls{Info(kRequestId, S_OK, {1, 2, 3, 4, 5})});
}

TEST_F(CameraQueriesTest, TheWatchdogExpiresUnansweredRequestersOneAtATimeAndEnds)
{
    const LONG locks = CCorvHWApp::GetLockCount();
    ASSERT_EQ(Ask(C::GetDeviceInfo, m_requester, 1), S_OK);
    ASSERT_EQ(Ask(C::GetDeviceInfo, m_other, 2), S_OK);
    Accept();
    Accept();
    // The second requester is awaited because the queue expires from its front: once it has heard,
    // the first must have heard too.
    ASSERT_TRUE(ServeUntil([&] { return !m_other.calls.empty(); }));
    EXPECT_EQ(m_requester.calls, Calls{Info(1, kCameraQueryTimedOut)});
    EXPECT_EQ(m_other.calls, Calls{Info(2, kCameraQueryTimedOut)});
    // The lock is awaited separately, since the watchdog may still be running when the last
    // requester hears its timeout.
    ASSERT_TRUE(ServeUntil([&] { return CCorvHWApp::GetLockCount() == locks; })) << "the empty queue ends it";

    ASSERT_EQ(Ask(C::GetDeviceInfo, m_requester, 3), S_OK);
    Accept();
    // The calls were not cleared, so the timeout of request 1 is still the first and this one
    // makes two.
    ASSERT_TRUE(ServeUntil([&] { return m_requester.calls.size() == 2; })) << "a new watchdog for the next query";
    EXPECT_EQ(m_requester.calls.back(), Info(3, kCameraQueryTimedOut));
}

TEST_F(CameraQueriesTest, QueuedRequestersHearAFailureWhenTheCameraGoes)
{
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"Detached", [this] { Camera().Detach(nullptr); }},
        {"Destroyed", [this] { m_camera.reset(); }},
    };
    const LONG locks = CCorvHWApp::GetLockCount();
    for (const Case& c : cases) {
        // Each case ends its camera for good, so the next starts with a new one, whose reply
        // period has to be set again.
        m_camera.emplace(&m_document, &m_document, 5, m_site, m_numbers);
        Camera().SetReplyPeriod(kTestPeriodMs);
        m_requester.calls.clear();
        m_other.calls.clear();
        ASSERT_EQ(Ask(C::GetDeviceInfo, m_requester, 1), S_OK);
        // One requester waits on each kind of query, so the end of the camera has to answer both,
        // each under its own member and with zeros for values.
        ASSERT_EQ(Ask(C::GetAbsolutePosition, m_other, 2), S_OK);
        Accept();
        Accept();
        c.end();
        EXPECT_EQ(m_requester.calls, Calls{Info(1, E_FAIL)}) << c.name;
        EXPECT_EQ(m_other.calls, Calls{Position(2, E_FAIL)}) << c.name;
        EXPECT_EQ(CCorvHWApp::GetLockCount(), locks) << c.name << ": the watchdogs stopped";
    }
}

// The subscriptions: what the requester hears under which member.
std::string Subscribed(DISPID dispid, LONG id, HRESULT status)
{
    // A begin or an end is confirmed with the id and status alone. The updates themselves are
    // heard under GetAbsolutePosition, which is why the tests expect them as Position.
    return Heard(dispid, id, status);
}

TEST_F(CameraQueriesTest, SubscribersHearEveryUpdateUntilTheyEndTheirSubscription)
{
    ASSERT_EQ(Begin(m_requester, 1), S_OK);
    Accept();
    ASSERT_EQ(Begin(m_other, 2), S_OK);
    Accept();
    // Same sink and id again: the requester hears S_FALSE and gains no second subscription, as the
    // single call per update and the single end below show.
    ASSERT_EQ(Begin(m_requester, 1), S_OK);
    EXPECT_EQ(Accept(), (Bytes{0x3B, 0x00, 0x04, 1, 1})) << "a second begin is sent again";
    EXPECT_EQ(m_requester.calls, (Calls{Subscribed(C::BeginRepetitivePositionUpdates, 1, S_OK),
                                        Subscribed(C::BeginRepetitivePositionUpdates, 1, S_FALSE)}));
    m_requester.calls.clear();
    m_other.calls.clear();

    // Type 0xC is an update and goes to the subscribers, while type 0x9, with the same data,
    // answers queued queries.
    EXPECT_EQ(Receive(0xC, kPositionRecord), kPositionRecord.size());
    EXPECT_EQ(m_requester.calls, Calls{Position(1, S_OK, kPosition)});
    EXPECT_EQ(m_other.calls, Calls{Position(2, S_OK, kPosition)});

    ASSERT_EQ(End(m_requester, 1), S_OK);
    EXPECT_TRUE(m_site.owner.sent.empty()) << "another subscriber remains";
    EXPECT_EQ(m_requester.calls.back(), Subscribed(C::EndRepetitivePositionUpdates, 1, S_OK));
    ASSERT_EQ(End(m_requester, 1), S_OK);
    EXPECT_EQ(m_requester.calls.back(), Subscribed(C::EndRepetitivePositionUpdates, 1, S_FALSE));
    // Nobody else is subscribed now, so this end goes to the switcher, and its requester hears
    // S_OK once that is accepted.
    ASSERT_EQ(End(m_other, 2), S_OK);
    EXPECT_EQ(Accept(), (Bytes{0x3B, 0x00, 0x04, 0, 0})) << "the last subscriber stops the updates";
    EXPECT_EQ(m_other.calls.back(), Subscribed(C::EndRepetitivePositionUpdates, 2, S_OK));

    m_requester.calls.clear();
    m_other.calls.clear();
    Receive(0xC, kPositionRecord);
    EXPECT_TRUE(m_requester.calls.empty());
    EXPECT_TRUE(m_other.calls.empty());
}

TEST_F(CameraQueriesTest, ABeginInFlightKeepsTheUpdatesGoingUntilItEnds)
{
    struct Case {
        const char* name;
        std::function<void()> endBegin;
        Bytes sentByEnd;  // what the end then sends
    };
    // A begin counts as in flight until its request is gone, whether completed or not. If a
    // dropped request stayed counted, no later end could stop the updates.
    const Case cases[] = {
        {"Refused", [this] { Accept(static_cast<HRESULT>(kSwitcherErrorBase | 1)); }, {0x3B, 0x00, 0x04, 0, 0}},
        {"DroppedUncompleted", [this] { m_site.owner.DisposeAll(); }, {0x3B, 0x00, 0x04, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Begin(m_requester, 1), S_OK) << c.name;
        // This sink never subscribed, hence S_FALSE. With no subscribers the end would still be
        // sent, but stopping now could cut off the requester whose begin is on its way, so the one
        // message in the list is that begin.
        ASSERT_EQ(End(m_other, 2), S_OK) << c.name;
        ASSERT_EQ(m_site.owner.sent.size(), 1u) << c.name << ": the end waits for the begin in flight";
        EXPECT_EQ(m_other.calls.back(), Subscribed(C::EndRepetitivePositionUpdates, 2, S_FALSE)) << c.name;
        c.endBegin();
        ASSERT_EQ(End(m_other, 2), S_OK) << c.name;
        ASSERT_EQ(m_site.owner.sent.size(), 1u) << c.name;
        EXPECT_EQ(Accept(), c.sentByEnd) << c.name;
    }
}

TEST_F(CameraQueriesTest, SubscriptionsBeforeTheirVersionOrWithoutALinkAreRefusedAndCountNothing)
{
    struct Case {
        const char* name;
        WORD version;
        BOOL onLine;
        HRESULT heard;
    };
    const Case cases[] = {
        {"BeforeItsVersion", 576, TRUE, kNotSupportedBySpecification},
        {"NoLink", 640, FALSE, E_FAIL},
    };
    for (const Case& c : cases) {
        m_requester.calls.clear();
        m_site.specificationVersion = c.version;
        m_site.owner.onLine = c.onLine;
        ASSERT_EQ(Begin(m_requester, 1), S_OK) << c.name;
        // The end meets the same refusal and must send nothing either.
        ASSERT_EQ(End(m_other, 2), S_OK) << c.name;
        EXPECT_TRUE(m_site.owner.sent.empty()) << c.name;
        EXPECT_EQ(m_requester.calls, Calls{Subscribed(C::BeginRepetitivePositionUpdates, 1, c.heard)}) << c.name;
        // With version and link restored, only a begin wrongly counted in flight could hold back
        // the next end.
        m_site.specificationVersion = 640;
        m_site.owner.onLine = TRUE;
        ASSERT_EQ(End(m_other, 2), S_OK) << c.name;
        EXPECT_EQ(m_site.owner.sent.size(), 1u) << c.name << ": no begin was counted in flight";
        Accept();
    }
}

TEST_F(CameraQueriesTest, ASubscriberWhoseProcessIsGoneIsDropped)
{
    for (const HRESULT gone : {CO_E_OBJNOTCONNECTED, RPC_E_DISCONNECTED}) {
        SCOPED_TRACE(Hex(static_cast<std::uint32_t>(gone)));
        RecordingSink dead;
        ASSERT_EQ(Begin(dead, 1), S_OK);
        Accept();
        ASSERT_EQ(Begin(m_other, 2), S_OK);
        Accept();
        dead.calls.clear();
        m_other.calls.clear();
        // Set only after the begin was confirmed, so that the subscription stands and the first
        // update is the call that meets the error.
        dead.answer = gone;
        // The first update reaches both sinks and drops the dead one without skipping the
        // subscriber after it; the second reaches only the live one.
        Receive(0xC, kPositionRecord);
        Receive(0xC, kPositionRecord);
        EXPECT_EQ(dead.calls, Calls{Position(1, S_OK, kPosition)});
        EXPECT_EQ(m_other.calls, (Calls{Position(2, S_OK, kPosition), Position(2, S_OK, kPosition)}));
        // The dead sink never ended its subscription. Were it still counted, this end would be
        // answered without a message to the switcher.
        ASSERT_EQ(End(m_other, 2), S_OK);
        EXPECT_EQ(Accept(), (Bytes{0x3B, 0x00, 0x04, 0, 0})) << "nobody is left subscribed";
    }
}

}  // namespace

}  // namespace corvane::corvhw
