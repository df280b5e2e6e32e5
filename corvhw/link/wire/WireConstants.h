// Numbers fixed by the switcher's binary data link: frame layout, frame classes and the
// filler and blank codes of its records. Every codec of the link takes them from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane::corvhw {

// Bits 7-6 of a frame header.
enum class FrameClass : std::uint8_t {
    Data = 0x00,
    Enquiry = 0x40,
    Acknowledgement = 0x80,
    Reject = 0xC0,
};

constexpr std::uint8_t kFrameClassMask = 0xC0;
constexpr std::uint8_t kSequenceMask = 0x07;
constexpr std::uint8_t kMaxSequence = 7;

// Sent between frames; a receiver waiting for a header skips it.
constexpr std::uint8_t kFillerByte = 0xFF;

// Short form: header, length, header CRC. Long form: header, 0xF0 | length bits 11-8,
// length bits 7-0, header CRC. A length byte above kMaxShortPayload marks the long form.
constexpr std::size_t kMaxShortPayload = 239;
constexpr std::size_t kMaxPayload = 4095;
constexpr std::size_t kShortHeaderLength = 3;
constexpr std::size_t kLongHeaderLength = 4;
constexpr std::uint16_t kLongFormMarker = 0xF000;
constexpr std::uint16_t kLongFormLengthMask = 0x0FFF;
constexpr std::size_t kPayloadCrcLength = 1;
constexpr std::size_t kMaxFrameLength = kLongHeaderLength + kMaxPayload + kPayloadCrcLength;

// x^8 + x^5 + x^2 + 1, most significant bit first.
constexpr std::uint8_t kCrc8Polynomial = 0x25;

// Record fields: a long is 4 bytes; entry numbers take 0 to 4 bytes, by table.
constexpr std::size_t kLongFieldLength = 4;
constexpr std::size_t kMaxEntryWidth = 4;

// Fill of fixed-length texts and of unused title slots.
constexpr std::uint8_t kBlankByte = 0x20;
constexpr std::uint16_t kBlankCode = 0x020;

// Character sets up to this size send titles one byte per character, larger ones as
// 12-bit codes packed two to three bytes.
constexpr std::size_t kMaxByteCharacterSet = 256;

}  // namespace corvane::corvhw
