#pragma once
// Frames of the binary control interface as the switcher writes and reads them.
//
//   short form (payload 0..239):    H  n          HC  payload  PC
//   long form  (payload 240..4095): H  F0|n>>8 n  HC  payload  PC
//
// H = class (bits 7-6) | sequence (bits 2-0); HC = CRC-8 of the bytes before it from 0;
// PC = CRC-8 of the payload continuing from HC. 0xFF between frames is filler.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace switchersim {

enum class FrameClass : std::uint8_t {
    Data = 0x00,
    Enquiry = 0x40,
    Acknowledgement = 0x80,
    Reject = 0xC0,
};

inline constexpr std::uint8_t kFrameClassMask = 0xC0;
inline constexpr std::uint8_t kSequenceMask = 0x07;
inline constexpr std::uint8_t kFiller = 0xFF;
inline constexpr std::size_t kShortPayloadLimit = 239;
inline constexpr std::size_t kMaxPayload = 4095;
inline constexpr std::uint8_t kLongFormMarker = 0xF0;

struct WireFrame {
    FrameClass frameClass = FrameClass::Data;
    std::uint8_t sequence = 0;  // 0..7
    std::vector<std::uint8_t> payload;

    bool operator==(const WireFrame&) const = default;
};

// The bytes of `frame` on the line. Throws std::length_error for a payload above
// kMaxPayload; the sequence is taken modulo 8. Pure; any thread.
std::vector<std::uint8_t> EncodeFrame(const WireFrame& frame);

// Incremental reader of the host's frames: Push() the bytes as they arrive, then call
// Next() until it answers NeedMore; it then holds at most one partial frame. Skips
// filler; after a bad header CRC drops one byte and looks for the next header; drops a
// whole frame whose payload CRC is wrong. Single-threaded.
class FrameReader {
public:
    enum class Status { Frame, NeedMore, BadHeaderCrc, BadPayloadCrc };

    struct Result {
        Status status = Status::NeedMore;
        WireFrame frame;  // valid when status is Frame
    };

    void Push(std::span<const std::uint8_t> bytes);
    Result Next();
    // Forgets a partly received frame (a break on the line ends it).
    void Reset();
    // Hands over the bytes held that do not form a frame yet, and forgets them.
    std::vector<std::uint8_t> TakeBuffered();

private:
    void Consume(std::size_t count);

    std::vector<std::uint8_t> buffer_;
};

}  // namespace switchersim
