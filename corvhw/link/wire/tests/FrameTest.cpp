/*
 * Checks frame building, sealing and receiving against fixed byte strings. A frame is a header
 * byte, a length of one or two bytes, a header CRC, the payload and a payload CRC. The golden
 * tests compare the builder's output with the expected bytes and pass those bytes through
 * ReceiveOne, so the two directions are not merely tested against each other. The remaining tests
 * cover frames that are only received, and lengths, sequences and buffers that must be refused
 * with an exception.
 */
#include "corvhw/link/wire/Frame.h"

#include "corvhw/link/wire/FrameReceiver.h"
#include "corvhw/link/wire/tests/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::corvhw {

namespace {

// Receives wire in one piece and expects exactly one frame.
LinkFrame ReceiveOne(const Bytes& wire)
{
    // A new receiver for each call keeps the state of one case from reaching the next.
    CFrameReceiver receiver;
    EXPECT_EQ(receiver.push(wire), wire.size());
    const ReceiveResult result = receiver.next();
    EXPECT_EQ(result.kind, ReceiveResult::Kind::Frame);
    // Asking again shows that the wire held one frame and left no further result behind it.
    EXPECT_EQ(receiver.next(), ReceiveResult::NeedMore());
    return result.frame;
}

struct GoldenFrame {
    const char* name;
    std::uint8_t header;
    Bytes payload;
    Bytes wire;
};

// These use the one-byte length. Data frame 5 reads: header 0x05, length 0x02, header CRC 0x91,
// two payload bytes, payload CRC 0xB2. With an empty payload both CRCs are equal, as the enquiry's
// two 0x8A bytes show.
const GoldenFrame kShortFrames[] = {
    {"status request as data frame 1", 0x01, {0x02}, {0x01, 0x01, 0xA0, 0x02, 0xAE}},
    {"data frame 5", 0x05, {0x12, 0x34}, {0x05, 0x02, 0x91, 0x12, 0x34, 0xB2}},
    {"acknowledgement 3 carrying a reply",
     0x83,
     {0x00, 0x00, 0x00, 0x00, 0x2A},
     {0x83, 0x05, 0xB9, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x95}},
    {"empty enquiry 5", 0x45, {}, {0x45, 0x00, 0x8A, 0x8A}},
};

TEST(Frame, ShortFramesBuildAndParse)
{
    for (const GoldenFrame& golden : kShortFrames) {
        SCOPED_TRACE(golden.name);
        EXPECT_EQ(BuildFrame(golden.header, golden.payload), golden.wire);
        const LinkFrame frame = ReceiveOne(golden.wire);
        // The class is the header's top two bits, the sequence its low three: 0x83 gives 0x80 and
        // 3.
        EXPECT_EQ(int(frame.frameClass), golden.header & 0xC0);
        EXPECT_EQ(frame.sequence, golden.header & 0x07);
        EXPECT_EQ(frame.payload, golden.payload);
    }
}

struct LongGolden {
    std::size_t payloadLength;
    std::uint8_t header;
    Bytes head;  // the bytes before the payload
    std::uint8_t payloadCrc;
    std::size_t wireLength;
};

// Payloads of CountingPayload(length); the short/long boundary and the largest frame.
TEST(Frame, LengthFormsAtTheirBoundaries)
{
    // Up to 239 the length takes one byte and the frame is 4 bytes longer than its payload. From
    // 240 it takes two, 0xF0 plus the upper four bits and then the lower eight, and the frame is 5
    // bytes longer: 1000 is 0x3E8 and travels as 0xF3 0xE8.
    const LongGolden cases[] = {
        {239, 0x02, {0x02, 0xEF, 0x55}, 0x6B, 243},
        {240, 0x03, {0x03, 0xF0, 0xF0, 0x21}, 0x30, 245},
        {1000, 0x84, {0x84, 0xF3, 0xE8, 0x30}, 0x22, 1005},
        {4095, 0x06, {0x06, 0xFF, 0xFF, 0x5F}, 0x93, 4100},
    };
    for (const LongGolden& golden : cases) {
        SCOPED_TRACE(golden.payloadLength);
        const Bytes payload = CountingPayload(golden.payloadLength);
        const Bytes wire = BuildFrame(golden.header, payload);
        // A wrong size must end the test here, because the slices below count on the head and the
        // final CRC byte being there.
        ASSERT_EQ(wire.size(), golden.wireLength);
        EXPECT_EQ(FrameLength(golden.payloadLength), golden.wireLength);
        EXPECT_EQ(Bytes(wire.begin(), wire.begin() + golden.head.size()), golden.head);
        EXPECT_EQ(Bytes(wire.begin() + golden.head.size(), wire.end() - 1), payload);
        EXPECT_EQ(wire.back(), golden.payloadCrc);
        EXPECT_EQ(ReceiveOne(wire).payload, payload);
    }
}

// Header CRC c of (class | n, 0x00) for n = 0 to 7; the frame is header, 0x00, c, c.
struct ControlGolden {
    FrameClass frameClass;
    std::uint8_t crcs[8];
};

TEST(Frame, ControlFramesOfEveryClassAndSequence)
{
    const ControlGolden cases[] = {
        {FrameClass::Data, {0x00, 0x85, 0x2F, 0xAA, 0x5E, 0xDB, 0x71, 0xF4}},
        {FrameClass::Enquiry, {0x51, 0xD4, 0x7E, 0xFB, 0x0F, 0x8A, 0x20, 0xA5}},
        {FrameClass::Acknowledgement, {0xA2, 0x27, 0x8D, 0x08, 0xFC, 0x79, 0xD3, 0x56}},
        {FrameClass::Reject, {0xF3, 0x76, 0xDC, 0x59, 0xAD, 0x28, 0x82, 0x07}},
    };
    for (const ControlGolden& golden : cases) {
        for (std::uint8_t sequence = 0; sequence <= 7; ++sequence) {
            // Without the int casts the sequence, a std::uint8_t, would print as a character.
            SCOPED_TRACE(testing::Message() << "class " << int(golden.frameClass) << " sequence " << int(sequence));
            const std::uint8_t header = static_cast<std::uint8_t>(golden.frameClass) | sequence;
            const std::uint8_t crc = golden.crcs[sequence];
            const Bytes wire = {header, 0x00, crc, crc};
            EXPECT_EQ(BuildControlFrame(golden.frameClass, sequence), wire);
            EXPECT_EQ(ReceiveOne(wire), (LinkFrame{golden.frameClass, sequence, {}}));
        }
    }
}

struct ParseOnlyGolden {
    const char* name;
    Bytes wire;
    LinkFrame frame;
};

// Frames this side never sends but must take as the switcher sends them.
TEST(Frame, ReceiverTakesWhatTheSenderMayVary)
{
    // The first frame spends two length bytes on three payload bytes, where the builder would use
    // one. In the second, 0x3A is binary 00 111 010: class Data, three bits that must be ignored,
    // sequence 2.
    const ParseOnlyGolden cases[] = {
        {"long form announcing a short payload",
         {0x02, 0xF0, 0x03, 0xB9, 0x01, 0x02, 0x03, 0xFE},
         {FrameClass::Data, 2, {0x01, 0x02, 0x03}}},
        {"header bits 5-3 set", {0x3A, 0x01, 0x51, 0x55, 0x94}, {FrameClass::Data, 2, {0x55}}},
    };
    for (const ParseOnlyGolden& golden : cases)
        EXPECT_EQ(ReceiveOne(golden.wire), golden.frame) << golden.name;
}

TEST(Frame, BuilderRefusesWhatTheFormatCannotCarry)
{
    // 4096 needs a thirteenth length bit where the long form has twelve; sequence 8 needs a fourth
    // bit where the header has three.
    EXPECT_THROW(BuildFrame(0x00, CountingPayload(4096)), std::length_error);
    EXPECT_THROW(FrameLength(4096), std::length_error);
    EXPECT_THROW(BuildControlFrame(FrameClass::Enquiry, 8), std::out_of_range);
    EXPECT_THROW(FrameHeader(FrameClass::Data, 0xFF), std::out_of_range);
}

// Sealing writes the CRCs where the length fields say; a buffer that disagrees with them
// must be refused, not written past.
TEST(Frame, SealRefusesBuffersThatDisagreeWithTheirLengthFields)
{
    // 250 payload bytes make a long-form frame of 255, so the last two cases hold 254 and 256
    // bytes.
    const Bytes good = BuildFrame(0x01, CountingPayload(250));
    const struct {
        const char* name;
        Bytes frame;
    } cases[] = {
        {"empty", {}},
        {"three bytes", {0x00, 0x00, 0x00}},
        {"long header without its CRC", {0x00, 0xF0, 0x00, 0x00}},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"one byte over",
         [&] {
             Bytes longer = good;
             longer.push_back(0);
             return longer;
         }()},
    };
    for (const auto& c : cases) {
        // SealFrame writes into its argument, so it gets a copy of the const case.
        Bytes frame = c.frame;
        EXPECT_THROW(SealFrame(frame, 0x01), std::invalid_argument) << c.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
