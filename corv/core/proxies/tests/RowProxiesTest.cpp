// The members of the proxies of the hardware server's rows. Sink and id pass through
// unchanged; a put names its value DISPID_PROPERTYPUT after the other arguments.
#include "corv/core/proxies/HardwareAlarmProxies.h"
#include "corv/core/proxies/HardwareCameraProxies.h"
#include "corv/core/proxies/HardwareKeyboardProxies.h"
#include "corv/core/proxies/HardwareMonitorProxies.h"
#include "corv/core/proxies/HardwareTimeEventProxies.h"
#include "corv/core/proxies/tests/ProxyCalls.h"
#include "corv/core/proxies/tests/PublishedDispids.h"

namespace corvane::corv {

namespace {

using namespace proxy_test;

// ExpectCalls compares flags for equality, so a get sent as DISPATCH_METHOD | DISPATCH_PROPERTYGET
// (3 instead of 2) fails.
constexpr WORD kGet = DISPATCH_PROPERTYGET;
// Also switches what ExpectCalls wants as named arguments: one DISPID_PROPERTYPUT for a put, none
// for the other two kinds.
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;
// Differs from the ids passed beside it (81 and up), so a member that swaps user and id is caught.
constexpr LONG kUser = 17;

// Get is deduced from the member pointer, so getters of different return types fit. Proxy appears
// in no parameter that could give it, so callers must name it.
template <class Proxy, class Get>
Case<Proxy> GetCase(const char* member, Get get, DISPID dispid, Value answer)
{
    // Returned picks its overload by the getter's C++ type, while answer fixes the type the twin
    // sends. For Bool(TRUE) the twin sends VARIANT_TRUE (-1) and the getter must hand back 1. The
    // empty argument list means that the cookie travels alone.
    return {member, [get](Proxy& p) { return Returned((p.*get)()); }, dispid, kGet, {}, answer};
}

// The members that take only the caller's sink and id.
template <class Proxy>
Case<Proxy> SinkCase(const char* member, void (Proxy::*call)(LPDISPATCH, LONG), DISPID dispid, LONG id)
{
    // The id is used twice, in the call and in the expected arguments. Sink() returns the address
    // of one static object, so the pointer expected here is the one passed when the case runs
    // later.
    return {member,
            [call, id](Proxy& p) {
                (p.*call)(Sink(), id);
                // A case must yield a Value, so a void member answers None, which matches the
                // empty result below.
                return None();
            },
            dispid,
            kMethod,
            {Object(Sink()), I4(id)},
            None()};
}

// A property with (user, sink, id): its get, and its put with value.
template <class Proxy, class T>
std::vector<Case<Proxy>> UserPropertyCases(const char* name, T (Proxy::*get)(LONG, LPDISPATCH, LONG),
                                           void (Proxy::*set)(LONG, LPDISPATCH, LONG, T), DISPID dispid, Value answer,
                                           T value, Value sent)
{
    // The ids differ, 81 for the get and 82 for the put, so the two calls can't be taken for each
    // other. With value 6 the put must show the cookie, 17, the sink, 82 and 6, in that order. The
    // value is given twice because its C++ type and its VARIANT type are separate: TRUE goes in,
    // VT_BOOL is expected.
    return {
        {name,
         [get](Proxy& p) { return Returned((p.*get)(kUser, Sink(), 81)); },
         dispid,
         kGet,
         {I4(kUser), Object(Sink()), I4(81)},
         answer},
        {name,
         [set, value](Proxy& p) {
             (p.*set)(kUser, Sink(), 82, value);
             return None();
         },
         dispid,
         kPut,
         {I4(kUser), Object(Sink()), I4(82), sent},
         None()},
    };
}

// A property with (sink, id): its get, and its put with value.
template <class Proxy, class T, class V>
std::vector<Case<Proxy>> SinkPropertyCases(const char* name, T (Proxy::*get)(LPDISPATCH, LONG),
                                           void (Proxy::*set)(LPDISPATCH, LONG, V), DISPID dispid, Value answer,
                                           V value, Value sent)
{
    // T and V are separate because a getter may return CString where the setter takes LPCTSTR. The
    // put's lambda copies V as it is, so for text it holds a bare pointer, which must stay valid
    // until ExpectCalls runs; a string literal does.
    return {
        {name,
         [get](Proxy& p) { return Returned((p.*get)(Sink(), 83)); },
         dispid,
         kGet,
         {Object(Sink()), I4(83)},
         answer},
        {name,
         [set, value](Proxy& p) {
             (p.*set)(Sink(), 84, value);
             return None();
         },
         dispid,
         kPut,
         {Object(Sink()), I4(84), sent},
         None()},
    };
}

// Lets single cases in braces stand beside the vectors that the property helpers return. A braced
// list gives nothing to deduce from, so callers name Proxy.
template <class Proxy>
std::vector<Case<Proxy>> Concatenated(std::initializer_list<std::vector<Case<Proxy>>> parts)
{
    std::vector<Case<Proxy>> cases;
    // Elements of an initializer_list are const, so the cases are copied, not moved. Parts keep
    // their order, and an empty one adds nothing.
    for (const auto& part : parts)
        cases.insert(cases.end(), part.begin(), part.end());
    return cases;
}

using RowProxies = testing::Types<CHardwareCameraProxy, CHardwareMonitorProxy, CHardwareKeyboardProxy,
                                  CHardwareAlarmProxy, CHardwareTimeEventProxy>;

// Holds no state; googletest needs a class template to instantiate once per listed type.
template <class Proxy>
class RowProxy : public testing::Test {
};
// Must come after the fixture and the type list and before the TYPED_TEST that uses them. A proxy
// added to RowProxies gets the test without further code.
TYPED_TEST_SUITE(RowProxy, RowProxies);

TYPED_TEST(RowProxy, ReadsItsTwinsNumber)
{
    using P = TypeParam;
    // The vector type is spelled out because ExpectCalls deduces Proxy from it, which a bare
    // braced list wouldn't allow.
    ExpectCalls(std::vector<Case<P>>{GetCase<P>("GetNumber", &P::GetNumber, published::Row::Number, I4(12))});
}

using UserErrorProxies = testing::Types<CHardwareMonitorProxy, CHardwareKeyboardProxy>;

template <class Proxy>
class UserErrorProxy : public testing::Test {
};
TYPED_TEST_SUITE(UserErrorProxy, UserErrorProxies);

TYPED_TEST(UserErrorProxy, ReadsTheErrorItsDeviceShows)
{
    using P = TypeParam;
    // The -1 checks the sign of a 16-bit answer: read as unsigned it would come back as 65535 and
    // fail. ExpectResult compares numbers here, not the width of the returned type.
    ExpectCalls(std::vector<Case<P>>{
        GetCase<P>("GetDisplayingError", &P::GetDisplayingError, published::Row::DisplayingError, I2(3)),
        GetCase<P>("GetErrorDisplay", &P::GetErrorDisplay, published::Row::ErrorDisplay, I2(-1)),
        GetCase<P>("GetErrorCode", &P::GetErrorCode, published::Row::ErrorCode, I2(96)),
        GetCase<P>("GetLockingUser", &P::GetLockingUser, published::Row::LockingUser, I4(998)),
    });
}

TEST(CameraProxy, CallsTheCamerasMembers)
{
    using P = CHardwareCameraProxy;
    namespace C = published::Camera;
    // An ASSERT that fails in ExpectCalls leaves that function, so the cases after it in this list
    // don't run.
    ExpectCalls(Concatenated<P>({
        {
            GetCase<P>("GetVideoPresent", &P::GetVideoPresent, C::VideoPresent, Bool(TRUE)),
            GetCase<P>("GetAlarmDisplayingVideo", &P::GetAlarmDisplayingVideo, C::AlarmDisplayingVideo, Bool(TRUE)),
            GetCase<P>("GetVideoLossDetectionCapable", &P::GetVideoLossDetectionCapable, C::VideoLossDetectionCapable,
                       Bool(TRUE)),
            GetCase<P>("GetVideoLossResponseActive", &P::GetVideoLossResponseActive, C::VideoLossResponseActive,
                       Bool(TRUE)),
            GetCase<P>("GetPositionDataAvailable", &P::GetPositionDataAvailable, C::PositionDataAvailable, Bool(TRUE)),
        },
        UserPropertyCases<P, LONG>("RemoteLockUser", &P::GetRemoteLockUser, &P::SetRemoteLockUser, C::RemoteLockUser,
                                   I4(5), 6, I4(6)),
        {
            {"PerformRemoteFunction",
             [](P& p) {
                 // The second argument must travel as VT_I2; the extended call below sends its
                 // counterpart as VT_I4, and ExpectArgument checks the type before the number.
                 p.PerformRemoteFunction(kUser, 4, Sink(), 85);
                 return None();
             },
             C::PerformRemoteFunction,
             kMethod,
             {I4(kUser), I2(4), Object(Sink()), I4(85)},
             None()},
            {"PerformExtendedRemoteFunction",
             [](P& p) {
                 // 70000 doesn't fit in 16 bits: cut to a 16-bit value it would arrive as 4464, so
                 // the case proves that the full LONG gets through.
                 p.PerformExtendedRemoteFunction(kUser, 0x21, 70000, Sink(), 86);
                 return None();
             },
             C::PerformExtendedRemoteFunction,
             kMethod,
             {I4(kUser), I4(0x21), I4(70000), Object(Sink()), I4(86)},
             None()},
            {"SetAbsolutePosition",
             [](P& p) {
                 // Three different values, one of them negative, expose swapped coordinates and a
                 // lost sign.
                 p.SetAbsolutePosition(kUser, 1800, -450, 30, Sink(), 87);
                 return None();
             },
             C::SetAbsolutePosition,
             kMethod,
             {I4(kUser), I4(1800), I4(-450), I4(30), Object(Sink()), I4(87)},
             None()},
            SinkCase<P>("GetAbsolutePosition", &P::GetAbsolutePosition, C::GetAbsolutePosition, 88),
            {"BeginRepetitivePositionUpdates",
             [](P& p) {
                 // Takes no user: the number comes first, straight after the cookie, and then the
                 // sink and id.
                 p.BeginRepetitivePositionUpdates(2, Sink(), 89);
                 return None();
             },
             C::BeginRepetitivePositionUpdates,
             kMethod,
             {I4(2), Object(Sink()), I4(89)},
             None()},
            SinkCase<P>("EndRepetitivePositionUpdates", &P::EndRepetitivePositionUpdates,
                        C::EndRepetitivePositionUpdates, 90),
            SinkCase<P>("GetDeviceInfo", &P::GetDeviceInfo, C::GetDeviceInfo, 91),
        },
    }));
}

TEST(MonitorProxy, CallsTheMonitorsMembers)
{
    using P = CHardwareMonitorProxy;
    namespace M = published::Monitor;
    // Covers the void members with (user, sink, id), which SinkCase can't take because of the
    // leading user. The three that use it share id 92; their DISPIDs and the traced names tell
    // them apart.
    auto userMethod = [](const char* member, void (P::*call)(LONG, LPDISPATCH, LONG), DISPID dispid) {
        return Case<P>{member,
                       [call](P& p) {
                           (p.*call)(kUser, Sink(), 92);
                           return None();
                       },
                       dispid,
                       kMethod,
                       {I4(kUser), Object(Sink()), I4(92)},
                       None()};
    };
    // T is named in each property helper call because a literal such as 1002 is an int and would
    // conflict with the LONG deduced from the member pointers. GetMonitorArmed is answered with a
    // VT_I2 number, unlike GetCameraArmed, which gets a VT_BOOL.
    ExpectCalls(Concatenated<P>({
        {
            GetCase<P>("GetVCR", &P::GetVCR, M::VCR, I4(2)),
            GetCase<P>("GetSequenceFirstMonitor", &P::GetSequenceFirstMonitor, M::SequenceFirstMonitor, I4(4)),
            GetCase<P>("GetSequenceUser", &P::GetSequenceUser, M::SequenceUser, I4(31)),
            GetCase<P>("GetSequenceKeyboard", &P::GetSequenceKeyboard, M::SequenceKeyboard, I4(3)),
            GetCase<P>("GetCameraArmed", &P::GetCameraArmed, M::CameraArmed, Bool(TRUE)),
            GetCase<P>("GetCameraAlarm", &P::GetCameraAlarm, M::CameraAlarm, I4(120)),
            GetCase<P>("GetAlarmVideoIndex", &P::GetAlarmVideoIndex, M::AlarmVideoIndex, I4(2)),
            GetCase<P>("GetRespondingToAlarm", &P::GetRespondingToAlarm, M::RespondingToAlarm, Bool(TRUE)),
            GetCase<P>("GetMonitorArmed", &P::GetMonitorArmed, M::MonitorArmed, I2(1)),
        },
        UserPropertyCases<P, LONG>("Camera", &P::GetCamera, &P::SetCamera, M::Camera, I4(1001), 1002, I4(1002)),
        UserPropertyCases<P, LONG>("Sequence", &P::GetSequence, &P::SetSequence, M::Sequence, I4(7), 8, I4(8)),
        UserPropertyCases<P, BOOL>("SequenceForward", &P::GetSequenceForward, &P::SetSequenceForward,
                                   M::SequenceForward, Bool(TRUE), TRUE, Bool(TRUE)),
        UserPropertyCases<P, BOOL>("SequenceRun", &P::GetSequenceRun, &P::SetSequenceRun, M::SequenceRun, Bool(TRUE),
                                   TRUE, Bool(TRUE)),
        UserPropertyCases<P, LONG>("LockUser", &P::GetLockUser, &P::SetLockUser, M::LockUser, I4(31), 32, I4(32)),
        UserPropertyCases<P, BOOL>("AlarmSequenceForward", &P::GetAlarmSequenceForward, &P::SetAlarmSequenceForward,
                                   M::AlarmSequenceForward, Bool(TRUE), TRUE, Bool(TRUE)),
        UserPropertyCases<P, BOOL>("AlarmSequenceRun", &P::GetAlarmSequenceRun, &P::SetAlarmSequenceRun,
                                   M::AlarmSequenceRun, Bool(TRUE), TRUE, Bool(TRUE)),
        SinkPropertyCases<P, BOOL, BOOL>("BroadcastingMessage", &P::GetBroadcastingMessage, &P::SetBroadcastingMessage,
                                         M::BroadcastingMessage, Bool(TRUE), TRUE, Bool(TRUE)),
        SinkPropertyCases<P, CString, LPCTSTR>("ExtraMessage", &P::GetExtraMessage, &P::SetExtraMessage,
                                               M::ExtraMessage, Text("lobby"), "exit", Text("exit")),
        {
            userMethod("AdvanceSequence", &P::AdvanceSequence, M::AdvanceSequence),
            userMethod("AdvanceAlarmSequence", &P::AdvanceAlarmSequence, M::AdvanceAlarmSequence),
            userMethod("AcknowledgeAlarm", &P::AcknowledgeAlarm, M::AcknowledgeAlarm),
        },
    }));
}

TEST(KeyboardProxy, CallsTheKeyboardsMembers)
{
    using P = CHardwareKeyboardProxy;
    namespace K = published::Keyboard;
    // User and Monitor take no acting user, unlike the monitor's Camera or Sequence, so their puts
    // carry the cookie, sink, id 84 and then the value.
    ExpectCalls(Concatenated<P>({
        SinkPropertyCases<P, LONG, LONG>("User", &P::GetUser, &P::SetUser, K::User, I4(31), 32, I4(32)),
        SinkPropertyCases<P, LONG, LONG>("Monitor", &P::GetMonitor, &P::SetMonitor, K::Monitor, I4(4), 5, I4(5)),
        {
            GetCase<P>("GetPerformingRemoteFunction", &P::GetPerformingRemoteFunction, K::PerformingRemoteFunction,
                       Bool(TRUE)),
            GetCase<P>("GetBeepingAcknowledge", &P::GetBeepingAcknowledge, K::BeepingAcknowledge, Bool(TRUE)),
            SinkCase<P>("SoundBeep", &P::SoundBeep, K::SoundBeep, 93),
            SinkCase<P>("Acknowledge", &P::Acknowledge, K::Acknowledge, 94),
        },
    }));
}

TEST(AlarmAndTimeEventProxies, CallTheirTwinsMembers)
{
    using A = CHardwareAlarmProxy;
    // Active is read as TRUE but written as FALSE, so this put must send VARIANT_FALSE; the other
    // boolean puts in these tests send VARIANT_TRUE.
    ExpectCalls(Concatenated<A>({
        SinkPropertyCases<A, BOOL, BOOL>("Active", &A::GetActive, &A::SetActive, published::Alarm::Active, Bool(TRUE),
                                         FALSE, Bool(FALSE)),
        {
            GetCase<A>("GetDisplayingVideo", &A::GetDisplayingVideo, published::Alarm::DisplayingVideo, Bool(TRUE)),
            SinkCase<A>("ResetAlarm", &A::ResetAlarm, published::Alarm::ResetAlarm, 95),
        },
    }));

    using T = CHardwareTimeEventProxy;
    // A separate call, since Case is typed by its proxy and one vector can't hold both kinds. It
    // runs even if an ASSERT ended the alarm's list early, because that returns from ExpectCalls
    // and not from the test body.
    ExpectCalls(std::vector<Case<T>>{SinkCase<T>("Execute", &T::Execute, published::TimeEvent::Execute, 96)});
}

}  // namespace

}  // namespace corvane::corv
