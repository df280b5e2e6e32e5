// Frames of the switcher's binary data link: layout and building. Receiving is
// CFrameReceiver's (FrameReceiver.h).
//
// Short form (payload 0 to 239 bytes):     header, length, header CRC, payload, payload CRC
// Long form (payload 240 to 4,095 bytes):  header, 0xF0 | length >> 8, length & 0xFF,
//                                          header CRC, payload, payload CRC
// The header CRC is CRC-8 of the bytes before it, from 0; the payload CRC is CRC-8 of the
// payload, from the header CRC. A frame without payload is a control frame:
// header, 0x00, c, c.
//
// All functions are pure and may be called from any thread.
#pragma once

#include "corvhw/link/wire/WireConstants.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

// A frame as the protocol sees it. The header's bits 5-3 are not kept: they are zero when
// sent and ignored when received.
struct LinkFrame {
    FrameClass frameClass = FrameClass::Data;
    std::uint8_t sequence = 0;
    std::vector<std::uint8_t> payload;

    bool operator==(const LinkFrame&) const = default;
};

// The header byte of a frame. Throws std::out_of_range when sequence is above 7.
std::uint8_t FrameHeader(FrameClass frameClass, std::uint8_t sequence);

// Bytes before the payload, judged from byte 1 of a received frame: the long form's
// header is one byte longer.
std::size_t HeaderLengthFromLengthByte(std::uint8_t lengthByte);

// The payload length that a complete header (3 or 4 bytes, CRC included) announces.
// A long-form header may announce fewer than 240 bytes; that is accepted as sent.
std::size_t PayloadLengthFromHeader(std::span<const std::uint8_t> header);

// Bytes on the line for a payload of payloadLength bytes: payloadLength + 4 up to 239,
// payloadLength + 5 above. Throws std::length_error above 4,095.
std::size_t FrameLength(std::size_t payloadLength);

// A frame around payload with its length fields in place and its header byte and both
// CRCs still 0: a data frame takes its sequence number only when it is first written, and
// keeps it when written again. Throws std::length_error for a payload above 4,095 bytes.
std::vector<std::uint8_t> LayOutFrame(std::span<const std::uint8_t> payload);

// Writes header into byte 0 of a frame laid out by LayOutFrame and computes both CRCs.
// Throws std::invalid_argument when frame is not as long as its length fields say.
void SealFrame(std::span<std::uint8_t> frame, std::uint8_t header);

// LayOutFrame and SealFrame in one.
std::vector<std::uint8_t> BuildFrame(std::uint8_t header, std::span<const std::uint8_t> payload);

// The 4-byte frame without payload: enquiries, rejects, empty acknowledgements.
// Throws std::out_of_range when sequence is above 7.
std::vector<std::uint8_t> BuildControlFrame(FrameClass frameClass, std::uint8_t sequence);

}  // namespace corvane::corvhw
