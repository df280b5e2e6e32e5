// The sequence table as a client calls it: each member's messages, the DISPID its caller
// hears progress and the one final status under, the deletes and the upload of programmed
// sequences that is refused at once.
#include "corvhw/tables/Sequences.h"
#include "corvhw/core/objects/SequenceSite.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"
#include "corvhw/link/document/ObjectMessageTargets.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/SequenceDispids.h"
#include "shared/TableDispids.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace device_test;
using transfer_test::CFakeConfigurationTable;
using transfer_test::CSimulatedTable;

constexpr LONG kId = 3;

class CFakeSequenceSite final : public ISequenceSite {
public:
    CFakeSequenceSite() : owner(switchersim::SimulatorConfig{})
    {
        // Both controllers accept each message with an empty answer, so a failure heard in these
        // tests comes from the table itself.
        owner.answer = [](std::span<const std::uint8_t>) { return Bytes{}; };
    }

    IRequestOwner& GetRequestOwner() override { return owner; }
    // Starts the operation inside the submitting call instead of queueing it, then gives up the
    // reference it was handed. The tests call owner.Run() afterwards to let the answers in.
    void SubmitOperation(CTransferOperation* operation) override
    {
        operation->Start();
        operation->Release();
    }
    // One flag serves as the document's mirroring and as the simulated owner's, so a test switches
    // both together.
    BOOL IsMirroring() override { return owner.mirroring; }
    LONG GetSystemVersion() override { return systemVersion; }
    WORD GetSpecificationVersion() override { return 600; }
    IDispatch* GetDigestSource(BOOL) override { return nullptr; }
    CObjectMessageTargets& GetObjectMessageTargets() override { return targets; }

    CSimulatedTable owner;
    CObjectMessageTargets targets;
    LONG systemVersion = 1650;
};

// One sequence of one step on monitor 2, camera 7, dwell 3, as the configuration keeps it
// (one row, configured).
Bytes OneSequence(std::uint8_t number)
{
    // Only the sequence number varies. The record keeps it as given, counted from one, and it is
    // lowered when sent: 5 appears as 0x04 in the messages below.
    return {1, 0, 0, 0, 1, 0, 0, 0, number, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'T', 1, 0, 0,
            0, 1, 0, 0, 0, 7, 0, 0, 0,      0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0,   0, 0};
}

class SequencesTest : public ::testing::Test {
protected:
    // The title length of 2 shows in the messages: the stored one-letter title T goes out padded
    // with a blank. The table is built on the capacity record, which must be declared before it.
    SequencesTest()
        : capacity(CapacityWith({{SystemCapacityDispid::SequenceLimit, 64},
                                 {SystemCapacityDispid::MonitorLimit, 16},
                                 {SystemCapacityDispid::CameraLimit, 300},
                                 {SystemCapacityDispid::SequenceTitleLength, 2},
                                 {SystemCapacityDispid::SequenceStepDwellTimeLimit, 60},
                                 {SystemCapacityDispid::SequenceStepTotalLimit, 8}})),
          table(&document, site, *capacity)
    {
    }

    // Runs a transfer member on configuration; the final statuses heard.
    std::vector<std::string> Transfer(DISPID dispid, CFakeConfigurationTable& configuration)
    {
        // S_OK says only that the call was taken; how the transfer ended is heard through the sink
        // once the owner has run.
        EXPECT_EQ(Method(table, dispid, {Dispatch(&configuration), Dispatch(&sink), Long(kId)}), S_OK);
        site.owner.Run();
        std::vector<std::string> finals;
        // Progress comes to the same sink under the same DISPID, with statuses whose text starts
        // 0x200000, and is left out. Every other status counts as final, so a second one would
        // show up in the result.
        for (const std::string& call : sink.calls)
            if (call.find("ERROR 0x200000") == std::string::npos)
                finals.push_back(call);
        return finals;
    }

    CFakeDocument document;
    CFakeSequenceSite site;
    std::unique_ptr<CSystemCapacityRecord> capacity;
    CSequences table;
    RecordingSink sink;
};

TEST_F(SequencesTest, EachTransferMemberReportsUnderItsOwnDispid)
{
    struct Case {
        DISPID dispid;
        LONG type;
        LONG systemVersion;
        Bytes first;
    };
    // From 1650 on a download of the whole table opens with a bracket, below that with the delete
    // of all sequences. Programmed sequences have a bracket of their own, ending in 0x80, and
    // below 1650 start straight with the header, so nothing is cleared first. A single sequence
    // has no bracket even at 1650.
    const Case cases[] = {
        {TableDispid::Download, ObjectTypeCode::Sequences, 1649, {0x51}},
        {TableDispid::Download, ObjectTypeCode::Sequences, 1650, {0x01, 0x01, 0xC0}},
        {SequencesDispid::DownloadProgrammedSequences, ObjectTypeCode::Sequences, 1650, {0x01, 0x01, 0x80}},
        {SequencesDispid::DownloadProgrammedSequences,
         ObjectTypeCode::Sequences,
         1649,
         {0xF8, 0x51, 0x04, 0x01, 'T', ' ', 0x00, 0x00, 0x01, 0x00, 0x02}},
        {SequencesDispid::DownloadSequence,
         ObjectTypeCode::Sequence,
         1650,
         {0xF8, 0x51, 0x04, 0x01, 'T', ' ', 0x00, 0x00, 0x01, 0x00, 0x02}},
    };
    for (const Case& c : cases) {
        // Transfer reads everything the sink has heard so far, so the calls of the case before
        // must be gone.
        sink.calls.clear();
        site.owner.sent.clear();
        site.systemVersion = c.systemVersion;
        CFakeConfigurationTable configuration(OneSequence(5), c.type);
        EXPECT_EQ(Transfer(c.dispid, configuration), std::vector<std::string>{Heard(c.dispid, kId, S_OK)});
        ASSERT_FALSE(site.owner.sent.empty());
        // Only the first message is compared, as that is where the members and versions differ.
        EXPECT_EQ(site.owner.sent.front().message, c.first);
    }
}

TEST_F(SequencesTest, ATransferOfTheWrongKindOfObjectSendsNothing)
{
    // A configuration of type Sequences is offered to the member that moves a single Sequence. The
    // mismatch is reported as a status under that member's DISPID, not as a failed call.
    CFakeConfigurationTable configuration(OneSequence(5), ObjectTypeCode::Sequences);
    EXPECT_EQ(Transfer(SequencesDispid::UploadSequence, configuration),
              std::vector<std::string>{Heard(SequencesDispid::UploadSequence, kId, kUnknownTableType)});
    EXPECT_TRUE(site.owner.sent.empty());
}

TEST_F(SequencesTest, UploadOfProgrammedSequencesIsRefusedBeforeTheCallReturns)
{
    CFakeConfigurationTable configuration(OneSequence(5), ObjectTypeCode::Sequences);
    // The owner is not run here, so the report can only have come from within the call. The call
    // itself returns S_OK while the sink hears E_FAIL.
    EXPECT_EQ(Method(table, SequencesDispid::UploadProgrammedSequences,
                     {Dispatch(&configuration), Dispatch(&sink), Long(kId)}),
              S_OK);
    EXPECT_EQ(sink.calls, std::vector<std::string>{Heard(SequencesDispid::UploadProgrammedSequences, kId, E_FAIL)});
    EXPECT_TRUE(site.owner.sent.empty());
}

TEST_F(SequencesTest, DeletesSendTheirMessagesAndReportOnce)
{
    // Mirroring is on, so each delete goes to both controllers, and the sink must still hear one
    // report for each and not two.
    site.owner.mirroring = TRUE;
    EXPECT_EQ(Method(table, SequencesDispid::DeleteSequence, {Long(5), Dispatch(&sink), Long(kId)}), S_OK);
    EXPECT_EQ(Method(table, SequencesDispid::DeleteAllSequences, {Dispatch(&sink), Long(kId)}), S_OK);
    // Both deletes are under way before any answer is let in. The reports and the messages to each
    // controller must still keep the order of the calls.
    site.owner.Run();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{Heard(SequencesDispid::DeleteSequence, kId, S_OK),
                                                    Heard(SequencesDispid::DeleteAllSequences, kId, S_OK)}));
    EXPECT_EQ(site.owner.SentTo(true), (std::vector<Bytes>{{0x50, 0x04}, {0x51}}));
    EXPECT_EQ(site.owner.SentTo(false), (std::vector<Bytes>{{0x50, 0x04}, {0x51}}));
}

}  // namespace

}  // namespace corvane::corvhw
