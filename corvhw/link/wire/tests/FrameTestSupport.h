// Helpers shared by the frame tests: readable failure output and payload patterns.
#pragma once

#include "corvhw/link/wire/FrameReceiver.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace corvane::corvhw {

using Bytes = std::vector<std::uint8_t>;

// Payload byte i is i & 0xFF.
inline Bytes CountingPayload(std::size_t length)
{
    Bytes payload(length);
    // The cast keeps the low eight bits, so the pattern starts again every 256 bytes: byte 255 is
    // 0xFF, byte 256 is 0x00.
    for (std::size_t i = 0; i < length; ++i)
        payload[i] = static_cast<std::uint8_t>(i);
    return payload;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// LinkFrame.
inline void PrintTo(const LinkFrame& frame, std::ostream* out)
{
    *out << "Frame(class 0x" << std::hex << int(frame.frameClass) << std::dec << ", sequence " << int(frame.sequence)
         << ", " << frame.payload.size() << " payload bytes)";
}

// Only a rejected result shows its error and only a frame result its frame; the frame goes through
// the overload above.
inline void PrintTo(const ReceiveResult& result, std::ostream* out)
{
    switch (result.kind) {
    case ReceiveResult::Kind::NeedMore:
        *out << "NeedMore";
        return;
    case ReceiveResult::Kind::Rejected:
        *out << "Rejected(" << FrameErrorText(result.error) << ")";
        return;
    case ReceiveResult::Kind::Frame:
        PrintTo(result.frame, out);
        return;
    }
}

}  // namespace corvane::corvhw
