/*
 * Tests how a batch gathers (cookie, id) entries under their sink, and how AdviseHardwareSinks
 * turns the advise lists of several objects into one call for each sink. The hardware server is a
 * RecordingDispatch: a test sets its answer, calls Send and then reads the recorded calls.
 * Expected sequences follow the pointer order of the sinks, so first is made the lower pointer
 * before anything is added.
 */
#include "shared/automation/AdviseBatch.h"

#include "corv/core/model/AdviseHardwareSinks.h"
#include "corv/core/model/AdviseList.h"
#include "corv/core/model/tests/EnumerationHelpers.h"
#include "corv/core/model/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"
#include "shared/automation/HardwareDispatch.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

using namespace model_test;
using namespace sink_test;

namespace {

using Pairs = std::vector<std::pair<LONG, LONG>>;  // (twin cookie, id)

// Gives each entry as (cookie, id), the reverse of the order in which Add takes them: Add(second,
// 1, 101) shows up as {101, 1}.
Pairs PairsOf(const CAdviseBatchEntries& entries)
{
    Pairs pairs;
    for (const CAdviseBatchEntry& entry : entries)
        pairs.emplace_back(entry.cookie, entry.id);
    return pairs;
}

// The values an enumerator made by the test answers, read through its own pointer.
std::vector<LONG> Values(CEnumVariant* enumerator)
{
    std::vector<LONG> values = ReadLongs(enumerator);
    // Drops the reference the enumerator was created with, so a caller can pass a bare new
    // expression.
    enumerator->Release();
    return values;
}

TEST(AdviseBatch, KeepsOneNodePerSinkInPointerOrderAndHoldsTheSinks)
{
    auto first = MakeSink();
    auto second = MakeSink();
    // std::less orders unrelated pointers reliably, which the built-in comparison does not
    // promise. After the swap, first is the sink the walk must reach first.
    if (std::less<IDispatch*>()(second, first))
        std::swap(first, second);
    std::vector<std::pair<IDispatch*, Pairs>> nodes;
    std::shared_ptr<const CAdviseBatchEntries> secondEntries;
    {
        CAdviseBatch batch;
        // Add answers how many entries that sink now has: 1 for each of the two sinks, then 2 for
        // the second entry of the same one.
        EXPECT_EQ(batch.Add(second, 1, 101), 1);
        EXPECT_EQ(batch.Add(first, 2, 102), 1);
        EXPECT_EQ(batch.Add(second, 3, 103), 2);
        // The test's own reference and one from the batch: two entries for the sink still add only
        // one reference.
        EXPECT_EQ(second->ReferenceCount(), 2u);
        batch.ForEachSink([&](LPDISPATCH sink, const std::shared_ptr<const CAdviseBatchEntries>& entries) {
            nodes.emplace_back(sink, PairsOf(*entries));
            // Keeps these entries beyond the batch's scope, so that the enumerations below are
            // read after the batch is gone.
            if (sink == second.Get())
                secondEntries = entries;
        });
    }
    // The count is back to 1 although secondEntries is still held, so the shared entries
    // themselves keep no reference to the sink.
    EXPECT_EQ(second->ReferenceCount(), 1u) << "released with the batch";
    EXPECT_EQ(nodes, (std::vector<std::pair<IDispatch*, Pairs>>{{first, {{102, 2}}}, {second, {{101, 1}, {103, 3}}}}));

    ASSERT_NE(secondEntries, nullptr);
    EXPECT_EQ(Values(new CBatchCookieEnum(secondEntries)), (std::vector<LONG>{101, 103}));
    EXPECT_EQ(Values(new CBatchIdEnum(secondEntries)), (std::vector<LONG>{1, 3}));
}

TEST(AdviseBatch, TheEntryEnumerationsCloneAtTheirPosition)
{
    auto sink = MakeSink();
    CAdviseBatch batch;
    // Gives ids 1 to 3 and cookies 101 to 103 to a single sink, so the callback below has one node
    // to visit.
    for (LONG i = 1; i <= 3; ++i)
        batch.Add(sink, i, 100 + i);
    batch.ForEachSink([](LPDISPATCH, const std::shared_ptr<const CAdviseBatchEntries>& entries) {
        CEnumVariant* enumerators[] = {new CBatchCookieEnum(entries), new CBatchIdEnum(entries)};
        const std::vector<LONG> rest[] = {{102, 103}, {2, 3}};
        for (int i = 0; i < 2; ++i) {
            // Skipping one of three leaves {102, 103} for the cookies and {2, 3} for the ids. The
            // original is released before the clone is read, so the clone must stand on its own.
            enumerators[i]->Skip(1);
            IEnumVARIANT* clone = nullptr;
            ASSERT_EQ(enumerators[i]->Clone(&clone), S_OK);
            enumerators[i]->Release();
            VARIANT items[3];
            ULONG fetched = 0;
            // Three are asked for and two are left, which IEnumVARIANT reports as S_FALSE with the
            // number fetched.
            EXPECT_EQ(clone->Next(3, items, &fetched), S_FALSE);
            ASSERT_EQ(fetched, 2u);
            EXPECT_EQ((std::vector<LONG>{items[0].lVal, items[1].lVal}), rest[i]);
            clone->Release();
        }
    });
}

// ---- advising the sinks of bound objects on their twins ----------------------------------------

constexpr LONG kCameraTwin = 10;
constexpr LONG kMonitorTwin = 11;
constexpr LONG kAlarmTwin = 12;
constexpr LONG kKeyboardTwin = 13;

// Four bound objects: two sinks on three of them, the alarm without any.
class AdviseHardwareSinksTest : public testing::Test {
protected:
    AdviseHardwareSinksTest()
    {
        // The swap comes before the first Add, so that ids 1, 3 and 4 belong to the lower pointer,
        // whose call is expected first.
        if (std::less<IDispatch*>()(second, first))
            std::swap(first, second);
        camera.Add(first, 1);
        camera.Add(second, 2);
        monitor.Add(first, 3);
        keyboard.Add(first, 4);
    }
    // The callback captures this, so it is dropped before the members are destroyed.
    ~AdviseHardwareSinksTest() override { hardware.onInvoke = nullptr; }

    // Each call of the hardware server answers a new enumeration of count results.
    void AnswerResults(ULONG count)
    {
        hardware.onInvoke = [this, count](DISPPARAMS&) {
            hardware.answer = RecordedVariant();
            hardware.answer.value.vt = VT_UNKNOWN;
            // The elements stay default: the tests vary only how many results come back, not what
            // they hold.
            hardware.answer.value.punkVal = MakeEnum(std::vector<RecordedVariant>(count));
        };
    }

    // The two arrays run in parallel: lists[i] holds the sinks to be advised on twins[i].
    BOOL Send(BOOL advise)
    {
        CAdviseList* lists[] = {&camera, &monitor, &alarm, &keyboard};
        const LONG twins[] = {kCameraTwin, kMonitorTwin, kAlarmTwin, kKeyboardTwin};
        return AdviseHardwareSinks(lists, 4, handle, twins, advise);
    }

    // Declared before handle, which is given its address, so that it is built first and destroyed
    // last.
    RecordingDispatch hardware;
    CHardwareDispatch handle{&hardware, FALSE};
    CComPtr<CRecordingSink> first = MakeSink();
    CComPtr<CRecordingSink> second = MakeSink();
    CAdviseList camera{nullptr};
    CAdviseList monitor{nullptr};
    CAdviseList alarm{nullptr};
    CAdviseList keyboard{nullptr};
};

TEST_F(AdviseHardwareSinksTest, WithoutSinksNothingIsSent)
{
    // The alarm's list is empty from the start, so clearing these three leaves no sink at all.
    camera.RemoveAll();
    monitor.RemoveAll();
    keyboard.RemoveAll();
    EXPECT_TRUE(Send(TRUE));
    // Zero objects with null arrays succeed as well, and also send nothing.
    EXPECT_TRUE(AdviseHardwareSinks(nullptr, 0, handle, nullptr, FALSE));
    EXPECT_TRUE(hardware.calls.empty());
}

TEST_F(AdviseHardwareSinksTest, EachSinkGoesToItsTwinsInOneCall)
{
    const struct {
        BOOL advise;
        DISPID dispid;
    } cases[] = {{TRUE, ObjectDispid::Advise}, {FALSE, ObjectDispid::Unadvise}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dispid);
        // Both cases run on the same fixture, and the calls are indexed from 0 below.
        hardware.calls.clear();
        // Three results just cover the three twins of first and exceed the single twin of second,
        // so a surplus does not count as a failure.
        AnswerResults(3);
        EXPECT_TRUE(Send(c.advise));

        const struct {
            IDispatch* sink;
            std::vector<LONG> twins;
            std::vector<LONG> ids;
        } expected[] = {{first, {kCameraTwin, kMonitorTwin, kKeyboardTwin}, {1, 3, 4}}, {second, {kCameraTwin}, {2}}};
        ASSERT_EQ(hardware.calls.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const RecordedCall& call = hardware.calls[i];
            EXPECT_EQ(call.dispid, c.dispid);
            EXPECT_EQ(call.flags, DISPATCH_METHOD);
            EXPECT_TRUE(call.resultWanted);
            ASSERT_EQ(call.args.size(), 3u);
            ASSERT_EQ(call.args[0].value.vt, VT_UNKNOWN);
            // Twins and ids correspond by position: for first, 10 goes with 1, 11 with 3 and 13
            // with 4. Twin 12, the alarm, appears in neither call because it has no sink.
            EXPECT_EQ(ReadLongs(call.args[0].value.punkVal), expected[i].twins);
            EXPECT_EQ(call.args[1].value.vt, VT_DISPATCH);
            EXPECT_EQ(call.args[1].value.pdispVal, expected[i].sink);
            ASSERT_EQ(call.args[2].value.vt, VT_UNKNOWN);
            EXPECT_EQ(ReadLongs(call.args[2].value.punkVal), expected[i].ids);
        }
    }
}

// With 2 results the call for first falls one short of its three twins, while the single twin of
// second is covered; the whole still fails. In the other case the count would suffice and only the
// HRESULT reports the failure. Two recorded calls show that the failure for first does not keep
// second from being tried.
TEST_F(AdviseHardwareSinksTest, AShortOrFailedAnswerFailsTheWholeAfterEverySinkWasTried)
{
    const struct {
        const char* name;
        ULONG results;
        HRESULT hr;
    } cases[] = {{"FewerResultsThanTwins", 2, S_OK}, {"CallFails", 3, E_FAIL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hardware.calls.clear();
        AnswerResults(c.results);
        hardware.answerHresult = c.hr;
        EXPECT_FALSE(Send(TRUE));
        EXPECT_EQ(hardware.calls.size(), 2u);
    }
}

}  // namespace

}  // namespace corvane::corv
