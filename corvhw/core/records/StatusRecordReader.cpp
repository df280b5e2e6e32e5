#include "corvhw/core/records/StatusRecordReader.h"

#include "corvhw/link/wire/BigEndian.h"
#include "corvhw/link/wire/FieldCodecs.h"

#include <algorithm>
#include <utility>

namespace corvane::corvhw {

BOOL CStatusRecordReader::Need(std::size_t count)
{
    if (m_data.size() >= count)
        return TRUE;
    m_bShort = TRUE;
    SkipRest();
    return FALSE;
}

BYTE CStatusRecordReader::Byte()
{
    if (!Need(1))
        return kMissingByte;
    const BYTE value = m_data.front();
    Skip(1);
    return value;
}

std::uint16_t CStatusRecordReader::WordBE()
{
    if (!Need(2))
        return kMissingWord;
    const auto value = static_cast<std::uint16_t>(LoadBigEndian(m_data.first(2)));
    Skip(2);
    return value;
}

LONG CStatusRecordReader::LongBE()
{
    if (!Need(4))
        return kMissingLong;
    const auto value = static_cast<LONG>(LoadBigEndian(m_data.first(4)));
    Skip(4);
    return value;
}

LONG CStatusRecordReader::Number(const CNumberFormat& format)
{
    if (!Need(format.GetWidth()))
        return 0;
    LONG number = 0;
    Skip(format.Decode(m_data, number));
    // No number (0) travels as all ones, one past the width's largest value.
    const std::size_t width = format.GetWidth();
    // The value compared is 256 for one byte and 65536 for two. The bound on width keeps the shift
    // at 24 bits or less, within a LONG.
    if (width > 0 && width < sizeof(std::uint32_t) && number == (LONG{1} << (8 * width)))
        return 0;
    return number;
}

void CStatusRecordReader::Skip(std::size_t count)
{
    // Clamping keeps subspan valid and lets m_nUsed count only bytes that were there.
    count = std::min(count, m_data.size());
    m_data = m_data.subspan(count);
    m_nUsed += count;
}

void CStatusRecordReader::BytesReversed(std::span<std::uint8_t> set)
{
    if (Need(set.size()))
        Skip(GetBytesReversed(m_data, set).count);
}

void CStatusRecordReader::BytesReversed(std::vector<std::uint8_t>& set, std::size_t size)
{
    // The read goes into a copy, so when the reader has run short, now or earlier, set keeps both
    // its content and its size.
    std::vector<std::uint8_t> read = set;
    read.resize(size);
    BytesReversed(read);
    if (!RanShort())
        set = std::move(read);
}

void CStatusRecordReader::Title(std::span<std::uint16_t> characters, std::size_t setSize)
{
    const FieldResult result = GetTitleCodes(m_data, characters, setSize);
    if (result.error != FieldError::None)
        m_bShort = TRUE;
    Skip(result.count);
}

}  // namespace corvane::corvhw
