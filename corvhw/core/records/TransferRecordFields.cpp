/*
 * Converts logical numbers, offset numbers and titles between record values and the bytes of a
 * transfer step. Writer and reader mirror each other field by field. Each call moves the caller's
 * stream past its field, so both sides must make the calls in the same order.
 */
#include "corvhw/core/records/TransferRecordFields.h"

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/link/wire/FieldCodecs.h"

#include <algorithm>
#include <vector>

namespace corvane::corvhw {

namespace {

constexpr std::size_t kLogicalNumberSize = 2;
constexpr std::size_t kLongestNumber = 4;
constexpr LONG kNoLogicalNumber = -1;

std::uint32_t Mask(std::size_t width)
{
    // A 32-bit shift by 32 is undefined, so four bytes take all ones directly; width 2 gives
    // 0xFFFF.
    return width >= kLongestNumber ? ~0u : (1u << (8 * width)) - 1;
}

}  // namespace

void CTransferFieldWriter::LogicalNumber(const LONG& value)
{
    m_out.PutNumber(static_cast<std::uint32_t>(std::max<LONG>(value, 0)), kLogicalNumberSize);
}

void CTransferFieldWriter::Title(const std::u16string& title, std::size_t slots, std::size_t setSize)
{
    const std::vector<std::uint16_t> characters(title.begin(), title.end());
    std::vector<std::uint8_t> field(TitleFieldSize(slots, setSize));
    (void)PutTitleCodes(field, characters, slots, setSize);
    m_out.PutBytes(field);
}

void CTransferFieldReader::LogicalNumber(LONG& value)
{
    const auto number = static_cast<LONG>(m_in.GetNumber(kLogicalNumberSize));
    value = number == 0 ? kNoLogicalNumber : number;
}

void CTransferFieldReader::Number(std::size_t width, LONG& n)
{
    // The mask wraps none back to 0: in one byte, 0xFF + 1 = 0x100, and & 0xFF leaves 0.
    n = static_cast<LONG>((m_in.GetNumber(width) + 1) & Mask(width));
}

void CTransferFieldReader::Title(std::u16string& title, std::size_t slots, std::size_t setSize)
{
    const auto rest = m_in.GetRest();
    const auto field = rest.first(std::min(TitleFieldSize(slots, setSize), rest.size()));
    m_in.Skip(field.size());
    std::vector<std::uint16_t> characters(slots);
    // Seeding with the old title lets characters that are not decoded keep their value.
    std::copy_n(title.begin(), std::min(title.size(), characters.size()), characters.begin());
    (void)GetTitleCodes(field, characters, setSize);
    title.assign(characters.begin(), characters.end());
}

}  // namespace corvane::corvhw
