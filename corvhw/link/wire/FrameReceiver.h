// Turns the byte stream of the data link into frames. No I/O and no clock: the caller
// pushes what the port delivered and tells the receiver when a read timed out.
#pragma once

#include "corvhw/link/wire/Frame.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace corvane::corvhw {

// Why bytes were not delivered as a frame.
enum class FrameError : std::uint8_t {
    HeaderCrc,   // the bytes where a frame started fail its header CRC
    PayloadCrc,  // the header is sound, the payload fails its CRC
    Truncated,   // the line went quiet inside a frame
};

// A short English text for the error; never null.
const char* FrameErrorText(FrameError error);

struct ReceiveResult {
    enum class Kind : std::uint8_t { NeedMore, Frame, Rejected };

    Kind kind = Kind::NeedMore;
    LinkFrame frame;     // when kind is Frame
    FrameError error{};  // when kind is Rejected

    static ReceiveResult NeedMore() { return {}; }
    static ReceiveResult Received(LinkFrame frame) { return {Kind::Frame, std::move(frame), {}}; }
    static ReceiveResult Rejected(FrameError error) { return {Kind::Rejected, {}, error}; }

    bool operator==(const ReceiveResult&) const = default;
};

// One receiver per direction of a link; not thread-safe (the link's receive thread owns it).
//
// Filler bytes 0xFF between frames are skipped. A rejected frame is dropped as follows:
// after a payload CRC mismatch the whole frame, whose length the sound header vouches for;
// after a header CRC mismatch only its first byte, and the receiver then hunts byte by byte
// for the next sound header without reporting each junk byte again.
class CFrameReceiver {
public:
    // Room for one frame in progress and one more of the largest size.
    static constexpr std::size_t kCapacity = 2 * kMaxFrameLength;

    CFrameReceiver();

    // Takes as many bytes as fit and returns how many it took; the caller pushes the rest
    // after next() has made room. Once next() has answered NeedMore, at least
    // kMaxFrameLength bytes fit.
    std::size_t push(std::span<const std::uint8_t> bytes);

    // The next frame, NeedMore when the bytes so far end inside a frame (or there are none),
    // or Rejected with the reason. Call until it answers NeedMore.
    ReceiveResult next();

    // True when a frame has begun (a byte other than filler is waiting); the caller then
    // reads with the time-out for the rest of a frame instead of the wait for a frame.
    bool frameStarted() const;

    // The caller's read timed out. Drops everything buffered and answers Rejected(Truncated)
    // when a frame had begun, NeedMore otherwise.
    ReceiveResult lineTimedOut();

private:
    std::span<const std::uint8_t> pending() const;
    void skipFiller();

    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;  // first byte of buffer_ not yet consumed
    bool hunting_ = false;   // a header CRC mismatch was reported, no sound header seen since
};

}  // namespace corvane::corvhw
