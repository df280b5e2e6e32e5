/*
 * Builds records at the end of a byte vector: each call grows it by the field's exact size through
 * Grow, fills the new bytes and returns the appender for chaining. The size helpers at the end
 * also serve callers that work out record lengths in advance.
 */
#include "corvhw/core/records/RecordAppender.h"

#include "corvhw/link/wire/BigEndian.h"
#include "corvhw/link/wire/FieldCodecs.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

// The largest character set whose titles take one byte a character.
constexpr std::size_t kLargestByteCharacterSet = 256;

}  // namespace

std::span<std::uint8_t> CRecordAppender::Grow(std::size_t count)
{
    // The span returned holds only until the next append, which may move the vector's storage, so
    // callers fill it at once.
    const std::size_t start = m_out.size();
    m_out.resize(start + count);
    return std::span<std::uint8_t>(m_out).subspan(start, count);
}

CRecordAppender& CRecordAppender::Byte(BYTE value)
{
    Grow(1)[0] = value;
    return *this;
}

CRecordAppender& CRecordAppender::WordBE(LONG value)
{
    StoreBigEndian(Grow(2), static_cast<std::uint32_t>(value));
    return *this;
}

CRecordAppender& CRecordAppender::Number(const CNumberFormat& format, LONG n)
{
    // Grown by exactly the format's width, so Encode never finds the buffer too short; a format
    // without width appends nothing.
    format.Encode(Grow(format.GetWidth()), n);
    return *this;
}

CRecordAppender& CRecordAppender::BytesReversed(std::span<const std::uint8_t> set, std::size_t size)
{
    // Padded to size before the reversal, so missing bytes go out first: a set of 01 with size 2
    // is sent as 00 01.
    std::vector<std::uint8_t> exact(size);
    std::copy_n(set.begin(), std::min(size, set.size()), exact.begin());
    (void)PutBytesReversed(Grow(size), exact);
    return *this;
}

CRecordAppender& CRecordAppender::Title(std::span<const std::uint16_t> characters, std::size_t slots,
                                        std::size_t setSize)
{
    (void)PutTitleCodes(Grow(TitleWireLength(slots, setSize)), characters, slots, setSize);
    return *this;
}

std::size_t TitleWireLength(std::size_t slots, std::size_t setSize)
{
    // Larger sets take 12 bits a character, rounded up to a whole byte: 5 slots need (15 + 1) / 2
    // = 8 bytes.
    return setSize <= kLargestByteCharacterSet ? slots : (3 * slots + 1) / 2;
}

std::size_t BitSetBytes(LONG count)
{
    return count > 0 ? (static_cast<std::size_t>(count) + 7) / 8 : 0;
}

}  // namespace corvane::corvhw
