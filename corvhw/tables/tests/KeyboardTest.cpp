// A keyboard's commands against the simulated switcher, whenever its status report comes
// (in the reply, before or after it): the one answer its requester hears and what the
// other sinks hear; its status records; the replay of its state.
#include "corvhw/tables/Keyboard.h"
#include "corvhw/tables/tests/SimulatedDocumentFixture.h"

#include "shared/KeyboardDispids.h"
#include "shared/RowDispids.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace simulated_document;
using object_test::Call;
using object_test::Dispatch;
using object_test::Long;
using object_test::RecordingSink;
using Calls = std::vector<std::string>;
using switchersim::StatusTiming;

namespace K = KeyboardDispid;

// The two ids differ so that a recorded call shows whom it was meant for: "I4 5" answers the
// requester, "I4 8" tells the advised sink.
constexpr LONG kId = 5;
constexpr LONG kOtherId = 8;

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest()
    {
        // The other sink is advised on keyboard 3, the one the helpers below address. Clearing its
        // calls drops whatever the advise itself made it record, so each test starts from an empty
        // list.
        Advise(other, kOtherId);
        other.calls.clear();
    }

    // ASSERT_EQ needs a function that returns void and leaves only that function. After a failed
    // advise the constructor therefore still goes on to its next statement.
    void Advise(RecordingSink& sink, LONG id)
    {
        VARIANT result;
        ASSERT_EQ(
            Call(document.Keyboard(3), ObjectDispid::Advise, DISPATCH_METHOD, {Dispatch(&sink), Long(id)}, result),
            S_OK);
    }
    // The arguments are sink, id and value, in that order. A null sink stands for the requester
    // here, so a put without a sink cannot be made through this helper.
    HRESULT Put(DISPID dispid, LONG value, IDispatch* sink = nullptr)
    {
        VARIANT result;
        return Call(document.Keyboard(3), dispid, DISPATCH_PROPERTYPUT,
                    {Dispatch(sink == nullptr ? &requester : sink), Long(kId), Long(value)}, result);
    }
    // Unlike Put, this passes a null sink on as it is, which lets a test send a command that
    // nobody wants answered.
    HRESULT Method(DISPID dispid, IDispatch* sink)
    {
        VARIANT result;
        return Call(document.Keyboard(3), dispid, DISPATCH_METHOD, {Dispatch(sink), Long(kId)}, result);
    }

    // The sinks outlive the document, whose objects hold them.
    RecordingSink requester;
    RecordingSink other;
    CSwitcherDocument document{SmallSwitcher()};
};

struct TimingCase {
    const char* name;
    StatusTiming timing;
    Calls requester;
};

class KeyboardTimingTest : public KeyboardTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(KeyboardTimingTest, APutAnswersItsRequesterOnceAndTellsTheOthersOfTheChange)
{
    // The timing must be set before the put, because it decides where the simulated switcher
    // places the status record relative to its reply.
    document.tables.Faults().commandStatus = GetParam().timing;
    ASSERT_EQ(Put(K::User, 16), S_OK);
    document.Run();
    // Keyboard and user travel counted from zero: keyboard 3 is 0x02 and user 16 is 0x0F.
    EXPECT_EQ(document.sent, (std::vector<Bytes>{{0x61, 0x02, 0x0F}}));
    EXPECT_EQ(requester.calls, GetParam().requester);
    // The change has status 0x20000000, while the requester's answer has 0x0. The others hear the
    // same single change under all three timings.
    EXPECT_EQ(other.calls, Calls{"0x1968221(I4 8, ERROR 0x20000000, I4 16)"});
    // The new value holds in the end even when the requester was answered with the old one, as in
    // the after_reply case.
    EXPECT_EQ(document.Keyboard(3).GetUserValue(), 16);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, KeyboardTimingTest,
    ::testing::Values(TimingCase{"in_reply", StatusTiming::InReply, {"0x1968221(I4 5, ERROR 0x0, I4 16)"}},
                      TimingCase{"before_reply", StatusTiming::BeforeReply, {"0x1968221(I4 5, ERROR 0x0, I4 16)"}},
                      // The reply comes first: the value is still the old one.
                      TimingCase{"after_reply", StatusTiming::AfterReply, {"0x1968221(I4 5, ERROR 0x0, I4 0)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, APutOfTheValueThatHoldsTellsTheOthersAgain)
{
    // The order of the timings matters. The first put stores 10 before its answer is given, so the
    // second requester also hears 10 although its status record comes after the reply. With
    // AfterReply first, the first answer would still carry 0.
    for (const StatusTiming timing : {StatusTiming::InReply, StatusTiming::AfterReply}) {
        document.tables.Faults().commandStatus = timing;
        ASSERT_EQ(Put(K::Monitor, 10), S_OK);
        document.Run();
    }
    EXPECT_EQ(requester.calls, (Calls{"0x1968222(I4 5, ERROR 0x0, I4 10)", "0x1968222(I4 5, ERROR 0x0, I4 10)"}));
    EXPECT_EQ(other.calls,
              (Calls{"0x1968222(I4 8, ERROR 0x20000000, I4 10)", "0x1968222(I4 8, ERROR 0x20000000, I4 10)"}));
}

TEST_F(KeyboardTest, AReplyThatReportsOnlyAUserErrorStillEndsThePut)
{
    // An error record for keyboard 3 replaces the usual reply: 0x60, the keyboard as 0x02, then
    // 0x01, which the other sink hears as the value of 0x1000231. It holds no user record.
    document.reply = [](std::span<const std::uint8_t>) { return Bytes{0x60, 0x02, 0x01, 0x00, 0x05, 0x07, 0x00}; };
    ASSERT_EQ(Put(K::User, 16), S_OK);
    document.Run();
    // The answer carries the cached user, still 0, because a put does not store the 16 itself;
    // only a user record from the switcher would.
    EXPECT_EQ(requester.calls, Calls{"0x1968221(I4 5, ERROR 0x0, I4 0)"});
    EXPECT_EQ(other.calls, Calls{"0x1000231(I4 8, ERROR 0x20000000, I2 1)"});
}

TEST_F(KeyboardTest, ARefusedOrUnsentCommandReachesItsRequesterAlone)
{
    // User 17 goes out as 0x10 and the switcher refuses it. The put itself still returns S_OK; the
    // refusal reaches the requester through its sink, with the unchanged value 0.
    ASSERT_EQ(Put(K::User, 17), S_OK);
    document.Run();
    // From here on nothing can be sent, so the next two requests end with 0x80004005 and leave no
    // bytes in the sent list. The method's answer has no value argument, unlike the put's.
    document.onLine = FALSE;
    ASSERT_EQ(Put(K::Monitor, 2), S_OK);
    ASSERT_EQ(Method(K::Acknowledge, &requester), S_OK);
    document.Run();
    EXPECT_EQ(document.sent, (std::vector<Bytes>{{0x61, 0x02, 0x10}}));
    EXPECT_EQ(requester.calls, (Calls{"0x1968221(I4 5, ERROR 0xa0010001, I4 0)",
                                      "0x1968222(I4 5, ERROR 0x80004005, I4 0)", "0x1968242(I4 5, ERROR 0x80004005)"}));
    EXPECT_TRUE(other.calls.empty());
    // Requests that failed must be ended as well, or the count of pending ones would not return to
    // zero.
    EXPECT_EQ(document.pending, 0);
}

TEST_F(KeyboardTest, MethodsSendTheirCodeAndAnswerOnlyASink)
{
    // A null sink is accepted: the command 0x65 is sent all the same, and only the acknowledge
    // that follows leaves a call with the requester.
    ASSERT_EQ(Method(K::SoundBeep, nullptr), S_OK);
    ASSERT_EQ(Method(K::Acknowledge, &requester), S_OK);
    document.Run();
    EXPECT_EQ(document.sent, (std::vector<Bytes>{{0x65, 0x02}, {0x66, 0x02}}));
    EXPECT_EQ(requester.calls, Calls{"0x1968242(I4 5, ERROR 0x0)"});
    EXPECT_TRUE(other.calls.empty());
}

TEST_F(KeyboardTest, ReadOnlyFlagsRefuseAPut)
{
    for (const DISPID dispid : {K::PerformingRemoteFunction, K::BeepingAcknowledge}) {
        // Invoke is called directly with the value alone, without sink and id. A property put has
        // to name its value argument DISPID_PROPERTYPUT.
        VARIANT arg = Long(1);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&arg, &named, 1, 1};
        EXPECT_NE(document.Keyboard(3).GetIDispatch(FALSE)->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params,
                                                                   nullptr, nullptr, nullptr),
                  S_OK);
    }
}

struct RecordCase {
    const char* name;
    Bytes records;  // status records of keyboard 3, unsolicited
    Calls heard;    // by the advised sink
};

class KeyboardRecordTest : public KeyboardTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(KeyboardRecordTest, RecordsUseTheirBytesAndTellTheSinks)
{
    other.calls.clear();
    document.Route(GetParam().records, nullptr, 0);
    EXPECT_EQ(other.calls, GetParam().heard);
}

// Numbers arrive counted from zero, so user byte 0x03 is heard as 4. Beeping sent as 1, 1, 0 gives
// two calls, since the repeat is silent. The reported value takes four bytes, high byte first: 00
// 00 01 02 is 258. The monitor record behind it is heard only if exactly those four were used.
// With three bytes the value is -1.
INSTANTIATE_TEST_SUITE_P(
    Records, KeyboardRecordTest,
    ::testing::Values(
        RecordCase{"remote_function_every_time",
                   {0x63, 0x02, 0x01, 0x63, 0x02, 0x01},
                   {"0x1968233(I4 8, ERROR 0x20000000, BOOL -1)", "0x1968233(I4 8, ERROR 0x20000000, BOOL -1)"}},
        RecordCase{"beeping_only_when_changed",
                   {0x64, 0x02, 0x01, 0x64, 0x02, 0x01, 0x64, 0x02, 0x00},
                   {"0x1968234(I4 8, ERROR 0x20000000, BOOL -1)", "0x1968234(I4 8, ERROR 0x20000000, BOOL 0)"}},
        RecordCase{"user_every_time",
                   {0x61, 0x02, 0x03, 0x61, 0x02, 0x03},
                   {"0x1968221(I4 8, ERROR 0x20000000, I4 4)", "0x1968221(I4 8, ERROR 0x20000000, I4 4)"}},
        RecordCase{"monitor_every_time",
                   {0x62, 0x02, 0x04, 0x62, 0x02, 0x04},
                   {"0x1968222(I4 8, ERROR 0x20000000, I4 5)", "0x1968222(I4 8, ERROR 0x20000000, I4 5)"}},
        RecordCase{"reported_value",
                   {0x67, 0x02, 0x00, 0x00, 0x01, 0x02, 0x62, 0x02, 0x00},
                   {"0x1968281(I4 8, I4 258)", "0x1968222(I4 8, ERROR 0x20000000, I4 1)"}},
        // The short value uses up the record.
        RecordCase{"reported_value_cut_short", {0x67, 0x02, 0x00, 0x00, 0x01}, {"0x1968281(I4 8, I4 -1)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, ReplayTellsOneSinkTheWholeState)
{
    document.Route(Bytes{0x61, 0x02, 0x03, 0x62, 0x02, 0x04, 0x63, 0x02, 0x01}, nullptr, 0);
    // Routing the records has already told the other sink of each change. Clearing here makes the
    // last check speak of the replay alone.
    other.calls.clear();
    document.Keyboard(3).SendAllHardwarePropertyChangeNotifications(&requester, kId);
    // A replay uses the asking sink's id and status 0x0, not the change status. It also includes
    // what no record has reported, such as beeping, with its initial value.
    EXPECT_EQ(requester.calls, (Calls{"0x1000231(I4 5, ERROR 0x0, I2 0)", "0x1968221(I4 5, ERROR 0x0, I4 4)",
                                      "0x1968222(I4 5, ERROR 0x0, I4 5)", "0x1968233(I4 5, ERROR 0x0, BOOL -1)",
                                      "0x1968234(I4 5, ERROR 0x0, BOOL 0)"}));
    EXPECT_TRUE(other.calls.empty());
}

}  // namespace

}  // namespace corvane::corvhw
