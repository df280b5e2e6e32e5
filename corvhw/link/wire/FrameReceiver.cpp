/*
 * Cuts frames out of a buffered byte stream. push() appends at the back of buffer_, and next()
 * consumes from start_, checking the header CRC before it relies on the length and the payload CRC
 * last. Consuming only moves start_; push() and lineTimedOut() do the erasing, so the spans next()
 * works on stay valid while it runs. hunting_ outlives a call, so a run of junk split over several
 * pushes is still reported once.
 */
#include "corvhw/link/wire/FrameReceiver.h"

#include "corvhw/link/wire/Crc8.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

struct FrameErrorEntry {
    FrameError error;
    const char* text;
};

constexpr FrameErrorEntry kFrameErrorTexts[] = {
    {FrameError::HeaderCrc, "frame header CRC mismatch"},
    {FrameError::PayloadCrc, "frame payload CRC mismatch"},
    {FrameError::Truncated, "frame cut short"},
};

bool HeaderCrcMatches(std::span<const std::uint8_t> header)
{
    // The last header byte is the CRC of the bytes before it: in 0x83 0x00 0x08, the CRC of 0x83
    // 0x00 must be 0x08.
    return Crc8(header.first(header.size() - 1), 0) == header.back();
}

}  // namespace

const char* FrameErrorText(FrameError error)
{
    for (const FrameErrorEntry& entry : kFrameErrorTexts) {
        if (entry.error == error)
            return entry.text;
    }
    return "unknown frame error";
}

CFrameReceiver::CFrameReceiver()
{
    buffer_.reserve(kCapacity);
}

std::size_t CFrameReceiver::push(std::span<const std::uint8_t> bytes)
{
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
    const std::size_t taken = std::min(bytes.size(), kCapacity - buffer_.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
}

ReceiveResult CFrameReceiver::next()
{
    for (;;) {
        skipFiller();
        const std::span<const std::uint8_t> bytes = pending();
        if (bytes.size() < kShortHeaderLength)
            return ReceiveResult::NeedMore();
        const std::size_t headerLength = HeaderLengthFromLengthByte(bytes[1]);
        if (bytes.size() < headerLength)
            return ReceiveResult::NeedMore();
        const std::span<const std::uint8_t> header = bytes.first(headerLength);

        // Must come before the length is used: a damaged length could leave the receiver waiting
        // for bytes that are not coming.
        if (!HeaderCrcMatches(header)) {
            ++start_;
            if (hunting_)
                continue;
            hunting_ = true;
            return ReceiveResult::Rejected(FrameError::HeaderCrc);
        }
        hunting_ = false;

        const std::size_t payloadLength = PayloadLengthFromHeader(header);
        const std::size_t frameLength = headerLength + payloadLength + kPayloadCrcLength;
        // start_ still points at the header, so the next call reads and checks it again with more
        // bytes behind it.
        if (bytes.size() < frameLength)
            return ReceiveResult::NeedMore();

        // Moved before the payload check, so a frame with a bad payload is consumed as well.
        start_ += frameLength;
        const std::span<const std::uint8_t> payload = bytes.subspan(headerLength, payloadLength);
        // The header CRC is the seed, which ties the payload to its header.
        if (Crc8(payload, header.back()) != bytes[frameLength - 1])
            return ReceiveResult::Rejected(FrameError::PayloadCrc);
        return ReceiveResult::Received({static_cast<FrameClass>(header[0] & kFrameClassMask),
                                        static_cast<std::uint8_t>(header[0] & kSequenceMask),
                                        {payload.begin(), payload.end()}});
    }
}

bool CFrameReceiver::frameStarted() const
{
    return std::ranges::any_of(pending(), [](std::uint8_t byte) { return byte != kFillerByte; });
}

ReceiveResult CFrameReceiver::lineTimedOut()
{
    // Asked first, because clearing the buffer removes the answer.
    const bool started = frameStarted();
    buffer_.clear();
    start_ = 0;
    hunting_ = false;
    return started ? ReceiveResult::Rejected(FrameError::Truncated) : ReceiveResult::NeedMore();
}

std::span<const std::uint8_t> CFrameReceiver::pending() const
{
    return std::span(buffer_).subspan(start_);
}

void CFrameReceiver::skipFiller()
{
    while (start_ < buffer_.size() && buffer_[start_] == kFillerByte)
        ++start_;
}

}  // namespace corvane::corvhw
