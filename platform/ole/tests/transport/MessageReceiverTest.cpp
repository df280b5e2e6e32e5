/*
 * Checks the message wire format and the receiver that rebuilds messages from a byte stream. Tests
 * push bytes in arbitrary pieces and call next until it asks for more, then use endOfStream to
 * tell a clean end from a cut message. Corrupt headers are built by hand, and a rejection must
 * stick to the receiver.
 */
#include "platform/ole/Message.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encoded(ole::MessageKind kind, std::uint32_t id, const Bytes& payload, std::uint8_t descriptors = 0)
{
    Bytes bytes = ole::EncodeMessageHeader({kind, descriptors, id, static_cast<std::uint32_t>(payload.size())});
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

TEST(MessageHeader, FieldsAreLittleEndian)
{
    // Twelve bytes: kind, descriptor count, two reserved zeros, then id and payload length, lowest
    // byte first, so 0x01020304 appears as 4, 3, 2, 1.
    EXPECT_EQ(ole::EncodeMessageHeader({ole::MessageKind::Reply, 1, 0x01020304, 0x0A0B0C0D}),
              (Bytes{2, 1, 0, 0, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A}));
}

// Two messages back to back, cut at every point: both come out whole, in order.
TEST(MessageReceiver, EverySplitGivesTheSameMessages)
{
    Bytes stream = Encoded(ole::MessageKind::Call, 7, {1, 2, 3});
    // A reply payload opens with a four-byte status, so this one is a zero status followed by a
    // single byte of data.
    const Bytes second = Encoded(ole::MessageKind::Reply, 7, {0, 0, 0, 0, 9}, 1);
    stream.insert(stream.end(), second.begin(), second.end());
    // The stream has 15 + 17 = 32 bytes. The cuts at 0 and 32 make one part empty, which must do
    // no harm.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        ole::MessageReceiver receiver;
        std::vector<ole::MessageFrame> frames;
        for (const auto& part : {std::span(stream).first(cut), std::span(stream).subspan(cut)}) {
            receiver.push(part);
            // One push can complete several messages, as with the cut at 0, where the second part
            // holds both; hence the loop until nothing whole is left.
            for (ole::MessageResult result = receiver.next(); result.status != ole::MessageResult::Status::NeedMore;
                 result = receiver.next()) {
                ASSERT_EQ(result.status, ole::MessageResult::Status::Received) << "cut at " << cut;
                frames.push_back(std::move(result.frame));
            }
        }
        ASSERT_EQ(frames.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(frames[0].header, (ole::MessageHeader{ole::MessageKind::Call, 0, 7, 3}));
        EXPECT_EQ(frames[0].payload, (Bytes{1, 2, 3}));
        EXPECT_EQ(frames[1].header, (ole::MessageHeader{ole::MessageKind::Reply, 1, 7, 5}));
        // Ending on a message boundary is no error, unlike the truncation tested further down.
        EXPECT_EQ(receiver.endOfStream().status, ole::MessageResult::Status::NeedMore);
    }
}

struct CorruptCase {
    const char* name;
    Bytes bytes;
    ole::MessageError error;
};

// Writes the twelve bytes directly, so that it can produce kinds and reserved values a proper
// header would not have. The id is always 1 and no payload follows.
Bytes RawHeader(std::uint8_t kind, std::uint8_t descriptors, std::uint8_t reserved, std::uint32_t length)
{
    Bytes bytes{kind, descriptors, reserved, 0, 1, 0, 0, 0};
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(length >> shift));
    return bytes;
}

// Each row breaks one rule and keeps the other fields acceptable, so the expected error is
// unambiguous. Limits are probed right at the edge: one over the maximum, and one below and one
// above a fixed length.
const CorruptCase kCorrupt[] = {
    {"KindZero", RawHeader(0, 0, 0, 0), ole::MessageError::UnknownKind},
    {"KindPastTheLast", RawHeader(7, 0, 0, 0), ole::MessageError::UnknownKind},
    {"ReservedSet", RawHeader(1, 0, 1, 0), ole::MessageError::BadHeader},
    {"OverTheMaximum", RawHeader(1, 0, 0, ole::kMaxPayload + 1), ole::MessageError::Oversize},
    {"LengthFieldAllOnes", RawHeader(1, 0, 0, 0xFFFFFFFF), ole::MessageError::Oversize},
    {"ReplyWithoutStatus", RawHeader(2, 0, 0, 3), ole::MessageError::WrongLength},
    {"HandOverTooShort", RawHeader(5, 0, 0, ole::kHandOverLength - 1), ole::MessageError::WrongLength},
    {"HandOverTooLong", RawHeader(5, 0, 0, ole::kHandOverLength + 1), ole::MessageError::WrongLength},
    {"AddReferenceTooShort", RawHeader(6, 0, 0, ole::kAddReferenceLength - 1), ole::MessageError::WrongLength},
    {"AddReferenceWithDescriptor", RawHeader(6, 1, 0, ole::kAddReferenceLength), ole::MessageError::TooManyDescriptors},
    {"ReleaseWithDescriptor", RawHeader(3, 1, 0, 0), ole::MessageError::TooManyDescriptors},
    {"CallWithTooManyDescriptors", RawHeader(1, ole::kMaxDescriptors + 1, 0, 0), ole::MessageError::TooManyDescriptors},
};

class CorruptHeader : public ::testing::TestWithParam<CorruptCase> {};

// Judged from the header alone, and for good: later sound bytes are not taken as a message.
TEST_P(CorruptHeader, IsRejectedAtOnceAndForGood)
{
    ole::MessageReceiver receiver;
    receiver.push(GetParam().bytes);
    const ole::MessageResult result = receiver.next();
    ASSERT_EQ(result.status, ole::MessageResult::Status::Rejected);
    EXPECT_EQ(result.error, GetParam().error);
    receiver.push(Encoded(ole::MessageKind::Call, 1, {}));
    EXPECT_EQ(receiver.next().status, ole::MessageResult::Status::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptHeader, ::testing::ValuesIn(kCorrupt),
                         [](const ::testing::TestParamInfo<CorruptCase>& info) {
                             // Becomes part of the test's name, so names in the table must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(MessageReceiver, EndInsideAMessageIsTruncation)
{
    const Bytes message = Encoded(ole::MessageKind::Call, 1, {1, 2, 3, 4});
    // Of 16 bytes, 1 to 11 end inside the header and 12 to 15 inside the payload. Zero is left
    // out, as nothing has begun then.
    for (std::size_t kept = 1; kept < message.size(); ++kept) {
        ole::MessageReceiver receiver;
        receiver.push(std::span(message).first(kept));
        ASSERT_EQ(receiver.next().status, ole::MessageResult::Status::NeedMore);
        const ole::MessageResult result = receiver.endOfStream();
        ASSERT_EQ(result.status, ole::MessageResult::Status::Rejected) << kept << " bytes";
        EXPECT_EQ(result.error, ole::MessageError::Truncated);
    }
}

}  // namespace
