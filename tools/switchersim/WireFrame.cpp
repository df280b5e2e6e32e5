/*
 * Builds frames for the line and finds them again in a byte stream. The encoder seeds the payload
 * CRC with the header CRC, which ties the two together, and the reader repeats that calculation.
 * The reader collects bytes in `buffer_` and removes them only once they prove to be filler, a bad
 * header or a complete frame, so a partial frame simply waits for the next `Push`.
 */
#include "tools/switchersim/WireFrame.h"

#include "tools/switchersim/Crc8.h"

#include <stdexcept>

namespace switchersim {
namespace {

constexpr std::size_t kShortHeaderSize = 3;
constexpr std::size_t kLongHeaderSize = 4;

std::size_t HeaderSize(std::uint8_t lengthByte)
{
    // The second byte alone tells the form: up to 239 it is the length itself, from 240 on it
    // carries the long form's marker.
    return lengthByte > kShortPayloadLimit ? kLongHeaderSize : kShortHeaderSize;
}

std::size_t PayloadLength(std::span<const std::uint8_t> header)
{
    if (header[1] <= kShortPayloadLimit) {
        return header[1];
    }
    // The low nibble holds length bits 11 to 8: F1 2C gives 0x12C, or 300.
    return (static_cast<std::size_t>(header[1] & 0x0F) << 8) | header[2];
}

}  // namespace

std::vector<std::uint8_t> EncodeFrame(const WireFrame& frame)
{
    const std::size_t n = frame.payload.size();
    if (n > kMaxPayload) {
        throw std::length_error("frame payload above 4095 bytes");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(n + kLongHeaderSize + 1);
    bytes.push_back(
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(frame.frameClass) | (frame.sequence & kSequenceMask)));
    if (n <= kShortPayloadLimit) {
        bytes.push_back(static_cast<std::uint8_t>(n));
    } else {
        bytes.push_back(static_cast<std::uint8_t>(kLongFormMarker | (n >> 8)));
        bytes.push_back(static_cast<std::uint8_t>(n & 0xFF));
    }
    // Covers the class and length bytes only, as the CRC itself is not yet appended.
    const std::uint8_t headerCrc = Crc8(bytes, 0);
    bytes.push_back(headerCrc);
    bytes.insert(bytes.end(), frame.payload.begin(), frame.payload.end());
    bytes.push_back(Crc8(frame.payload, headerCrc));
    return bytes;
}

void FrameReader::Push(std::span<const std::uint8_t> bytes)
{
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void FrameReader::Reset()
{
    buffer_.clear();
}

std::vector<std::uint8_t> FrameReader::TakeBuffered()
{
    std::vector<std::uint8_t> taken;
    taken.swap(buffer_);
    return taken;
}

void FrameReader::Consume(std::size_t count)
{
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
}

FrameReader::Result FrameReader::Next()
{
    std::size_t filler = 0;
    // Filler is skipped only where a frame may start; 0xFF inside a payload is kept. An encoded
    // first byte is at most 0xC7, so it is never taken for filler.
    while (filler < buffer_.size() && buffer_[filler] == kFiller) {
        ++filler;
    }
    Consume(filler);
    // The header's size is unknown until the second byte is there.
    if (buffer_.size() < 2) {
        return {};
    }
    const std::size_t headerSize = HeaderSize(buffer_[1]);
    if (buffer_.size() < headerSize) {
        return {};
    }
    const std::span<const std::uint8_t> all(buffer_);
    const std::uint8_t headerCrc = Crc8(all.first(headerSize - 1), 0);
    if (headerCrc != buffer_[headerSize - 1]) {
        // With a bad header the length cannot be relied on, so only one byte goes and the next
        // call tries from the following one.
        Consume(1);
        return {Status::BadHeaderCrc, {}};
    }
    const std::size_t length = PayloadLength(all);
    const std::size_t total = headerSize + length + 1;
    if (buffer_.size() < total) {
        return {};
    }
    const auto payload = all.subspan(headerSize, length);
    if (Crc8(payload, headerCrc) != buffer_[total - 1]) {
        // Here the header CRC matched, so the length holds and the whole frame can be dropped.
        Consume(total);
        return {Status::BadPayloadCrc, {}};
    }
    // Copies the payload before `Consume`, because the span points into `buffer_`.
    Result result{Status::Frame,
                  {static_cast<FrameClass>(buffer_[0] & kFrameClassMask),
                   static_cast<std::uint8_t>(buffer_[0] & kSequenceMask),
                   {payload.begin(), payload.end()}}};
    Consume(total);
    return result;
}

}  // namespace switchersim
