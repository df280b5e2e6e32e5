// Sequence deletes with and without mirroring: the message each controller gets and the one
// report the caller hears, whichever controller fails or is missing.
#include "corvhw/tables/SequenceDelete.h"
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/records/SequenceWireFormat.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"

#include "shared/SequenceDispids.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace transfer_test;
using object_test::CFakeDocument;
using object_test::CTestObject;
using object_test::RecordingSink;

constexpr LONG kId = 6;
// The answer that makes a controller fail the request: a case that gets it ends in 0x80004005,
// while an empty answer ends in 0x0.
const Bytes kRefused{0x00, 0xFF, 0xFF, 0xFF, 0xFF};

class SequenceDeleteTest : public ::testing::Test {
protected:
    SequenceDeleteTest() : owner(switchersim::SimulatorConfig{}), table(&document, &document) {}

    CFakeDocument document;
    CSimulatedTable owner;
    CTestObject table;
    RecordingSink sink;
    const CSequenceWireFormat format{SSequenceLimits{64, 16, 300, 4, 60, 8}};
};

TEST_F(SequenceDeleteTest, TheCallerHearsOnceWhatBothControllersAnswered)
{
    // mirroring is the argument of the call and backUpReachable the state of the link, so that a
    // mirrored delete can be tried with no back-up to take it.
    struct Case {
        BOOL mirroring;
        BOOL backUpReachable;
        bool primaryFails;
        bool backUpFails;
        const char* expected;
    };
    const Case cases[] = {
        {FALSE, FALSE, false, false, "0x1950241(I4 6, ERROR 0x0)"},
        {FALSE, FALSE, true, false, "0x1950241(I4 6, ERROR 0x80004005)"},
        {TRUE, TRUE, false, false, "0x1950241(I4 6, ERROR 0x0)"},
        {TRUE, TRUE, true, false, "0x1950241(I4 6, ERROR 0x80004005)"},
        {TRUE, TRUE, false, true, "0x1950241(I4 6, ERROR 0x80004005)"},
        // The back-up's request fails at once, before the active controller's goes out.
        {TRUE, FALSE, false, false, "0x1950241(I4 6, ERROR 0x80004005)"},
    };
    for (const Case& c : cases) {
        // Owner and sink live through the whole loop, so what the previous case left must go
        // before the exact comparisons below.
        sink.calls.clear();
        owner.sent.clear();
        owner.mirroring = c.backUpReachable;
        // The last entry of sent is the message being answered, so its backUp flag tells which
        // controller is speaking.
        owner.answer = [&](std::span<const std::uint8_t>) {
            return (owner.sent.back().backUp ? c.backUpFails : c.primaryFails) ? kRefused : Bytes{};
        };
        SendSequenceDelete(owner, table, c.mirroring, SequencesDispid::DeleteSequence, format.DeleteMessage(3), &sink,
                           kId);
        owner.Run();
        EXPECT_EQ(sink.calls, std::vector<std::string>{c.expected}) << &c - cases;
        // Sequence 3 goes out as 0x02, since the wire counts from zero. The active controller gets
        // this one message even when the back-up refuses or cannot be reached.
        EXPECT_EQ(owner.SentTo(false), (std::vector<Bytes>{{0x50, 0x02}})) << &c - cases;
        EXPECT_EQ(owner.SentTo(true).size(), c.mirroring && c.backUpReachable ? 1U : 0U) << &c - cases;
        // Back to the test's own reference: a delete may not keep the sink after its report.
        EXPECT_EQ(sink.references, 1);
    }
}

TEST_F(SequenceDeleteTest, DeleteAllReportsUnderItsOwnMember)
{
    // Both controllers accept here, so the single report must carry 0x1950246 and not the
    // 0x1950241 of a single delete.
    owner.mirroring = TRUE;
    owner.answer = [](std::span<const std::uint8_t>) { return Bytes{}; };
    SendSequenceDelete(owner, table, TRUE, SequencesDispid::DeleteAllSequences, CSequenceWireFormat::DeleteAllMessage(),
                       &sink, kId);
    owner.Run();
    EXPECT_EQ(sink.calls, std::vector<std::string>{"0x1950246(I4 6, ERROR 0x0)"});
    EXPECT_EQ(owner.SentTo(true), (std::vector<Bytes>{{0x51}}));
}

}  // namespace

}  // namespace corvane::corvhw
