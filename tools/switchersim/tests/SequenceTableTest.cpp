// The simulated switcher's sequences: a sequence taken from its header, steps and end and
// given back as header and steps replies, deletes, and the messages it refuses.
#include "TablesFixture.h"

#include "tools/switchersim/SwitcherTables.h"
#include "tools/switchersim/TableLimits.h"

#include <gtest/gtest.h>

namespace switchersim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Status replies are 0x00 and a 32-bit code, high byte first: 0 here, 0xFFFFFFFF in kFailed, and
// 0x180 or 0x181 in the two refusals spelled out further down.
const Bytes kOk{0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kFailed{0x00, 0xFF, 0xFF, 0xFF, 0xFF};

// 64 sequences of 3-character titles and at most 4 steps, 10 monitors, 300 cameras.
SimulatorConfig SequenceConfig()
{
    SimulatorConfig config;
    // The limits shape the messages below: 64 sequences make the copy run's set 8 bytes and put
    // wire number 0x40 just out of range, a title length of 3 fixes where the header's later
    // fields stand, and 10 monitors need a monitor set of 2 bytes.
    config.capacity[kSequenceLimit] = 64;
    config.capacity[kSequenceTitleLength] = 3;
    config.capacity[kSequenceStepTotalLimit] = 4;
    config.capacity[kSequenceStepDwellTimeLimit] = 60;
    config.capacity[kMonitorLimit] = 10;
    config.capacity[kCameraLimit] = 300;
    return config;
}

// Sequence 5, "Abc", relative, two steps: monitor 9 camera 258 dwell 10, and monitor 1
// camera 1 with remote function 0x01020304 and dwell 62.
const Bytes kHeader{0xF8, 0x51, 0x04, 0x01, 'A', 'b', 'c', 0x01, 0x00, 0x02, 0x01, 0x01};
// After the sequence number, counted from 0, come the first and last step, 0x0000 and 0x0001, also
// from 0. A step is monitor less one, camera less one in two bytes, and dwell: 08 01 01 0A gives
// monitor 9, camera 258, dwell 10. The top bit of the dwell byte says a four-byte remote function
// follows, so 0xBE is 0x80 plus 62.
const Bytes kSteps{0xF8, 0x52, 0x04, 0x00, 0x00, 0x00, 0x01, 0x08, 0x01, 0x01,
                   0x0A, 0x00, 0x00, 0x00, 0xBE, 0x01, 0x02, 0x03, 0x04};
// The byte after the sequence number tells the two 0x51 messages apart: 0x01 opens a sequence and
// 0x00 closes it.
const Bytes kEnd{0xF8, 0x51, 0x04, 0x00};

class SequenceTableTest : public ::testing::Test {
protected:
    SequenceTableTest() : tables(SequenceConfig()) {}

    // Drops the messages that Answer returns before and after the reply, so a test that cares
    // about those has to call Answer itself.
    Bytes Send(const Bytes& message) { return tables.Answer(message).reply; }
    void Load()
    {
        // Order matters here, as steps and end are refused without an open header. A failed ASSERT
        // leaves Load only, and the calling test runs on.
        for (const Bytes& m : {kHeader, kSteps, kEnd})
            ASSERT_EQ(Send(m), kOk);
    }

    SwitcherTables tables;
};

TEST_F(SequenceTableTest, ASequenceIsKeptAtItsEndAndGivenBack)
{
    EXPECT_EQ(Send(kHeader), kOk);
    EXPECT_EQ(Send(kSteps), kOk);
    // Nothing may show in the table until the end message arrives. Find counts from 1, so wire
    // number 0x04 is sequence 5 here.
    EXPECT_EQ(tables.Sequences().Find(5), nullptr);
    EXPECT_EQ(Send(kEnd), kOk);
    const SequenceTable::Sequence* kept = tables.Sequences().Find(5);
    ASSERT_NE(kept, nullptr);
    // The header reply leaves the monitor set out, so it is checked on the kept sequence. Bit 0 of
    // the first byte is monitor 1 and bit 0 of the second is monitor 9, the two that the steps
    // use.
    EXPECT_EQ(kept->monitorSet, (Bytes{0x01, 0x01}));
    EXPECT_EQ(Send({0xF9, 1, 2, 3, 4, 0x51, 0x04}), (Bytes{0xF9, 1, 2, 3, 4, 'A', 'b', 'c', 0x01, 0x00, 0x02, 0x00}));
    // Asks for steps 1 to 1 counted from 0, so only the second step returns, remote function
    // included.
    EXPECT_EQ(Send({0xF9, 1, 2, 3, 4, 0x52, 0x04, 0x00, 0x01, 0x00, 0x01}),
              (Bytes{0xF9, 1, 2, 3, 4, 0x00, 0x00, 0x00, 0xBE, 0x01, 0x02, 0x03, 0x04, 0x00}));
    // A sequence never stored comes back blank and without steps.
    EXPECT_EQ(Send({0xF9, 1, 2, 3, 4, 0x51, 0x05}), (Bytes{0xF9, 1, 2, 3, 4, ' ', ' ', ' ', 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(SequenceTableTest, DeletesRemoveOneSequenceOrAll)
{
    Load();
    // Wire number 0x05 is sequence 6, which is not stored: the delete still succeeds and must
    // leave sequence 5 alone.
    EXPECT_EQ(Send({0x50, 0x05}), kOk);
    EXPECT_NE(tables.Sequences().Find(5), nullptr);
    EXPECT_EQ(Send({0x50, 0x04}), kOk);
    EXPECT_EQ(tables.Sequences().Find(5), nullptr);
    Load();
    // Code 0x51 on its own clears the whole table, whereas inside an 0xF8 or 0xF9 message the same
    // value marks a sequence header.
    EXPECT_EQ(Send({0x51}), kOk);
    EXPECT_EQ(tables.Sequences().Size(), 0U);
    // 0x40 is 64, which would be sequence 65 in a table of 64.
    EXPECT_EQ(Send({0x50, 0x40}), kFailed);
}

TEST_F(SequenceTableTest, MessagesOutOfOrderOrOfAnotherLengthAreRefused)
{
    // Same as kHeader but for a count of 5 steps, one more than the configured 4.
    const Bytes tooMany{0xF8, 0x51, 0x04, 0x01, 'A', 'b', 'c', 0x01, 0x00, 0x05, 0x01, 0x01};
    // No header has been accepted yet, so neither steps nor an end has a sequence to belong to.
    EXPECT_EQ(Send(kSteps), kFailed);
    EXPECT_EQ(Send(kEnd), kFailed);
    EXPECT_EQ(Send(tooMany), (Bytes{0x00, 0x00, 0x00, 0x01, 0x80}));
    // One byte short gives 0x181, a different code from the 0x180 for too many steps.
    EXPECT_EQ(Send(Bytes(kHeader.begin(), kHeader.end() - 1)), (Bytes{0x00, 0x00, 0x00, 0x01, 0x81}));
    ASSERT_EQ(Send(kHeader), kOk);
    EXPECT_EQ(Send(Bytes(kSteps.begin(), kSteps.end() - 1)), (Bytes{0x00, 0x00, 0x00, 0x01, 0x81}));
    // The length is right for one step, but index 2 lies past the two steps the header announced,
    // 0 and 1.
    EXPECT_EQ(Send({0xF8, 0x52, 0x04, 0x00, 0x02, 0x00, 0x02, 0x01, 0x01, 0x01, 0x0A}), kFailed);
    // Sequence 5 has a header but no end, so it is not stored and has no step to read. A header
    // request for an unstored sequence, by contrast, gets a blank one.
    EXPECT_EQ(Send({0xF9, 1, 2, 3, 4, 0x52, 0x04, 0x00, 0x00, 0x00, 0x00}), kFailed);
}

Bytes DigestBytes(std::uint32_t d)
{
    // High byte first, as the replies carry it: 0x01020304 becomes 01 02 03 04.
    return {static_cast<std::uint8_t>(d >> 24), static_cast<std::uint8_t>(d >> 16), static_cast<std::uint8_t>(d >> 8),
            static_cast<std::uint8_t>(d)};
}

TEST_F(SequenceTableTest, DigestsAreAnsweredWithTheRequestsFields)
{
    Load();
    const SequenceTable& sequences = tables.Sequences();
    // The reply is 0x07, the whole request repeated, then the digest of the table.
    EXPECT_EQ(Send({0x19, 1, 2, 3, 4, 0x50}),
              Joined({{0x07, 0x19, 1, 2, 3, 4, 0x50}, DigestBytes(sequences.Digest())}));
    EXPECT_EQ(Send({0x1A, 1, 2, 3, 4, 0x04}),
              Joined({{0x07, 0x1A, 1, 2, 3, 4, 0x04}, DigestBytes(*sequences.Digest(5))}));
    // Sequence 6 is not stored but still has a digest, so dereferencing it here is valid.
    EXPECT_NE(*sequences.Digest(5), *sequences.Digest(6));
    // In turn: a sequence past the 64th, no sequence number, one byte too many, and a request cut
    // short.
    const Bytes refused[] = {
        {0x1A, 1, 2, 3, 4, 0x40}, {0x1A, 1, 2, 3, 4}, {0x1A, 1, 2, 3, 4, 0x04, 0x00}, {0x1A, 1, 2}};
    for (const Bytes& message : refused) {
        EXPECT_EQ(Send(message), kFailed);
    }
}

// The set comes as a status message of its own before the request's plain success.
TEST_F(SequenceTableTest, CopyRunNamesTheSequencesKept)
{
    const Bytes copyRun = {0x1B, 1, 2, 3, 4};
    using Messages = std::vector<Bytes>;
    SwitcherTables::TableAnswer answer = tables.Answer(copyRun);
    EXPECT_EQ(answer.reply, kOk);
    EXPECT_EQ(answer.before, Messages{Joined({{0x07, 0x1B, 1, 2, 3, 4}, Bytes(8, 0x00)})}) << "none kept";
    Load();
    answer = tables.Answer(copyRun);
    EXPECT_EQ(answer.reply, kOk);
    // One bit for each sequence, lowest bit first: sequence 5 is bit 4 of the first byte, 0x10,
    // and the other seven bytes stay 0.
    EXPECT_EQ(answer.before, Messages{Joined({{0x07, 0x1B, 1, 2, 3, 4, 0x10}, Bytes(7, 0x00)})}) << "sequence 5 kept";
    EXPECT_TRUE(answer.after.empty());
    for (const Bytes& refused : {Bytes{0x1B, 1, 2, 3}, Bytes{0x1B, 1, 2, 3, 4, 5}}) {
        answer = tables.Answer(refused);
        EXPECT_EQ(answer.reply, kFailed);
        // A refused request must not send a set ahead of its failure.
        EXPECT_TRUE(answer.before.empty());
    }
}

// Sequence 5 as the back-up keeps it while the primary keeps kHeader and kSteps.
struct SequenceDifferenceCase {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    Bytes header;
    Bytes steps;
};

// Works on its own copy, so the shared kHeader and kSteps stay as they are. The index is not
// checked and must lie inside the message.
Bytes With(Bytes message, std::size_t at, std::uint8_t value)
{
    message[at] = value;
    return message;
}

class SequenceDigestPairTest : public ::testing::TestWithParam<SequenceDifferenceCase> {
protected:
    static void Put(SwitcherTables& tables, const std::vector<Bytes>& messages)
    {
        for (const Bytes& m : messages) {
            ASSERT_EQ(tables.Answer(m).reply, kOk);
        }
    }
    static void ExpectEqual(const SwitcherTables& a, const SwitcherTables& b, bool equal)
    {
        EXPECT_EQ(a.Sequences().Digest() == b.Sequences().Digest(), equal);
        EXPECT_EQ(a.Sequences().Digest(5) == b.Sequences().Digest(5), equal);
        // Sequence 6 is never written on either side, so its digests must agree even while
        // sequence 5 differs.
        EXPECT_EQ(a.Sequences().Digest(6), b.Sequences().Digest(6));
    }

    SwitcherTables primary_{SequenceConfig()};
    SwitcherTables backup_{SequenceConfig()};
};

TEST_P(SequenceDigestPairTest, EqualOnlyForEqualSequences)
{
    ExpectEqual(primary_, backup_, true);
    Put(primary_, {kHeader, kSteps, kEnd});
    Put(backup_, {GetParam().header, GetParam().steps, kEnd});
    ExpectEqual(primary_, backup_, false);
    // Sending sequence 5 again replaces the differing one. Equal digests afterwards show that they
    // follow the content kept, not the messages that led to it.
    Put(backup_, {kHeader, kSteps, kEnd});
    ExpectEqual(primary_, backup_, true);
}

// Each case changes one thing, by its offset in the message. In kSteps, offset 9 is the low byte
// of the first camera, so 0x03 turns camera 258 into 260. Dropping a step takes both a header
// count of 1 and a steps message that covers 0 to 0.
INSTANTIATE_TEST_SUITE_P(Changes, SequenceDigestPairTest,
                         ::testing::Values(SequenceDifferenceCase{"title", With(kHeader, 5, 'B'), kSteps},
                                           SequenceDifferenceCase{"relative", With(kHeader, 7, 0x00), kSteps},
                                           SequenceDifferenceCase{"monitor_set", With(kHeader, 10, 0x00), kSteps},
                                           SequenceDifferenceCase{"camera", kHeader, With(kSteps, 9, 0x03)},
                                           SequenceDifferenceCase{"dwell", kHeader, With(kSteps, 10, 0x0B)},
                                           SequenceDifferenceCase{"remote_function", kHeader, With(kSteps, 18, 0x05)},
                                           SequenceDifferenceCase{
                                               "one_step_fewer",
                                               With(kHeader, 9, 0x01),
                                               {0xF8, 0x52, 0x04, 0x00, 0x00, 0x00, 0x00, 0x08, 0x01, 0x01, 0x0A}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SequenceDigestPair, ASequenceKeptBlankDigestsAsNoneKept)
{
    SwitcherTables primary(SequenceConfig());
    SwitcherTables backup(SequenceConfig());
    // With a count of 0 steps, the end may follow the header directly.
    ASSERT_EQ(backup.Answer(Bytes{0xF8, 0x51, 0x04, 0x01, ' ', ' ', ' ', 0x00, 0x00, 0x00, 0x00, 0x00}).reply, kOk);
    ASSERT_EQ(backup.Answer(kEnd).reply, kOk);
    // Shows the sequence really is stored, without which the equal digests below would prove
    // nothing.
    ASSERT_NE(backup.Sequences().Find(5), nullptr);
    EXPECT_EQ(backup.Sequences().Digest(), primary.Sequences().Digest());
    EXPECT_EQ(backup.Sequences().Digest(5), primary.Sequences().Digest(5));
}

}  // namespace
}  // namespace switchersim
