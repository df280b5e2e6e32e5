// The service request table against the simulated switcher: the table downloaded and
// uploaded back equal, texts the switcher could not read back refused before they reach
// it, and an upload record whose area runs past the reply.
#include "corvhw/tables/ServiceRequests.h"
#include "corvhw/tables/tests/SimulatedDocumentFixture.h"

#include "shared/TableDispids.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace simulated_document;
using object_test::Call;
using object_test::Dispatch;
using object_test::Long;
using object_test::RecordingSink;
namespace sim = switchersim;

// Drives the service request table through its Download and Upload members and judges each
// transfer by the last call its sink records. Records from Requests are serialised into a fake
// configuration table, Transfer makes the call and then runs the document's queue, and only after
// that is the outcome known. The simulator and the table take their limits from the same Config.
// One test swaps the simulated switcher's answers for a handmade reply, and the last reads the
// table's type and count without a transfer.
constexpr LONG kTransferId = 7;
constexpr std::size_t kRequests = 3;

// Three service requests of two actions with 6 characters of texts.
sim::SimulatorConfig Config()
{
    // Only the service request limits are added here; the keyboard and alarm limits stay because
    // the document also builds those tables.
    sim::SimulatorConfig config = SmallSwitcher();
    config.capacity[sim::kServiceRequestLimit] = kRequests;
    config.capacity[sim::kServiceRequestActionLimit] = 2;
    config.capacity[sim::kServiceRequestTextLength] = 6;
    return config;
}

// Request n's two actions: enable bytes and texts, or blank ones.
std::vector<CServiceRequestRecord> Requests(bool configured)
{
    // Each row holds request n's texts in the order activation, deactivation of action 1, then of
    // action 2. The last row, ON, X, Y and OF, adds up to exactly the 6 characters allowed, and
    // the first is wholly empty.
    const char* texts[kRequests][4] = {{"", "", "", ""}, {"", "", "", "AB"}, {"ON", "X", "Y", "OF"}};
    std::vector<CServiceRequestRecord> records(kRequests);
    for (std::size_t n = 0; n < kRequests; ++n) {
        records[n].number.number = static_cast<LONG>(n + 1);
        records[n].actions.resize(2);
        for (std::size_t a = 0; a < 2; ++a) {
            SServiceRequestAction& action = records[n].actions[a];
            action.number = static_cast<LONG>(a + 1);
            // Blank records keep their numbers and both actions, so they differ from configured
            // ones only in enable bytes and texts.
            if (!configured)
                continue;
            // Alternates across requests and actions: request 1 gets 0 and 1, request 2 gets 1 and
            // 0, request 3 gets 0 and 1.
            action.enableAction = static_cast<LONG>((n + a) % 2);
            action.activationAction = texts[n][2 * a];
            action.deactivationAction = texts[n][2 * a + 1];
        }
    }
    return records;
}

class ServiceRequestsTest : public ::testing::Test {
protected:
    // Runs what is still queued while the table, the document and the sink all exist, since
    // members are destroyed only after this body.
    ~ServiceRequestsTest() override { document.Run(); }

    void Transfer(DISPID dispid, IDispatch* table)
    {
        // S_OK means only that the call was accepted; a failed transfer also returns it and
        // reports its error to the sink. If the assertion fails, this helper returns without
        // running the queue.
        VARIANT result;
        ASSERT_EQ(Call(*requests, dispid, DISPATCH_METHOD, {Dispatch(table), Dispatch(&requester), Long(kTransferId)},
                       result),
                  S_OK);
        document.Run();
    }
    std::string LastReport() const { return requester.calls.empty() ? "" : requester.calls.back(); }

    // The sink outlives the document, whose objects hold it.
    RecordingSink requester;
    CSwitcherDocument document{Config()};
    // Declared last and so destroyed first, because it refers to the document.
    std::unique_ptr<CServiceRequests> requests = std::make_unique<CServiceRequests>(&document, document,
                                                                                    Capacity(Config()));
};

TEST_F(ServiceRequestsTest, TheTableDownloadedUploadsBackEqual)
{
    std::vector<CServiceRequestRecord> configured = Requests(true);
    transfer_test::CFakeConfigurationTable source(RecordSet(configured), ObjectTypeCode::ServiceRequests);
    std::vector<CServiceRequestRecord> blank = Requests(false);
    transfer_test::CFakeConfigurationTable target(RecordSet(blank), ObjectTypeCode::ServiceRequests);

    Transfer(TableDispid::Download, &source);
    EXPECT_EQ(LastReport(), "0x1000241(I4 7, ERROR 0x0)");
    // Guards front and back, and proves that something was sent between the opening and closing
    // messages, which differ only in their second byte.
    ASSERT_GE(document.sent.size(), 3u);
    EXPECT_EQ(document.sent.front(), (Bytes{0x01, 0x01, 0x80}));
    EXPECT_EQ(document.sent.back(), (Bytes{0x01, 0x00, 0x80}));
    // Request 2 has enable bytes 1 and 0. Its three empty texts leave one zero byte each, and the
    // last text, AB, is kept without a closing zero.
    EXPECT_EQ(document.tables.ServiceRequests().At(2),
              (sim::ServiceRequestRecord{{0x01, 0x00}, {0x00, 0x00, 0x00, 'A', 'B'}}));

    Transfer(TableDispid::Upload, &target);
    EXPECT_EQ(LastReport(), "0x1000242(I4 7, ERROR 0x0)");
    // The target began with blank records, so equality can come only from what the upload wrote.
    const Bytes sent = RecordSet(configured);
    EXPECT_EQ(target.GetRecordSet(sent.size()), sent);
}

TEST_F(ServiceRequestsTest, TextsTooLongFailTheDownloadBeforeAnythingIsSent)
{
    std::vector<CServiceRequestRecord> configured = Requests(true);
    // Seven characters where 6 are allowed, placed in the last request: the two valid ones before
    // it must not go out either, nor the opening message.
    configured[2].actions[0].activationAction = "SEVEN..";
    transfer_test::CFakeConfigurationTable source(RecordSet(configured), ObjectTypeCode::ServiceRequests);
    Transfer(TableDispid::Download, &source);
    EXPECT_EQ(LastReport(), "0x1000241(I4 7, ERROR 0xa1801205)");
    EXPECT_TRUE(document.sent.empty());
}

TEST_F(ServiceRequestsTest, AnAreaPastTheEndOfTheReplyFailsTheUpload)
{
    document.reply = [](std::span<const std::uint8_t> message) {
        // Echoes the first 5 bytes of the request ahead of the records, so a request must have at
        // least that many. The reply is 12 bytes long and the area starts at offset 8, so a count
        // of 9 would end it at 17.
        Bytes reply(message.begin(), message.begin() + 5);
        // The area counts 9 bytes and takes the end byte with it.
        const Bytes records = {0x01, 0x00, 0x09, 'A', 0x00, 'B', 0x00};
        reply.insert(reply.end(), records.begin(), records.end());
        return reply;
    };
    std::vector<CServiceRequestRecord> blank = Requests(false);
    transfer_test::CFakeConfigurationTable target(RecordSet(blank), ObjectTypeCode::ServiceRequests);
    Transfer(TableDispid::Upload, &target);
    EXPECT_EQ(LastReport(), "0x1000242(I4 7, ERROR 0xa1801205)");
}

TEST_F(ServiceRequestsTest, TheTableCountsTheServiceRequestsOfTheCapacity)
{
    // The object's own type differs from the ServiceRequests code that its configuration tables
    // carry in the transfers above.
    EXPECT_EQ(requests->GetObjectType(), ObjectTypeCode::HardwareServiceRequests);
    EXPECT_EQ(requests->GetCount(), static_cast<LONG>(kRequests));
}

}  // namespace

}  // namespace corvane::corvhw
