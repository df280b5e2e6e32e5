// The fan-out of changes to the sinks advised on one object: who hears what, with which
// status, and what a sink's answers and actions during a call do to later calls.
#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/server/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/DispatchMap.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using namespace object_test;

// The properties the cases change.
constexpr DISPID kProperty = ObjectDispid::OnLine;
// Five ids, one more than the number of missing members remembered for a sink, so that the last
// one pushes out the first.
constexpr DISPID kOthers[] = {ObjectDispid::Version, ObjectDispid::Cookie, ObjectDispid::Parent, ObjectDispid::Hardware,
                              ObjectDispid::Document};
constexpr LONG kRequesterId = 70;

// Builds the text a sink is expected to record for a change: the id it was advised under, the
// status, then the value.
std::string Change(DISPID dispid, LONG id, HRESULT status, int value)
{
    return Hex(static_cast<std::uint32_t>(dispid)) + "(I4 " + std::to_string(id) + ", ERROR " +
           Hex(static_cast<std::uint32_t>(status)) + ", I2 " + std::to_string(value) + ")";
}

std::string Change(LONG id, HRESULT status, int value)
{
    return Change(kProperty, id, status, value);
}

// The form without a value: the sink is called with two arguments instead of three.
std::string Status(LONG id, HRESULT status)
{
    return Hex(kProperty) + "(I4 " + std::to_string(id) + ", ERROR " + Hex(static_cast<std::uint32_t>(status)) + ")";
}

// The VTS_ macros are string literals, so adjacent ones join into a single type list; the fan-out
// functions take that list as bytes.
const BYTE* Types(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

using Sinks = std::array<RecordingSink, 3>;

struct FanOutCase {
    const char* name;
    // (sink, id) advised in this order.
    std::vector<std::pair<int, LONG>> advised;
    std::function<void(CSinkList&, Sinks&)> act;
    // Indexed by sink. An empty list asserts that the sink was not called.
    std::array<std::vector<std::string>, 3> heard;
};

void Fire(CSinkList& list, int value)
{
    FirePropertyChange(list, kProperty, VT_I2, value);
}

// Sink 0 asks for the change.
void Request(CSinkList& list, Sinks& sinks, HRESULT status, VARTYPE vt = VT_I2)
{
    // Sink 0 is told directly and need not be on the list. Whether the change then goes out to the
    // advised sinks depends on the status, the value and the hold.
    NotifyPropertyChange(list, &sinks[0], kRequesterId, kProperty, vt, status, 5);
}

// With a value, the requester hears kPropertyChanged and kPropertyResent as S_OK, but E_FAIL
// unchanged; without one, kPropertyChanged reaches it as it is. Advised sinks hear a successful
// change as kPropertyChanged, and nothing of a failed or resent one. The requester is skipped in
// that broadcast by sink and id together, so the same sink advised under id 1 hears the change a
// second time.
const FanOutCase kCases[] = {
    {"SameSinkAndIdAdvisedTwiceIsCalledOnce",
     {{0, 1}, {0, 1}},
     [](CSinkList& l, Sinks&) { Fire(l, 5); },
     {{{Change(1, kPropertyChanged, 5)}, {}, {}}}},
    {"SameSinkWithTwoIdsIsCalledTwice",
     {{0, 1}, {0, 2}},
     [](CSinkList& l, Sinks&) { Fire(l, 5); },
     {{{Change(1, kPropertyChanged, 5), Change(2, kPropertyChanged, 5)}, {}, {}}}},
    {"RequesterHearsDoneOnceAndOthersTheChange",
     {{1, 2}, {0, kRequesterId}, {2, 3}},
     [](CSinkList& l, Sinks& s) { Request(l, s, kPropertyChanged); },
     {{{Change(kRequesterId, S_OK, 5)}, {Change(2, kPropertyChanged, 5)}, {Change(3, kPropertyChanged, 5)}}}},
    {"RequesterAdvisedUnderAnotherIdHearsBoth",
     {{0, 1}},
     [](CSinkList& l, Sinks& s) { Request(l, s, S_OK); },
     {{{Change(kRequesterId, S_OK, 5), Change(1, kPropertyChanged, 5)}, {}, {}}}},
    {"FailedChangeReachesOnlyTheRequester",
     {{0, kRequesterId}, {1, 2}},
     [](CSinkList& l, Sinks& s) { Request(l, s, E_FAIL); },
     {{{Change(kRequesterId, E_FAIL, 5)}, {}, {}}}},
    {"ResentValueReachesOnlyTheRequesterAsDone",
     {{1, 2}},
     [](CSinkList& l, Sinks& s) { Request(l, s, kPropertyResent); },
     {{{Change(kRequesterId, S_OK, 5)}, {}, {}}}},
    {"HeldListTellsOnlyTheRequester",
     {{1, 2}},
     [](CSinkList& l, Sinks& s) {
         // The hold drops the broadcast of 4 as well as the one that would follow the request,
         // while the direct answer to the requester still goes out.
         l.SetHold(TRUE);
         Fire(l, 4);
         Request(l, s, S_OK);
     },
     {{{Change(kRequesterId, S_OK, 5)}, {}, {}}}},
    {"ChangeWithoutValueIsNotBroadcast",
     {{1, 2}},
     [](CSinkList& l, Sinks& s) { Request(l, s, kPropertyChanged, VT_EMPTY); },
     {{{Status(kRequesterId, kPropertyChanged)}, {}, {}}}},
    {"SinkLackingAMemberIsNotCalledForItAgain",
     {{0, 1}, {1, 2}},
     [](CSinkList& l, Sinks& s) {
         // The first call is recorded although the sink answers that it lacks the member; the
         // broadcasts of 2 and 5 then skip it. The request still reaches it, because a direct
         // answer does not consult what was learned about the advised entry.
         s[0].lacking.insert(kProperty);
         Fire(l, 1);
         Fire(l, 2);
         Request(l, s, S_OK);
     },
     {{{Change(1, kPropertyChanged, 1), Change(kRequesterId, S_OK, 5)},
       {Change(2, kPropertyChanged, 1), Change(2, kPropertyChanged, 2), Change(2, kPropertyChanged, 5)},
       {}}}},
    {"FifthMissingMemberReplacesTheOldest",
     {{0, 1}},
     [](CSinkList& l, Sinks& s) {
         s[0].lacking.insert(std::begin(kOthers), std::end(kOthers));
         // Four missing members are remembered, so the fifth, Document, displaces Version. Cookie
         // is still remembered and its change to 2 is not sent, while Version is tried again and
         // the sink hears 3.
         for (const DISPID dispid : kOthers)
             FirePropertyChange(l, dispid, VT_I2, 1);
         FirePropertyChange(l, kOthers[1], VT_I2, 2);
         FirePropertyChange(l, kOthers[0], VT_I2, 3);
     },
     {{{Change(kOthers[0], 1, kPropertyChanged, 1), Change(kOthers[1], 1, kPropertyChanged, 1),
        Change(kOthers[2], 1, kPropertyChanged, 1), Change(kOthers[3], 1, kPropertyChanged, 1),
        Change(kOthers[4], 1, kPropertyChanged, 1), Change(kOthers[0], 1, kPropertyChanged, 3)},
       {},
       {}}}},
    {"SinkUnadvisingItselfDuringACallLeavesTheOthersCalled",
     {{0, 1}, {1, 2}, {2, 3}},
     [](CSinkList& l, Sinks& s) {
         // The list changes while it is being walked. Sinks 1 and 2 must still hear value 1, and
         // sink 0 is gone by value 2.
         s[0].onInvoke = [&] { l.Remove(&s[0], 1); };
         Fire(l, 1);
         Fire(l, 2);
     },
     {{{Change(1, kPropertyChanged, 1)},
       {Change(2, kPropertyChanged, 1), Change(2, kPropertyChanged, 2)},
       {Change(3, kPropertyChanged, 1), Change(3, kPropertyChanged, 2)}}}},
    {"SinkAdvisedDuringACallHearsOnlyLaterChanges",
     {{0, 1}},
     [](CSinkList& l, Sinks& s) {
         // The entry added during the first change must not join the round in progress, so sink 1
         // starts with value 2.
         s[0].onInvoke = [&] { l.Add(&s[1], 2); };
         Fire(l, 1);
         // Cleared so that the second change does not try to advise sink 1 again.
         s[0].onInvoke = nullptr;
         Fire(l, 2);
     },
     {{{Change(1, kPropertyChanged, 1), Change(1, kPropertyChanged, 2)}, {Change(2, kPropertyChanged, 2)}, {}}}},
    {"ValuesWithoutStatusGoToEverySink",
     {{0, 1}, {1, 2}},
     [](CSinkList& l, Sinks&) {
         // The sink's id goes in front of the values and no status is sent. TRUE arrives as BOOL
         // -1, the VARIANT form.
         FirePropertyChangeV(l, kProperty, Types(VTS_I4 VTS_BOOL), static_cast<LONG>(9), TRUE);
     },
     {{{Hex(kProperty) + "(I4 1, I4 9, BOOL -1)"}, {Hex(kProperty) + "(I4 2, I4 9, BOOL -1)"}, {}}}},
    {"OneSinkIsToldWhileTheListIsHeld",
     {{1, 2}},
     [](CSinkList& l, Sinks& s) {
         l.SetHold(TRUE);
         // Sink 0 is not advised here and the list is held; a notice to one named sink depends on
         // neither.
         NotifySink(l, &s[0], 4, kProperty, Types(VTS_I2), 7);
     },
     {{{Hex(kProperty) + "(I4 4, I2 7)"}, {}, {}}}},
    {"FinalNotificationReachesEverySinkOnceAndEmptiesTheList",
     {{0, 1}, {1, 2}},
     [](CSinkList& l, Sinks& s) {
         // Value 1 teaches the list that sink 0 lacks the member, yet the final notice of 2 is
         // sent to it all the same. The list is empty afterwards, so 3 reaches nobody.
         s[0].lacking.insert(kProperty);
         Fire(l, 1);
         FinalNotifyAll(l, kProperty, VT_I2, 2);
         Fire(l, 3);
     },
     {{{Change(1, kPropertyChanged, 1), Change(1, kPropertyChanged, 2)},
       {Change(2, kPropertyChanged, 1), Change(2, kPropertyChanged, 2)},
       {}}}},
};

class FanOutTest : public ::testing::TestWithParam<FanOutCase> {};

TEST_P(FanOutTest, EachSinkHearsWhatItShould)
{
    const FanOutCase& c = GetParam();
    // Declared outside the inner block so the sinks outlive the list, which gives back its
    // references when it ends. The counts checked below should then be back at 1.
    Sinks sinks;
    {
        CSinkList list(nullptr);
        for (const auto& [sink, id] : c.advised)
            list.Add(&sinks[sink], id);
        c.act(list, sinks);
    }
    for (std::size_t i = 0; i < sinks.size(); ++i) {
        EXPECT_EQ(sinks[i].calls, c.heard[i]) << "sink " << i;
        EXPECT_EQ(sinks[i].references, 1) << "sink " << i << " is held after its list ended";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FanOutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SinkListTest, CountsFollowAddsAndRemovesByIdentity)
{
    RecordingSink sink;
    CSinkList list(nullptr);
    // Add refuses a null sink and a repeated pair of sink and id, but takes the same sink under a
    // new id. Remove needs the same pair, so id 3 finds nothing.
    EXPECT_FALSE(list.Add(nullptr, 1));
    EXPECT_TRUE(list.Add(&sink, 1));
    EXPECT_FALSE(list.Add(&sink, 1));
    EXPECT_TRUE(list.Add(&sink, 2));
    EXPECT_EQ(list.GetInvokeCount(), 2);
    EXPECT_FALSE(list.Remove(&sink, 3));
    EXPECT_TRUE(list.Remove(&sink, 1));
    EXPECT_EQ(list.GetInvokeCount(), 1);
    list.RemoveAll();
    EXPECT_EQ(list.GetInvokeCount(), 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(sink.references, 1);
}

}  // namespace

}  // namespace corvane::corvhw
