/*
 * Drives one CAdviseList through a table of advises and unadvises, checking after each step the
 * result, the ids left and IsEmpty. The steps share the list, so their order matters: each one
 * starts from the idsAfter of the one before.
 */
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

enum class Op { Advise, Unadvise };

// One row of the table; idsAfter is the whole content of the list after the step, not just what
// changed.
struct Step {
    const char* what;
    Op op;
    bool nullSink;
    LONG id;
    BOOL result;
    std::vector<LONG> idsAfter;
};

// Equal advises pile up: two of (S,1) give {1, 1} and take two unadvises to clear, and a third
// answers FALSE. Refused steps must leave the ids as they were.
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
        // The null sink is tried with id 1, which is recorded at that point, so a match on the id
        // alone would show.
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
