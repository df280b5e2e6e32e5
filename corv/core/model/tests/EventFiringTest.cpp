/*
 * Fires property changes, completions and notifications through advise lists and compares what
 * recording sinks heard with exact lists of calls. Each test adds sinks to a list under client
 * ids, fires, and then takes the calls of every sink; taking them also empties the record, so a
 * later check sees only later calls. A requester gets its own answer straight from the firing
 * function, while the list supplies the others, which is why its record in the list has to be
 * skipped. The last tests let sinks fail, throw, change the list or release its owner in the
 * middle of a pass.
 */
#include "corv/core/model/EventFiring.h"

#include "corv/core/model/tests/RecordingSink.h"

#include "shared/ConfigurationDocumentDispids.h"
#include "shared/RowDispids.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/CmdTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::corv {

using namespace sink_test;

namespace {

constexpr DISPID kCamera = RowDispid::LogicalNumber;
constexpr LONG kValue = 42;

// The text that Describe gives for kValue sent as VT_I4; the two constants have to change
// together.
const std::string kValueArg = "I4 42";

using Calls = std::vector<Call>;

// ---- a change or completion that a client asked for ------------------------------------------

struct RequestCase {
    const char* name;
    // VT_EMPTY means that the request ended without a value: the requester's call then carries
    // just the id and the status.
    VARTYPE valueType;
    HRESULT status;
    // With a value, S_OK, kPropertyChanged and kPropertyResent all reach the requester as S_OK.
    // Any other status, and any status without a value, arrives as it was fired.
    HRESULT requesterHears;
    // Others hear of it only when there is a value and the status says that it is now in force; a
    // resend, a progress report and a failure concern the requester alone.
    bool othersHear;
};

const RequestCase kRequests[] = {
    {"DoneWithValue", VT_I4, S_OK, S_OK, true},
    {"AlreadyInThatState", VT_I4, kPropertyChanged, S_OK, true},
    {"ResentOnRequest", VT_I4, kPropertyResent, S_OK, false},
    {"Progress", VT_I4, kPropertyChanged + 50, kPropertyChanged + 50, false},
    {"FailedWithValue", VT_I4, kSequenceRunning, kSequenceRunning, false},
    {"DoneWithoutValue", VT_EMPTY, S_OK, S_OK, false},
    {"ResentWithoutValue", VT_EMPTY, kPropertyResent, kPropertyResent, false},
};

class RequestedChange : public ::testing::TestWithParam<RequestCase> {
protected:
    void SetUp() override
    {
        // The requester is advised under the same id that it passes when firing, so a pass that
        // failed to skip its record would show up as a second call.
        list.Add(requester, 7);
        list.Add(other, 3);
    }

    CComPtr<CRecordingSink> requester = MakeSink();
    CComPtr<CRecordingSink> other = MakeSink();
    // Declared after the sinks, so it is destroyed before them.
    CAdviseList list{nullptr};
};

TEST_P(RequestedChange, ReachesTheRequesterFirstAndOthersOnlyForAChange)
{
    const RequestCase& c = GetParam();
    FirePropertyChangeTo(list, requester, 7, kCamera, c.valueType, c.status, kValue);

    std::vector<std::string> told{Id(7), Status(c.requesterHears)};
    if (c.valueType != VT_EMPTY)
        told.push_back(kValueArg);
    // One call exactly: the direct answer.
    EXPECT_EQ(requester->Take(), (Calls{{kCamera, told}})) << "its own record is skipped";
    // Others get their own id and kPropertyChanged whatever status was fired, so "DoneWithValue"
    // gives them kPropertyChanged although the requester hears S_OK.
    const Calls others = c.othersHear ? Calls{{kCamera, {Id(3), Status(kPropertyChanged), kValueArg}}} : Calls{};
    EXPECT_EQ(other->Take(), others);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RequestedChange, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// Skipping uses up one record for each firing. With two records under id 7, the requester gets the
// direct S_OK and then one broadcast through the second record; a firing without a requester
// reaches both records.
TEST(EventFiring, ARequesterAdvisedTwiceWithItsIdIsSkippedOnceAndCalledTwiceOtherwise)
{
    auto sink = MakeSink();
    CAdviseList list(nullptr);
    list.Add(sink, 7);
    list.Add(sink, 7);
    const Calls broadcast{{kCamera, {Id(7), Status(kPropertyChanged), kValueArg}}};

    // It names itself through its other pointer: recognised by identity.
    FirePropertyChangeTo(list, sink->OtherFace(), 7, kCamera, VT_I4, S_OK, kValue);
    EXPECT_EQ(sink->Take(), (Calls{{kCamera, {Id(7), Status(S_OK), kValueArg}}, broadcast[0]}));

    FirePropertyChangeLong(list, kCamera, kValue);
    EXPECT_EQ(sink->Take(), (Calls{broadcast[0], broadcast[0]}));
}

// The answer to the requester does not depend on the list: it goes out even when the list is
// empty.
TEST(EventFiring, TheRequesterIsToldWhenNobodyIsAdvised)
{
    auto requester = MakeSink();
    CAdviseList list(nullptr);
    FirePropertyChangeTo(list, requester, 7, kCamera, VT_I4, S_OK, kValue);
    EXPECT_EQ(requester->Take(), (Calls{{kCamera, {Id(7), Status(S_OK), kValueArg}}}));
}

// ---- what each kind of event sends -------------------------------------------------------------

IDispatch* Twin()
{
    // One static object, so that the firing and the expectation in kEvents, two separate functions
    // that can't capture anything, refer to the same pointer.
    static CComPtr<CRecordingSink> twin = MakeSink();
    return twin;
}

std::string DispatchArg(IDispatch* object)
{
    // The VARIANT only borrows object: no reference is added and it is never cleared, so nothing
    // is released here.
    VARIANT arg;
    arg.vt = VT_DISPATCH;
    arg.pdispVal = object;
    return Describe(arg);
}

struct EventCase {
    const char* name;
    // A plain function pointer, which a lambda converts to only if it captures nothing.
    void (*fire)(CAdviseList& list);
    DISPID dispid;
    // What the sink advised with id hears.
    std::vector<std::string> (*heard)(LONG id);
};

const EventCase kEvents[] = {
    {"Long", [](CAdviseList& l) { FirePropertyChangeLong(l, kCamera, -70000); }, kCamera,
     [](LONG id) {
         // -70000 does not fit in 16 bits, so a value narrowed on the way would be noticed.
         return std::vector<std::string>{Id(id), Status(kPropertyChanged), "I4 -70000"};
     }},
    {"Short", [](CAdviseList& l) { FirePropertyChangeShort(l, RowDispid::Number, -2); }, RowDispid::Number,
     [](LONG id) {
         return std::vector<std::string>{Id(id), Status(kPropertyChanged), "I2 -2"};
     }},
    {"Bool", [](CAdviseList& l) { FirePropertyChangeBool(l, ObjectDispid::OnLine, TRUE); }, ObjectDispid::OnLine,
     [](LONG id) {
         // TRUE is 1 when fired but arrives as VARIANT_TRUE, which is -1.
         return std::vector<std::string>{Id(id), Status(kPropertyChanged), "BOOL -1"};
     }},
    {"String",
     [](CAdviseList& l) {
         // The literal is split because a hex escape takes every hex digit that follows: "\xFCd"
         // would be read as one character.
         FirePropertyChangeString(l, RowDispid::Text,
                                  "Kamera S\xFC"
                                  "d");
     },
     RowDispid::Text,
     [](LONG id) {
         return std::vector<std::string>{Id(id), Status(kPropertyChanged), "BSTR Kamera Süd"};
     }},
    {"Hardware", [](CAdviseList& l) { FireHardwareChange(l, Twin()); }, ObjectDispid::Hardware,
     [](LONG id) {
         return std::vector<std::string>{Id(id), Status(kPropertyChanged), DispatchArg(Twin())};
     }},
    {"SystemCapacity", [](CAdviseList& l) { FireSystemCapacityChange(l, nullptr); }, ObjectDispid::SystemCapacity,
     [](LONG id) {
         return std::vector<std::string>{Id(id), Status(kPropertyChanged), DispatchArg(nullptr)};
     }},
    {"ConfigureIcon", [](CAdviseList& l) { FireConfigureIcon(l, 5); }, NotificationDispid::ConfigureIcon,
     [](LONG id) {
         // Status is S_OK here and not kPropertyChanged as in the property changes above.
         return std::vector<std::string>{Id(id), Status(S_OK), "I4 5"};
     }},
    {"NonSpecificPropertyChange", [](CAdviseList& l) { FireNonSpecificPropertyChange(l); },
     NotificationDispid::NonSpecificPropertyChange, [](LONG id) { return std::vector<std::string>{Id(id)}; }},
    {"SameToAll",
     [](CAdviseList& l) {
         // The types are passed as an MFC parameter string, and the sinks get these arguments
         // alone: no id comes first, so what heard returns ignores its parameter.
         FireSameToAll(l, ConfigurationDocumentEventDispid::WriteStatusLine, reinterpret_cast<const BYTE*>(VTS_BSTR),
                       "on line");
     },
     ConfigurationDocumentEventDispid::WriteStatusLine, [](LONG) { return std::vector<std::string>{"BSTR on line"}; }},
};

class Events : public ::testing::TestWithParam<EventCase> {};

// Two sinks with ids 1 and 2 show that the id is filled in for each sink and not once for the
// whole pass.
TEST_P(Events, ReachEverySinkWithItsOwnId)
{
    auto first = MakeSink();
    auto second = MakeSink();
    CAdviseList list(nullptr);
    list.Add(first, 1);
    list.Add(second, 2);

    GetParam().fire(list);
    EXPECT_EQ(first->Take(), (Calls{{GetParam().dispid, GetParam().heard(1)}}));
    EXPECT_EQ(second->Take(), (Calls{{GetParam().dispid, GetParam().heard(2)}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Events, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- sinks that answer badly or change the list ----------------------------------------------

TEST(EventFiring, ASinkLackingAMemberIsNotCalledWithItAgainButStillHearsOthers)
{
    auto sink = MakeSink();
    sink->lacking = {NotificationDispid::ConfigureIcon};
    CAdviseList list(nullptr);
    list.Add(sink, 1);

    // Two firings but one call: the answer to the first is remembered for this sink. The next
    // event, with another dispid, still arrives, which makes two calls in all.
    FireConfigureIcon(list, 5);
    FireConfigureIcon(list, 5);
    FireNonSpecificPropertyChange(list);
    const Calls calls = sink->Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].dispid, NotificationDispid::ConfigureIcon);
    EXPECT_EQ(calls[1].dispid, NotificationDispid::NonSpecificPropertyChange);
}

TEST(EventFiring, TheFifthMemberASinkLacksReplacesTheFirstRemembered)
{
    const DISPID lacked[] = {ObjectDispid::ObjectType, ObjectDispid::Document, ObjectDispid::Version,
                             ObjectDispid::OnLine, ObjectDispid::SoftwareRevision};
    auto sink = MakeSink();
    sink->lacking = {std::begin(lacked), std::end(lacked)};
    CAdviseList list(nullptr);
    list.Add(sink, 1);
    // The sink is asked once for each of the five, and the record of the fifth takes the place of
    // lacked[0], leaving indexes 1 to 4 remembered.
    for (DISPID dispid : lacked)
        FirePropertyChangeLong(list, dispid, 0);
    EXPECT_EQ(sink->Take().size(), 5u);

    // The remembered ones are checked first, since sending lacked[0] again could itself push one
    // of them out.
    for (int i = 4; i >= 1; --i) {
        FirePropertyChangeLong(list, lacked[i], 0);
        EXPECT_TRUE(sink->Take().empty()) << "still remembered: " << i;
    }
    FirePropertyChangeLong(list, lacked[0], 0);
    EXPECT_EQ(sink->Take().size(), 1u) << "forgotten, so sent again";
}

TEST(EventFiring, SinksThatFailOrThrowAreSkippedWithoutBeingForgotten)
{
    // The sinks that throw and fail come before the one that succeeds, so its two calls also show
    // that the pass goes on after them.
    const CRecordingSink::Answer answers[] = {CRecordingSink::Answer::Throw, CRecordingSink::Answer::Failure,
                                              CRecordingSink::Answer::Done};
    std::vector<CComPtr<CRecordingSink>> sinks;
    CAdviseList list(nullptr);
    for (auto answer : answers) {
        sinks.push_back(MakeSink());
        sinks.back()->answer = answer;
        list.Add(sinks.back(), 1);
    }
    FireNonSpecificPropertyChange(list);
    FireNonSpecificPropertyChange(list);
    for (const auto& sink : sinks)
        EXPECT_EQ(sink->Take().size(), 2u) << static_cast<int>(sink->answer);
}

TEST(EventFiring, ASinkThatUnadvisesItselfWhileCalledDoesNotDisturbThePass)
{
    auto before = MakeSink();
    auto leaving = MakeSink();
    auto after = MakeSink();
    auto late = MakeSink();
    CAdviseList list(nullptr);
    list.Add(before, 1);
    list.Add(leaving, 2);
    list.Add(after, 3);
    // Removes its own record and adds another while the list is being walked. It runs in the first
    // pass only, because leaving is no longer advised in the second, so late is added once.
    leaving->whileCalled = [&] {
        list.Remove(leaving, 2);
        list.Add(late, 4);
    };

    FireNonSpecificPropertyChange(list);
    EXPECT_EQ(before->Take().size(), 1u);
    EXPECT_EQ(leaving->Take().size(), 1u);
    EXPECT_EQ(after->Take().size(), 1u);
    EXPECT_TRUE(late->Take().empty()) << "advised during the pass";

    FireNonSpecificPropertyChange(list);
    EXPECT_EQ(before->Take().size(), 1u);
    EXPECT_TRUE(leaving->Take().empty());
    EXPECT_EQ(after->Take().size(), 1u);
    EXPECT_EQ(late->Take().size(), 1u);
}

// An owner that reports its own end through a flag kept outside it, which can still be read once
// the object is gone.
class CListOwner : public CCmdTarget {
public:
    explicit CListOwner(bool& destroyed) : m_destroyed(destroyed) {}
    ~CListOwner() override { m_destroyed = true; }

    CAdviseList m_list{this};

private:
    bool& m_destroyed;
};

TEST(EventFiring, AnOwnerReleasedByTheRequesterLivesUntilTheOthersWereTold)
{
    bool destroyed = false;
    auto* owner = new CListOwner(destroyed);
    auto requester = MakeSink();
    auto other = MakeSink();
    // Gives up the reference that the owner was created with, the only one the test has. The
    // requester is called first, so without a reference held by the firing the list would vanish
    // before other is told.
    requester->whileCalled = [&] { owner->ExternalRelease(); };
    owner->m_list.Add(other, 3);

    FirePropertyChangeTo(owner->m_list, requester, 7, kCamera, VT_I4, S_OK, kValue);
    // From here on owner is dangling; only the sinks and the flag may be used.
    EXPECT_EQ(other->Take().size(), 1u);
    EXPECT_TRUE(destroyed) << "the firing gave its reference back";
}

}  // namespace

}  // namespace corvane::corv
