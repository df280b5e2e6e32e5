// The time event and service request tables while the document mirrors: a download reaches
// both controllers, or neither when the switcher would not take a record, and a changed table is copied from the controller in use to the other
// one unless their digests are equal, nothing being copied without mirroring.
#include "corvhw/core/transfers/tests/SimulatedControllersDocument.h"
#include "corvhw/tables/ServiceRequests.h"
#include "corvhw/tables/TimeEvents.h"
#include "corvhw/tables/tests/SimulatedDocumentFixture.h"

#include "shared/TableDispids.h"

#include <gtest/gtest.h>

#include <bit>

namespace corvane::corvhw {

namespace {

using simulated_document::Capacity;
using simulated_document::RecordSet;
using transfer_test::CFakeConfigurationTable;
using transfer_test::CSimulatedControllersDocument;
using transfer_test::CSimulatedDiagnostics;
using transfer_test::CSimulatedTable;
namespace sim = switchersim;

// Runs the same two mirroring tests on the time event table and the service request table, the
// digest code of the case choosing between them. Download serialises a fresh configuration, passes
// it to the chosen table and returns the last report its sink heard. The tests then compare the
// digests of the two simulated controllers and look at the messages sent. Mirroring is switched on
// the shared link, so a test sets it before the call it is meant to affect.
constexpr BYTE kTimeEventDigest = 0xA0;
constexpr BYTE kServiceRequestDigest = 0xD0;
// Both tables have three entries, so a refused last record has two acceptable ones ahead of it.
constexpr std::size_t kEntries = 3;

// One configuration serves both controllers and both tables, so the records below must keep within
// its limits: 2 actions a request and 6 characters of texts.
sim::SimulatorConfig Config()
{
    sim::SimulatorConfig config = simulated_document::SmallSwitcher();
    config.capacity[sim::kTimeEventLimit] = kEntries;
    config.capacity[sim::kTimeEventMessageLength] = 4;
    config.capacity[sim::kServiceRequestLimit] = kEntries;
    config.capacity[sim::kServiceRequestActionLimit] = 2;
    config.capacity[sim::kServiceRequestTextLength] = 6;
    return config;
}

std::vector<CTimeEventRecord> TimeEvents()
{
    std::vector<CTimeEventRecord> records(kEntries);
    for (std::size_t n = 0; n < kEntries; ++n) {
        records[n].number.number = static_cast<LONG>(n + 1);
        records[n].function = 9;
        records[n].interval = static_cast<LONG>(n + 1);
        // The bit cast passes the no-date pattern on unchanged, where a numeric conversion could
        // alter it; it compiles only if both types have the same size.
        records[n].beginTime = records[n].endTime = std::bit_cast<ULONGLONG>(CTimeEventWire::kNoDate);
    }
    return records;
}

std::vector<CServiceRequestRecord> ServiceRequests()
{
    std::vector<CServiceRequestRecord> records(kEntries);
    for (std::size_t n = 0; n < kEntries; ++n) {
        records[n].number.number = static_cast<LONG>(n + 1);
        records[n].actions.resize(2);
        // Only the second action is filled. The first stays empty until the refused case gives it
        // a text.
        records[n].actions[1].enableAction = 1;
        records[n].actions[1].activationAction = "GO";
    }
    return records;
}

struct STableCase {
    const char* name;
    // Serves twice: it selects the table under test and names the digest to read.
    BYTE digest;
};

class TimeEventAndServiceRequestMirroringTest : public ::testing::TestWithParam<STableCase> {
protected:
    TimeEventAndServiceRequestMirroringTest()
    {
        // The document keeps plain pointers to these members, which are declared before it and
        // therefore outlive it.
        document.primaryDiagnostics = &primaryDiagnostics;
        document.backUpDiagnostics = &backUpDiagnostics;
    }

    CCorvaneConfigurationObject& Table()
    {
        // The cast gives the conditional a common type, since the two tables are different
        // classes; the other one then converts to the base as well.
        return GetParam().digest == kTimeEventDigest ? static_cast<CCorvaneConfigurationObject&>(*events) : *requests;
    }
    // The case's table downloaded from a configuration of it; refused: with a last record
    // the switcher would not take. The report the sink hears last.
    std::string Download(bool refused = false)
    {
        // These locals hide the members of the same names, which are the tables themselves;
        // Table() still reaches those.
        std::vector<CTimeEventRecord> events = TimeEvents();
        std::vector<CServiceRequestRecord> requests = ServiceRequests();
        if (refused) {
            // Spoils both sets, though only the case's own is used: a function one above the
            // highest, and a text of 8 characters where 6 are allowed.
            events.back().function = CTimeEventWire::kHighestFunction + 1;
            requests.back().actions[0].deactivationAction = "TOO LONG";
        }
        const bool timeEvents = GetParam().digest == kTimeEventDigest;
        CFakeConfigurationTable source(timeEvents ? RecordSet(events) : RecordSet(requests),
                                       timeEvents ? ObjectTypeCode::TimeEvents : ObjectTypeCode::ServiceRequests);
        VARIANT result;
        // S_OK is expected for a refused download too, as its error goes to the sink. The report
        // is read straight afterwards with no queue to run, so the transfer has to end within the
        // call.
        EXPECT_EQ(object_test::Call(
                      Table(), TableDispid::Download, DISPATCH_METHOD,
                      {object_test::Dispatch(&source), object_test::Dispatch(&sink), object_test::Long(1)}, result),
                  S_OK);
        return sink.calls.empty() ? "" : sink.calls.back();
    }
    std::optional<std::uint32_t> Digest(bool backUp)
    {
        return (backUp ? link.backUp : link.primary).Digests().OfTable(GetParam().digest);
    }

    object_test::RecordingSink sink;
    // The on-line document of two simulated controllers and their diagnostic objects.
    CSimulatedTable link{Config()};
    // Declaration order matters from here on: the diagnostics refer to the link, the document to
    // both, and the tables to the document, so destruction runs safely backwards.
    CSimulatedDiagnostics primaryDiagnostics{link.primary};
    CSimulatedDiagnostics backUpDiagnostics{link.backUp};
    CSimulatedControllersDocument document{link, 640};
    // Both tables are built for every case, although a case uses only one.
    std::unique_ptr<CTimeEvents> events = std::make_unique<CTimeEvents>(&document, document, Capacity(Config()));
    std::unique_ptr<CServiceRequests> requests = std::make_unique<CServiceRequests>(&document, document,
                                                                                    Capacity(Config()));
};

TEST_P(TimeEventAndServiceRequestMirroringTest, ADownloadReachesBothControllersOrNeither)
{
    link.mirroring = TRUE;
    const auto blank = Digest(false);
    // The refusal comes first, while nothing has been sent, so the empty list below covers both
    // controllers and the opening messages as well.
    EXPECT_EQ(Download(true), "0x1000241(I4 1, ERROR 0xa1801205)");
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(Download(), "0x1000241(I4 1, ERROR 0x0)");
    // Shows that the primary really changed; otherwise the equality that follows could be that of
    // two untouched tables.
    EXPECT_NE(Digest(false), blank);
    EXPECT_EQ(Digest(true), Digest(false));
}

TEST_P(TimeEventAndServiceRequestMirroringTest, AChangedTableIsCopiedToTheOtherControllerWhileMirroringOnly)
{
    EXPECT_EQ(Download(), "0x1000241(I4 1, ERROR 0x0)");
    // The download ran before mirroring was switched on, so the back-up controller still has its
    // starting digest.
    const auto blank = Digest(true);
    ASSERT_NE(Digest(false), blank);
    // The order counts: copying first would make the digests equal, and the pass without mirroring
    // could no longer show that nothing was copied.
    for (const BOOL mirroring : {FALSE, TRUE}) {
        link.mirroring = mirroring;
        link.sent.clear();
        EXPECT_EQ(Table().CreateMirrorCopyOperation(0), 0);
        EXPECT_EQ(Digest(true) == Digest(false), mirroring != FALSE);
    }
    // Equal digests: nothing is uploaded or sent.
    link.sent.clear();
    // Mirroring is still on from the last pass, so only the equal digests can explain why nothing
    // is sent.
    EXPECT_EQ(Table().CreateMirrorCopyOperation(0), 0);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(link.pending, 0);
}

// Each case name ends up in the test name, where it must be unique.
INSTANTIATE_TEST_SUITE_P(Tables, TimeEventAndServiceRequestMirroringTest,
                         ::testing::Values(STableCase{"TimeEvents", kTimeEventDigest},
                                           STableCase{"ServiceRequests", kServiceRequestDigest}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
