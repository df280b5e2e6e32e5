#include "corv/core/model/AdviseList.h"

#include "corv/core/model/tests/RecordingSink.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace corvane::corv {

using namespace sink_test;

namespace {

// The (sink called, id) of every record, in walking order.
std::vector<std::pair<IDispatch*, LONG>> Records(const CAdviseList& list)
{
    std::vector<std::pair<IDispatch*, LONG>> records;
    list.Walk([&](CAdviseRecord& record) { records.emplace_back(record.GetSink(), record.GetId()); });
    return records;
}

TEST(SinkWrapper, OneSinkThroughTwoInterfacePointersIsOneWrapper)
{
    auto sink = MakeSink();
    {
        CAdviseList camera(nullptr);
        CAdviseList monitor(nullptr);
        ASSERT_TRUE(camera.Add(sink, 1));
        ASSERT_TRUE(monitor.Add(sink->OtherFace(), 1));

        CSinkWrapper* first = GetSinkWrapper(sink);
        CSinkWrapper* other = GetSinkWrapper(sink->OtherFace());
        EXPECT_EQ(first, other);
        EXPECT_EQ(other->GetSink(), sink.Get()) << "the pointer first seen is the one called";
        other->Release();
        first->Release();

        EXPECT_EQ(Records(monitor), (std::vector<std::pair<IDispatch*, LONG>>{{sink.Get(), 1}}));
        EXPECT_TRUE(camera.Remove(sink->OtherFace(), 1)) << "unadvised through the other pointer";
        EXPECT_TRUE(camera.IsEmpty());
    }
    EXPECT_EQ(sink->ReferenceCount(), 1u) << "the wrapper gave back what it held";
}

TEST(SinkWrapper, SinksWithoutIdentityAreNeverTakenForOneAnother)
{
    auto first = MakeSink();
    auto second = MakeSink();
    first->refuseIdentity = second->refuseIdentity = true;
    CAdviseList list(nullptr);
    ASSERT_TRUE(list.Add(first, 1));
    ASSERT_TRUE(list.Add(second, 1));

    EXPECT_TRUE(list.Remove(second, 1));
    EXPECT_EQ(Records(list), (std::vector<std::pair<IDispatch*, LONG>>{{first.Get(), 1}}));
}

enum class Op { Advise, Unadvise };

struct Step {
    const char* what;
    Op op;
    bool nullSink;
    LONG id;
    BOOL result;
    std::vector<LONG> idsAfter;
};

const Step kSteps[] = {
    {"advise (S,1)", Op::Advise, false, 1, TRUE, {1}},
    {"advise (S,1) again", Op::Advise, false, 1, TRUE, {1, 1}},
    {"advise a null sink", Op::Advise, true, 1, FALSE, {1, 1}},
    {"unadvise (S,2)", Op::Unadvise, false, 2, FALSE, {1, 1}},
    {"unadvise a null sink", Op::Unadvise, true, 1, FALSE, {1, 1}},
    {"unadvise (S,1)", Op::Unadvise, false, 1, TRUE, {1}},
    {"unadvise (S,1) again", Op::Unadvise, false, 1, TRUE, {}},
    {"unadvise (S,1) a third time", Op::Unadvise, false, 1, FALSE, {}},
};

TEST(AdviseList, AdvisesAreRecordedAsOftenAsMadeAndUnadvisedOneAtATime)
{
    auto sink = MakeSink();
    CAdviseList list(nullptr);
    for (const Step& step : kSteps) {
        IDispatch* given = step.nullSink ? nullptr : sink.Get();
        const BOOL result = step.op == Op::Advise ? list.Add(given, step.id) : list.Remove(given, step.id);
        EXPECT_EQ(result, step.result) << step.what;
        std::vector<LONG> ids;
        for (const auto& [called, id] : Records(list)) {
            EXPECT_EQ(called, sink.Get()) << step.what;
            ids.push_back(id);
        }
        EXPECT_EQ(ids, step.idsAfter) << step.what;
        EXPECT_EQ(list.IsEmpty(), step.idsAfter.empty()) << step.what;
    }
}

}  // namespace

}  // namespace corvane::corv
