#include "corvhw/core/records/LiveStateWriter.h"

#include "corvhw/core/records/RecordAppender.h"

namespace corvane::corvhw {

namespace {

// Route codes of the host's message form: a status record, a table message.
constexpr BYTE kStatusRoute = 0x07;
constexpr BYTE kTableRoute = 0x00;
// A range of entries with one bit each.
constexpr BYTE kBitRange = 0xF1;

}  // namespace

std::vector<std::uint8_t>& CLiveStateWriter::BeginRecord(BYTE type, const CNumberFormat& format, LONG n)
{
    CRecordAppender(m_bytes).Byte(kStatusRoute).Byte(type).Number(format, n);
    return m_bytes;
}

void CLiveStateWriter::AppendBits(BYTE type, const CNumberFormat& format, LONG count,
                                  const std::function<bool(LONG)>& set)
{
    CRecordAppender(m_bytes).Byte(kTableRoute).Byte(kBitRange).Byte(type).Number(format, 1).Number(format, count);
    std::vector<std::uint8_t> bits(BitSetBytes(count));
    for (LONG n = 1; n <= count; ++n) {
        if (set(n))
            bits[static_cast<std::size_t>(n - 1) / 8] |= static_cast<std::uint8_t>(1u << ((n - 1) % 8));
    }
    m_bytes.insert(m_bytes.end(), bits.begin(), bits.end());
}

void CLiveStateWriter::AppendTo(CString& block) const
{
    block += CString(reinterpret_cast<LPCTSTR>(m_bytes.data()), static_cast<int>(m_bytes.size()));
}

}  // namespace corvane::corvhw
