/*
 * Moves numbers, bit sets and raw bytes between caller-owned spans and a running position. Both
 * classes reach their span through Take, which checks the room and advances. The writer's Take
 * throws before anything is stored, while the reader's uses up the rest, so later fields come back
 * as filler too.
 */
#include "corvhw/core/records/TransferRecordCodec.h"

#include "corvhw/link/wire/BigEndian.h"

#include "shared/StatusCodes.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::corvhw {

namespace {

constexpr std::size_t kLongestNumber = 4;

std::uint32_t Filler(std::size_t width)
{
    // Width 4 is handled apart because shifting a 32-bit value by 32 is undefined; width 2 gives
    // 0xFFFF.
    return width >= kLongestNumber ? 0xFFFFFFFFu : (std::uint32_t{1} << (8 * width)) - 1;
}

}  // namespace

std::span<std::uint8_t> CRecordWriter::Take(std::size_t count)
{
    // m_nLength never exceeds the size, so this subtraction cannot wrap, as adding a huge count
    // could.
    if (count > m_out.size() - m_nLength)
        throw std::length_error("record past the step's room");
    const auto taken = m_out.subspan(m_nLength, count);
    m_nLength += count;
    return taken;
}

void CRecordWriter::PutNumber(std::uint32_t value, std::size_t width)
{
    if (width > kLongestNumber)
        throw std::invalid_argument("number wider than 4 bytes");
    StoreBigEndian(Take(width), value);
}

void CRecordWriter::PutBytes(std::span<const std::uint8_t> bytes)
{
    std::ranges::copy(bytes, Take(bytes.size()).begin());
}

void CRecordWriter::PutBitSet(std::span<const std::uint8_t> set, std::size_t length)
{
    const auto field = Take(length);
    // With length 3, the set A1 B2 is written as 00 B2 A1.
    for (std::size_t i = 0; i < length; ++i)
        field[length - 1 - i] = i < set.size() ? set[i] : 0;
}

void CRecordReader::Skip(std::size_t count)
{
    m_nPosition += std::min(count, GetRemaining());
}

std::span<const std::uint8_t> CRecordReader::Take(std::size_t count)
{
    if (count > GetRemaining()) {
        m_nPosition = m_in.size();
        return {};
    }
    const auto taken = m_in.subspan(m_nPosition, count);
    m_nPosition += count;
    return taken;
}

std::uint32_t CRecordReader::GetNumber(std::size_t width)
{
    if (width > kLongestNumber)
        throw std::invalid_argument("number wider than 4 bytes");
    const auto field = Take(width);
    if (field.size() != width)
        return Filler(width);
    return LoadBigEndian(field);
}

void CRecordReader::GetBitSet(std::vector<BYTE>& set, std::size_t length)
{
    const auto field = Take(length);
    if (field.size() != length) {
        set.assign(length, 0);
        return;
    }
    set.assign(field.rbegin(), field.rend());
}

std::size_t CRecordReader::GetLength(std::size_t width, std::size_t unitSize)
{
    // Tested before GetNumber, whose filler for a cut field would pass for a real count.
    if (width > GetRemaining())
        throw static_cast<HRESULT>(kIllegalData);
    const std::size_t units = GetNumber(width);
    // Dividing avoids the overflow that units * unitSize could have: 10 bytes left allow two units
    // of 4.
    if (unitSize != 0 && units > GetRemaining() / unitSize)
        throw static_cast<HRESULT>(kIllegalData);
    return units;
}

}  // namespace corvane::corvhw
