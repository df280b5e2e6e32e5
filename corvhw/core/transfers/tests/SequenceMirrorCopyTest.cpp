// The copy of one sequence from the simulated primary to the simulated back-up: the copy
// equals the primary's sequence with its monitor set, and a copy that fails anywhere leaves
// the back-up's sequence as it was.
#include "corvhw/core/transfers/SequenceMirrorCopy.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace transfer_test;

// Given in place of a controller's reply to make that one message fail.
const Bytes kRefused{0x00, 0xFF, 0xFF, 0xFF, 0xFF};

// The capacities must agree with the limits the fixture gives its wire format, as the format
// decides the field sizes the simulated tables have to read: 4 title bytes, and 2 bytes of monitor
// set for 16 monitors.
switchersim::SimulatorConfig Config()
{
    switchersim::SimulatorConfig config;
    config.capacity[switchersim::kSequenceLimit] = 64;
    config.capacity[switchersim::kMonitorLimit] = 16;
    config.capacity[switchersim::kCameraLimit] = 300;
    config.capacity[switchersim::kSequenceTitleLength] = 4;
    config.capacity[switchersim::kSequenceStepDwellTimeLimit] = 60;
    config.capacity[switchersim::kSequenceStepTotalLimit] = 8;
    return config;
}

// Sequence 3, "Tour", three steps on monitors 9, 1 and 16, one with a remote function.
const std::vector<Bytes> kSequence{
    {0xF8, 0x51, 0x02, 0x01, 'T', 'o', 'u', 'r', 0x01, 0x00, 0x03, 0x81, 0x01},
    {0xF8, 0x52, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0x05, 0x0A, 0x00,
     0x00, 0x06, 0xBE, 0x11, 0x22, 0x33, 0x44, 0x0F, 0x01, 0x2B, 0x3C},
    {0xF8, 0x51, 0x02, 0x00},
};

class SequenceMirrorCopyTest : public ::testing::Test {
protected:
    // The sequence is put into the primary by answering its messages directly. They do not pass
    // through the table's transfer steps, and the back-up starts without sequence 3.
    SequenceMirrorCopyTest() : table(Config()), format(SSequenceLimits{64, 16, 300, 4, 60, 8})
    {
        table.mirroring = TRUE;
        // Replies of at most one step.
        table.settings.baud = 100;
        for (const Bytes& m : kSequence)
            table.primary.Answer(m);
    }

    // Start only begins the copy; Run carries it to its end, after which the test gives up its own
    // reference.
    void Copy(LONG sequence)
    {
        auto* operation = new CSequenceMirrorCopyOperation(table, format, sequence, std::nullopt);
        operation->Start();
        table.Run();
        operation->Release();
    }

    CSimulatedTable table;
    CSequenceWireFormat format;
};

TEST_F(SequenceMirrorCopyTest, TheBackUpGetsThePrimarysSequenceWithItsMonitorSet)
{
    Copy(3);
    const auto* copied = table.backUp.Sequences().Find(3);
    // Stops the test before a null pointer is read if the back-up never stored the sequence.
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied, *table.primary.Sequences().Find(3));
    // Checked by value too, since the comparison above would also hold if both sets were wrong in
    // the same way. The highest monitor is in the first byte: 0x81 is monitors 16 and 9, 0x01 is
    // monitor 1.
    EXPECT_EQ(copied->monitorSet, (Bytes{0x81, 0x01}));
    EXPECT_EQ(table.notifications.back().status, S_OK);
}

TEST_F(SequenceMirrorCopyTest, ASequenceWithoutStepsReachesTheBackUpAsHeaderAndEnd)
{
    // The primary was never given sequence 7, so it comes as blanks with no steps. It still has to
    // reach the back-up, as number 6 counted from zero, with no step message between header and
    // end.
    Copy(7);
    EXPECT_EQ(table.SentTo(true),
              (std::vector<Bytes>{{0xF8, 0x51, 0x06, 0x01, ' ', ' ', ' ', ' ', 0x00, 0x00, 0x00, 0x00, 0x00},
                                  {0xF8, 0x51, 0x06, 0x00}}));
}

TEST_F(SequenceMirrorCopyTest, ACopyThatFailsLeavesTheBackUpsSequenceAsItWas)
{
    // An older sequence 3 without steps, closed by the end message that kSequence also uses.
    const Bytes oldHeader{0xF8, 0x51, 0x02, 0x01, 'O', 'l', 'd', ' ', 0x00, 0x00, 0x00, 0x00, 0x00};
    table.backUp.Answer(oldHeader);
    table.backUp.Answer(kSequence[2]);
    // A copy by value, because the table's own entry may change during the attempts below.
    const switchersim::SequenceTable::Sequence before = *table.backUp.Sequences().Find(3);
    struct Case {
        bool backUp;
        std::size_t failingMessage;  // of the messages to that controller
    };
    // Counted from zero for each controller: the primary's first and third request, then the
    // back-up's second and fourth message.
    const Case cases[] = {{false, 0}, {false, 2}, {true, 1}, {true, 3}};
    for (const Case& c : cases) {
        // The failing message is found by counting what was sent, so each case has to start from
        // none.
        table.sent.clear();
        table.answer = [&](std::span<const std::uint8_t> message) {
            // The message being answered is already the last one in sent. For {true, 1} the count
            // is therefore 2 when the back-up's second message is refused.
            const bool toBackUp = table.sent.back().backUp;
            if (toBackUp == c.backUp && table.SentTo(toBackUp).size() == c.failingMessage + 1)
                return kRefused;
            // The other messages reach the simulated tables, while a refused one leaves no trace
            // there.
            return (toBackUp ? table.backUp : table.primary).Answer(message).reply;
        };
        Copy(3);
        EXPECT_EQ(*table.backUp.Sequences().Find(3), before) << c.backUp << c.failingMessage;
        EXPECT_EQ(table.notifications.back().status, E_FAIL);
    }
}

}  // namespace

}  // namespace corvane::corvhw
