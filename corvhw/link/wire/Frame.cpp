/*
 * Builds link frames in two steps: LayOutFrame sizes the buffer and fills in lengths and payload,
 * then SealFrame adds the header byte and both CRCs. SealFrame takes nothing from the first step
 * but the buffer, and reads the form and payload length back from its length bytes. BuildFrame
 * runs both steps, and BuildControlFrame does so with an empty payload.
 */
#include "corvhw/link/wire/Frame.h"

#include "corvhw/link/wire/BigEndian.h"
#include "corvhw/link/wire/Crc8.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

std::size_t HeaderLengthForPayload(std::size_t payloadLength)
{
    return payloadLength > kMaxShortPayload ? kLongHeaderLength : kShortHeaderLength;
}

}  // namespace

std::uint8_t FrameHeader(FrameClass frameClass, std::uint8_t sequence)
{
    if (sequence > kMaxSequence)
        throw std::out_of_range("frame sequence number above 7");
    return static_cast<std::uint8_t>(frameClass) | sequence;
}

std::size_t HeaderLengthFromLengthByte(std::uint8_t lengthByte)
{
    return lengthByte > kMaxShortPayload ? kLongHeaderLength : kShortHeaderLength;
}

std::size_t PayloadLengthFromHeader(std::span<const std::uint8_t> header)
{
    // Only the span's size tells the two forms apart, so it must be cut to the length from
    // HeaderLengthFromLengthByte.
    if (header.size() == kShortHeaderLength)
        return header[1];
    return LoadBigEndian(header.subspan(1, 2)) & kLongFormLengthMask;
}

std::size_t FrameLength(std::size_t payloadLength)
{
    if (payloadLength > kMaxPayload)
        throw std::length_error("frame payload above 4,095 bytes");
    return HeaderLengthForPayload(payloadLength) + payloadLength + kPayloadCrcLength;
}

std::vector<std::uint8_t> LayOutFrame(std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> frame(FrameLength(payload.size()));
    const std::size_t headerLength = HeaderLengthForPayload(payload.size());
    // A payload of 239 is sent as 0xEF, while 300 (0x12C) is sent as 0xF1 0x2C; a first length
    // byte of 0xF0 or more therefore marks the long form.
    if (headerLength == kShortHeaderLength)
        frame[1] = static_cast<std::uint8_t>(payload.size());
    else
        StoreBigEndian(std::span(frame).subspan(1, 2), kLongFormMarker | static_cast<std::uint16_t>(payload.size()));
    std::ranges::copy(payload, frame.begin() + static_cast<std::ptrdiff_t>(headerLength));
    return frame;
}

void SealFrame(std::span<std::uint8_t> frame, std::uint8_t header)
{
    // Checked first because the next step reads frame[1]. All checks come before the first write,
    // so a refused frame is unchanged.
    if (frame.size() < kShortHeaderLength + kPayloadCrcLength)
        throw std::invalid_argument("frame shorter than a control frame");
    const std::size_t headerLength = HeaderLengthFromLengthByte(frame[1]);
    if (frame.size() < headerLength + kPayloadCrcLength)
        throw std::invalid_argument("frame shorter than its header");
    const std::size_t payloadLength = PayloadLengthFromHeader(frame.first(headerLength));
    if (frame.size() != headerLength + payloadLength + kPayloadCrcLength)
        throw std::invalid_argument("frame length differs from its length fields");

    // The header CRC covers this byte, and the payload CRC starts from the header CRC, so the
    // three writes must keep this order. With an empty payload both CRCs come out equal.
    frame[0] = header;
    const std::uint8_t headerCrc = Crc8(frame.first(headerLength - 1), 0);
    frame[headerLength - 1] = headerCrc;
    frame.back() = Crc8(frame.subspan(headerLength, payloadLength), headerCrc);
}

std::vector<std::uint8_t> BuildFrame(std::uint8_t header, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> frame = LayOutFrame(payload);
    SealFrame(frame, header);
    return frame;
}

std::vector<std::uint8_t> BuildControlFrame(FrameClass frameClass, std::uint8_t sequence)
{
    return BuildFrame(FrameHeader(frameClass, sequence), {});
}

}  // namespace corvane::corvhw
