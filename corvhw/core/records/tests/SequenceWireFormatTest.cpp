// The sequence messages and replies against bytes built by hand from their layouts: numbers
// in their formats, the padded title, the monitor set counted from its end, the step's flag
// byte with the coded dwell time and the optional remote function, and the replies' checks.
#include "corvhw/core/records/SequenceWireFormat.h"

#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

using Bytes = CSequenceWireFormat::Bytes;

// 64 sequences and 16 monitors take one byte each, 300 cameras two.
constexpr SSequenceLimits kLimits{64, 16, 300, 4, 60, 8};

// The step's own number is left unset, since the messages take their positions from the requested
// range. A remote function of 0 stands for none and adds no bytes to the message.
SSequenceStep Step(LONG monitor, LONG camera, SHORT dwell, LONG remote = 0)
{
    SSequenceStep step;
    step.camera = {camera, remote};
    step.monitor = monitor;
    step.dwellTime = dwell;
    return step;
}

// The record comes back in a unique_ptr, so a test can dereference the call directly in an
// expectation. The temporary then lives until the comparison is over.
std::unique_ptr<CSequenceRecord> Sequence(LONG number, const char* title, LONG relative,
                                          std::vector<SSequenceStep> steps)
{
    auto record = std::make_unique<CSequenceRecord>();
    record->number.number = number;
    record->title = title;
    record->relative = relative;
    record->steps = std::move(steps);
    return record;
}

// Sequence and step numbers travel as one less than their value, so sequence 3 is 0x02. Steps take
// two bytes, high byte first: 2 becomes 0x00 0x01 and 300 becomes 299, which is 0x01 0x2B. The
// first argument of the two requests goes out unchanged in four bytes.
TEST(SequenceWireFormat, MessagesCarryTheirNumbersInTheirFormats)
{
    const CSequenceWireFormat format(kLimits);
    EXPECT_EQ(format.DeleteMessage(3), (Bytes{0x50, 0x02}));
    EXPECT_EQ(CSequenceWireFormat::DeleteAllMessage(), (Bytes{0x51}));
    EXPECT_EQ(format.EndMessage(3), (Bytes{0xF8, 0x51, 0x02, 0x00}));
    EXPECT_EQ(format.HeaderRequest(0x01020304, 3), (Bytes{0xF9, 0x01, 0x02, 0x03, 0x04, 0x51, 0x02}));
    EXPECT_EQ(format.StepsRequest(0x0A0B0C0D, 3, 2, 300),
              (Bytes{0xF9, 0x0A, 0x0B, 0x0C, 0x0D, 0x52, 0x02, 0x00, 0x01, 0x01, 0x2B}));
}

// The title takes exactly four bytes, filled with spaces or cut. After it come the relative byte,
// a two-byte step count and a two-byte monitor set. Monitor 1 is the lowest bit of the last byte
// and monitor 16 the highest bit of the first, so monitor 9 gives 0x01 0x00. Monitors 0 and 17 lie
// outside the 16 and set no bit, yet their steps still count towards the 4.
TEST(SequenceWireFormat, HeaderPadsOrCutsTheTitleAndSetsTheMonitorsOfItsSteps)
{
    const CSequenceWireFormat format(kLimits);
    struct Case {
        const char* title;
        std::vector<SSequenceStep> steps;
        Bytes expected;
    };
    const Case cases[] = {
        {"AB", {Step(9, 1, 5)}, {0xF8, 0x51, 0x06, 0x01, 'A', 'B', ' ', ' ', 0x01, 0x00, 0x01, 0x01, 0x00}},
        {"ABCDEF",
         {Step(1, 1, 5), Step(16, 2, 5), Step(17, 2, 5), Step(0, 2, 5)},
         {0xF8, 0x51, 0x06, 0x01, 'A', 'B', 'C', 'D', 0x01, 0x00, 0x04, 0x80, 0x01}},
        {"", {}, {0xF8, 0x51, 0x06, 0x01, ' ', ' ', ' ', ' ', 0x01, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format.HeaderMessage(*Sequence(7, c.title, 1, c.steps)), c.expected) << c.title;
}

TEST(SequenceWireFormat, StepsCarryTheFlagByteAndARemoteFunctionOnlyWhenSet)
{
    const CSequenceWireFormat format(kLimits);
    // Camera 258 needs both bytes, 257 being 0x01 0x01. The second step's last byte is the coded
    // dwell time 62, or 0x3E, with the top bit 0x80 added to announce the four remote function
    // bytes, which makes 0xBE.
    const auto record = Sequence(2, "S", 0, {Step(3, 258, 10), Step(4, 1, -2, 0x11223344), Step(5, 2, 60)});
    EXPECT_EQ(format.StepsMessage(*record, 1, 3),
              (Bytes{0xF8, 0x52, 0x01, 0x00, 0x00, 0x00, 0x02,        //
                     0x02, 0x01, 0x01, 0x0A,                          // monitor 3, camera 258, dwell 10
                     0x03, 0x00, 0x00, 0xBE, 0x11, 0x22, 0x33, 0x44,  // dwell -2 as 62, remote function
                     0x04, 0x00, 0x01, 0x3C}));
    EXPECT_EQ(format.StepsMessage(*record, 2, 2),
              (Bytes{0xF8, 0x52, 0x01, 0x00, 0x01, 0x00, 0x01, 0x03, 0x00, 0x00, 0xBE, 0x11, 0x22, 0x33, 0x44}));
    // Step 3 exists and step 4 doesn't. A range that runs past the steps is refused whole instead
    // of being shortened.
    EXPECT_THROW(format.StepsMessage(*record, 3, 4), std::out_of_range);
}

// Times from 0 to 60 are coded as themselves and negative ones as 60 minus the time, so -1 is 61
// and -67 is 127. The code has seven bits because the top bit marks a remote function, which makes
// -67 the lowest time. 61 is refused because it would come back as -1.
TEST(SequenceWireFormat, DwellTimesThatWouldNotComeBackAreRefused)
{
    const CSequenceWireFormat format(kLimits);
    struct Case {
        SHORT dwell;
        int coded;  // -1: refused
    };
    // -300 guards against narrowing to a byte before the check: 60 + 300 is 360, whose low byte
    // 104 would pass for a valid code.
    const Case cases[] = {{0, 0}, {60, 60}, {61, -1}, {-1, 61}, {-67, 127}, {-68, -1}, {200, -1}, {-300, -1}};
    for (const Case& c : cases) {
        if (c.coded < 0) {
            EXPECT_THROW(format.EncodeDwellTime(c.dwell), std::out_of_range) << c.dwell;
            continue;
        }
        EXPECT_EQ(format.EncodeDwellTime(c.dwell), c.coded) << c.dwell;
        EXPECT_EQ(format.DecodeDwellTime(static_cast<BYTE>(c.coded)), c.dwell) << c.dwell;
    }
    // The refusal must also reach the caller through StepsMessage, so that no message goes out
    // with a changed dwell time.
    const auto record = Sequence(1, "S", 0, {Step(1, 1, 61)});
    EXPECT_THROW(format.StepsMessage(*record, 1, 1), std::out_of_range);
}

TEST(SequenceWireFormat, HeaderReplySizesTheSteps)
{
    const CSequenceWireFormat format(kLimits);
    auto record = Sequence(5, "old", 0, {Step(1, 1, 1)});
    // Four title bytes, the relative byte, a step count of 3 and the closing zero. The title ends
    // at its first zero byte.
    ASSERT_EQ(format.ReadHeaderReply(Bytes{'X', 'Y', 0, 0, 0x01, 0x00, 0x03, 0x00}, *record), S_OK);
    EXPECT_STREQ(record->title.GetString(), "XY");
    EXPECT_EQ(record->relative, 1);
    // The single step grows to three, numbered from 1. The sequence's own number stays 5, as the
    // reply doesn't carry it.
    ASSERT_EQ(record->steps.size(), 3U);
    EXPECT_EQ(record->steps[2].number, 3);
    EXPECT_EQ(record->number.number, 5);
}

// The last step is the smaller of two limits, but at least one step is sent. With 40 steps and 31
// bytes, (31 - 7) / 8 leaves room for 3, below the quarter of 10. With 3 steps the quarter rounds
// down to 0, and in 10 bytes no full-size step fits, so both rows still send the first one.
TEST(SequenceWireFormat, AStepsMessageCarriesWhatFitsAndAtMostAQuarterOfTheSteps)
{
    const CSequenceWireFormat format(kLimits);
    struct Case {
        std::size_t first;
        std::size_t count;
        std::size_t size;
        std::size_t last;
    };
    // Steps of 8 bytes at most after 7 bytes of message header.
    const Case cases[] = {
        {1, 10, 1000, 2}, {9, 10, 1000, 10}, {1, 3, 1000, 1}, {1, 40, 1000, 10}, {1, 40, 31, 3}, {5, 40, 10, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format.LastStepOfMessage(c.first, c.count, c.size), c.last)
            << c.first << " of " << c.count << " in " << c.size;
    // The quarter applies to messages alone: the same 10 steps that stop at 2 there all go into
    // one reply.
    EXPECT_EQ(format.LastStepOfReply(1, 10, 1000), 10U) << "a reply carries all that fits";
}

TEST(SequenceWireFormat, RepliesThatRunShortOrAreNotClosedOnceAreRefused)
{
    const CSequenceWireFormat format(kLimits);
    struct Case {
        Bytes header;
        HRESULT expected;
    };
    // A whole reply here is eight bytes, so the first rows lack the closing byte, have one too
    // many, or close with 0x07. The last row is well formed, but its count of 9 is refused with
    // E_FAIL instead of kIllegalData.
    const Case cases[] = {
        {{'X', 'Y', 'Z', 'W', 0x00, 0x00, 0x01}, kIllegalData},
        {{'X', 'Y', 'Z', 'W', 0x00, 0x00, 0x01, 0x00, 0x00}, kIllegalData},
        {{'X', 'Y', 'Z', 'W', 0x00, 0x00, 0x01, 0x07}, kIllegalData},
        {{'X'}, kIllegalData},
        // Cut after the title, and with the count cut to one byte: a cut field is no filler
        // value, and its last 0x00 no closing byte.
        {{'X', 'Y', 'Z', 'W'}, kIllegalData},
        {{'X', 'Y', 'Z', 'W', 0x00, 0x00}, kIllegalData},
        {{'X', 'Y', 'Z', 'W', 0x00, 0x00, 0x09, 0x00}, E_FAIL},
    };
    for (const Case& c : cases) {
        auto record = Sequence(1, "old", 0, {Step(1, 1, 1)});
        EXPECT_EQ(format.ReadHeaderReply(c.header, *record), c.expected);
        // The checks must be finished before the record is changed: a refused reply leaves both
        // the step and the old title in place.
        EXPECT_EQ(record->steps.size(), 1U);
        EXPECT_STREQ(record->title.GetString(), "old");
    }
    auto record = Sequence(1, "S", 0, {Step(0, 0, 0), Step(0, 0, 0)});
    // The four bytes hold a complete step, but the closing zero is missing.
    EXPECT_EQ(format.ReadStepsReply(Bytes{0x00, 0x00, 0x00, 0x05}, *record, 1, 1), kIllegalData);
    // 0x85 is dwell time 5 with the top bit set, so four remote function bytes should follow and
    // one is there.
    EXPECT_EQ(format.ReadStepsReply(Bytes{0x00, 0x00, 0x00, 0x85, 0x00}, *record, 1, 1), kIllegalData);
    // Step 3 isn't in the two-step record. That is a fault of the range, hence E_FAIL.
    EXPECT_EQ(format.ReadStepsReply(Bytes{0x00, 0x00, 0x00, 0x05, 0x00}, *record, 2, 3), E_FAIL);
}

TEST(SequenceWireFormat, StepsComeBackAsTheyWent)
{
    const CSequenceWireFormat format(kLimits);
    const auto sent = Sequence(2, "S", 0,
                               {Step(3, 258, 10), Step(4, 1, -2, 0x11223344), Step(16, 300, 60), Step(1, 1, -67)});
    Bytes message = format.StepsMessage(*sent, 2, 4);
    // A steps reply has the same step bytes as the message without its header, followed by a
    // closing zero, so the message can be turned into a reply here.
    Bytes reply(message.begin() + static_cast<std::ptrdiff_t>(format.GetStepsHeaderSize()), message.end());
    reply.push_back(0x00);
    auto received = Sequence(2, "S", 0, std::vector<SSequenceStep>(4));
    ASSERT_EQ(format.ReadStepsReply(reply, *received, 2, 4), S_OK);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(received->steps[i].number, static_cast<LONG>(i + 1));
        EXPECT_EQ(received->steps[i].monitor, sent->steps[i].monitor);
        EXPECT_EQ(received->steps[i].camera.first, sent->steps[i].camera.first);
        EXPECT_EQ(received->steps[i].camera.second, sent->steps[i].camera.second);
        EXPECT_EQ(received->steps[i].dwellTime, sent->steps[i].dwellTime);
    }
    // Step 1 is outside the range 2 to 4 and must stay untouched, while the decoded steps get
    // their numbers from their positions.
    EXPECT_EQ(received->steps[0].number, 0);
}

}  // namespace

}  // namespace corvane::corvhw
