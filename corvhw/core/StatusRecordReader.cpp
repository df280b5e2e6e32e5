/*
 * Takes big-endian fields off the front of a status record. Each read checks the length left
 * before it touches the data. Skip moves the view and the used count together, so their sum stays
 * the record's full size.
 */
#include "corvhw/core/StatusRecordReader.h"

#include "corvhw/link/wire/BigEndian.h"

#include <algorithm>

BYTE CStatusRecordReader::Byte()
{
    if (m_data.empty())
        return kMissingByte;
    const BYTE value = m_data.front();
    Skip(1);
    return value;
}

std::uint16_t CStatusRecordReader::WordBE()
{
    if (m_data.size() < 2) {
        SkipRest();
        return kMissingWord;
    }
    const auto value = static_cast<std::uint16_t>(LoadBigEndian(m_data.first(2)));
    Skip(2);
    return value;
}

LONG CStatusRecordReader::LongBE()
{
    if (m_data.size() < 4) {
        SkipRest();
        return kMissingLong;
    }
    const auto value = static_cast<LONG>(LoadBigEndian(m_data.first(4)));
    Skip(4);
    return value;
}

LONG CStatusRecordReader::Number(const CNumberFormat& format)
{
    if (m_data.size() < format.GetWidth()) {
        SkipRest();
        return 0;
    }
    LONG number = 0;
    Skip(format.Decode(m_data, number));
    // No number (0) travels as all ones, one past the width's largest value.
    const std::size_t width = format.GetWidth();
    // In a one-byte format 0xFF decodes to 255 + 1 = 256, which equals 1 << 8 and becomes 0.
    // Widths of four or more are left out because the shift would not fit a LONG, and width 0
    // because it would turn 1 into 0.
    if (width > 0 && width < sizeof(std::uint32_t) && number == (LONG{1} << (8 * width)))
        return 0;
    return number;
}

void CStatusRecordReader::Skip(std::size_t count)
{
    count = std::min(count, m_data.size());
    m_data = m_data.subspan(count);
    m_nUsed += count;
}
