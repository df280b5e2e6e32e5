/*
 * Checks the frame codec in both directions: EncodeFrame against fixed byte strings and size
 * limits, then FrameReader on bytes that EncodeFrame built. The reader tests push raw bytes and
 * call Next until it reports NeedMore. As their input comes from the encoder, the fixed bytes are
 * what ties both to the wire format.
 */
#include "tools/switchersim/WireFrame.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace switchersim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct EncodeCase {
    WireFrame frame;
    Bytes expected;
};

// The first byte holds the class in its top two bits and the sequence in its low three:
// acknowledgement 3 is 0x80 | 3 = 0x83.
TEST(EncodeFrame, ControlAndShortFrames)
{
    const EncodeCase cases[] = {
        {{FrameClass::Acknowledgement, 3, {}}, {0x83, 0x00, 0x08, 0x08}},
        {{FrameClass::Enquiry, 0, {}}, {0x40, 0x00, 0x51, 0x51}},
        {{FrameClass::Reject, 7, {}}, {0xC7, 0x00, 0x07, 0x07}},
        {{FrameClass::Data, 1, {}}, {0x01, 0x00, 0x85, 0x85}},
        {{FrameClass::Data, 1, {0x02}}, {0x01, 0x01, 0xA0, 0x02, 0xAE}},
        {{FrameClass::Data, 9, {}}, {0x01, 0x00, 0x85, 0x85}},  // sequence modulo 8
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(EncodeFrame(c.frame), c.expected);
    }
}

TEST(EncodeFrame, ShortAndLongFormBoundaries)
{
    struct SizeCase {
        std::size_t payload;
        std::size_t onLine;
        std::uint8_t byte1;
        std::uint8_t byte2;  // the header CRC in the short form
        bool longForm;
    };
    // Up to 239 payload bytes a frame adds 4 bytes. From 240 on it adds 5, and the length takes
    // the low half of byte 1 and all of byte 2: 240 = 0x0F0 gives 0xF0, 0xF0.
    const SizeCase cases[] = {
        {239, 243, 239, 0, false},
        {240, 245, 0xF0, 0xF0, true},
        {4095, 4100, 0xFF, 0xFF, true},
    };
    for (const SizeCase& c : cases) {
        const Bytes bytes = EncodeFrame({FrameClass::Data, 2, Bytes(c.payload, 0x5A)});
        ASSERT_EQ(bytes.size(), c.onLine);
        EXPECT_EQ(bytes[1], c.byte1);
        if (c.longForm) {
            EXPECT_EQ(bytes[2], c.byte2);
        }
    }
    // 4096 needs a thirteenth length bit, so encoding must throw.
    EXPECT_THROW(EncodeFrame({FrameClass::Data, 0, Bytes(4096, 0)}), std::length_error);
}

// Drains the reader. The closing NeedMore is left out, so an empty vector means no whole frame and
// no error yet.
std::vector<FrameReader::Result> ReadAll(FrameReader& reader)
{
    std::vector<FrameReader::Result> results;
    for (auto r = reader.Next(); r.status != FrameReader::Status::NeedMore; r = reader.Next()) {
        results.push_back(r);
    }
    return results;
}

TEST(FrameReader, EverySplitOfValidFramesWithFiller)
{
    const WireFrame frames[] = {
        {FrameClass::Data, 5, {0xFF, 0x00, 0xFF}},  // filler value inside is data
        {FrameClass::Acknowledgement, 6, Bytes(300, 0xFF)},
        {FrameClass::Enquiry, 7, {}},
    };
    Bytes line = {0xFF, 0xFF};
    for (const WireFrame& f : frames) {
        const Bytes b = EncodeFrame(f);
        line.insert(line.end(), b.begin(), b.end());
        line.push_back(0xFF);
    }
    // The line is 321 bytes long, and splits 0 and 321 each make one push empty. Reading between
    // the pushes makes the reader keep a partial frame over the gap.
    for (std::size_t split = 0; split <= line.size(); ++split) {
        FrameReader reader;
        reader.Push(std::span(line).first(split));
        std::vector<FrameReader::Result> got = ReadAll(reader);
        reader.Push(std::span(line).subspan(split));
        const std::vector<FrameReader::Result> rest = ReadAll(reader);
        got.insert(got.end(), rest.begin(), rest.end());
        ASSERT_EQ(got.size(), std::size(frames)) << "split " << split;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].status, FrameReader::Status::Frame);
            EXPECT_EQ(got[i].frame, frames[i]) << "split " << split;
        }
    }
}

TEST(FrameReader, CorruptFramesAreNotDeliveredAndReadingGoesOn)
{
    const Bytes good = EncodeFrame({FrameClass::Data, 1, {0x02}});
    struct CorruptCase {
        const char* name;
        std::size_t byte;
        FrameReader::Status first;
    };
    const CorruptCase cases[] = {
        {"header crc", 2, FrameReader::Status::BadHeaderCrc},
        {"length", 1, FrameReader::Status::BadHeaderCrc},
        {"payload", 3, FrameReader::Status::BadPayloadCrc},
        {"payload crc", 4, FrameReader::Status::BadPayloadCrc},
    };
    for (const CorruptCase& c : cases) {
        Bytes line = good;
        // Flips one bit: length 0x01 becomes 0x11, which must fail the header CRC instead of
        // making the reader wait for 17 payload bytes.
        line[c.byte] ^= 0x10;
        line.insert(line.end(), good.begin(), good.end());
        FrameReader reader;
        reader.Push(line);
        const std::vector<FrameReader::Result> got = ReadAll(reader);
        ASSERT_FALSE(got.empty()) << c.name;
        EXPECT_EQ(got.front().status, c.first) << c.name;
        ASSERT_EQ(got.back().status, FrameReader::Status::Frame) << c.name;
        EXPECT_EQ(got.back().frame.payload, Bytes{0x02}) << c.name;
        // The number of errors before the good frame is left open, but damaged bytes must not come
        // out as a frame.
        for (std::size_t i = 0; i + 1 < got.size(); ++i) {
            EXPECT_NE(got[i].status, FrameReader::Status::Frame) << c.name;
        }
    }
}

TEST(FrameReader, ResetAndTakeBufferedDropAPartialFrame)
{
    const Bytes good = EncodeFrame({FrameClass::Data, 1, {0x02}});
    FrameReader reader;
    reader.Push(std::span(good).first(3));
    EXPECT_EQ(reader.TakeBuffered(), Bytes(good.begin(), good.begin() + 3));
    reader.Push(std::span(good).first(2));
    reader.Reset();
    // Had the two bytes survived Reset, the reader would start with 01 01 01, where the third byte
    // is no valid header CRC: 01 01 needs 0xA0.
    reader.Push(good);
    EXPECT_EQ(reader.Next().status, FrameReader::Status::Frame);
    EXPECT_EQ(reader.Next().status, FrameReader::Status::NeedMore);
}

}  // namespace
}  // namespace switchersim
