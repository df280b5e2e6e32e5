/*
 * Packs flags into one byte, converts logical numbers on reading and passes titles on as 16-bit
 * units. The writer and reader take the same arguments, so one record description can drive both.
 */
#include "corvhw/core/records/TableRecordFields.h"

namespace corvane::corvhw {

namespace {

constexpr LONG kNoLogicalNumber = -1;

}  // namespace

void CTableFieldWriter::Flags(std::initializer_list<SWireFlag<const LONG>> flags)
{
    BYTE byte = 0;
    for (const SWireFlag<const LONG>& flag : flags)
        byte |= static_cast<BYTE>(flag.value != 0 ? flag.bit : 0);
    m_out.Byte(byte);
}

void CTableFieldWriter::Title(const std::u16string& title, std::size_t slots, std::size_t setSize)
{
    m_out.Title({reinterpret_cast<const std::uint16_t*>(title.data()), title.size()}, slots, setSize);
}

void CTableFieldReader::Flags(std::initializer_list<SWireFlag<LONG>> flags)
{
    const BYTE byte = m_in.Byte();
    for (const SWireFlag<LONG>& flag : flags)
        flag.value = (byte & flag.bit) != 0 ? 1 : 0;
}

void CTableFieldReader::LogicalNumber(LONG& value)
{
    const std::uint16_t number = m_in.WordBE();
    // Only 0 becomes -1: 5 stays 5, and a missing word widens unsigned to 65535.
    value = number == 0 ? kNoLogicalNumber : number;
}

void CTableFieldReader::Title(std::u16string& title, std::size_t slots, std::size_t setSize)
{
    // The reader fills as many slots as the span has, so the length must be set first.
    title.resize(slots, u' ');
    m_in.Title({reinterpret_cast<std::uint16_t*>(title.data()), title.size()}, setSize);
}

}  // namespace corvane::corvhw
