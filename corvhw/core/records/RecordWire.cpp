/*
 * Encodes and decodes wire fields one after another. Each Put member grows the caller's vector by
 * the field's width and fills the new bytes. Each Get member looks at GetRest, decodes from its
 * front and reports to Use, which is where the position moves and the short mark is set. Fields
 * carry no tags, so reads must follow the order and widths of the writes.
 */
#include "corvhw/core/records/RecordWire.h"

#include "corvhw/link/wire/BigEndian.h"
#include "corvhw/link/wire/FieldCodecs.h"
#include "corvhw/link/wire/WireConstants.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

constexpr std::size_t kByteBytes = 1;
constexpr std::size_t kWordBytes = 2;
constexpr std::size_t kLongBytes = 4;
constexpr LONG kMissingByte = 0xFF;
constexpr LONG kMissingWord = 0xFFFF;
constexpr LONG kNoLogicalNumber = -1;

std::vector<std::uint16_t> CodesOf(const std::u16string& title)
{
    return {title.begin(), title.end()};
}

}  // namespace

std::size_t TitleFieldSize(std::size_t slots, std::size_t setSize)
{
    // A character of a larger set takes one and a half bytes, rounded up over the whole title: 8
    // slots need 12 bytes and 5 slots need 8.
    return setSize <= kMaxByteCharacterSet ? slots : (slots * 3 + 1) / 2;
}

std::span<std::uint8_t> CWireWriter::Grow(std::size_t count)
{
    // The span points into the vector and a later growth may move its storage, so each caller
    // fills it at once and does not keep it.
    const std::size_t start = m_out.size();
    m_out.resize(start + count);
    return std::span<std::uint8_t>(m_out).subspan(start);
}

void CWireWriter::PutByte(LONG value)
{
    Grow(kByteBytes)[0] = static_cast<std::uint8_t>(value);
}

void CWireWriter::PutWord(LONG value)
{
    StoreBigEndian(Grow(kWordBytes), static_cast<std::uint32_t>(value));
}

void CWireWriter::PutLong(LONG value)
{
    (void)PutLongBE(Grow(kLongBytes), value);
}

void CWireWriter::PutLogicalNumber(LONG value)
{
    // -1 goes out as 0, which GetLogicalNumber turns back into -1.
    PutWord(value > 0 ? value : 0);
}

void CWireWriter::PutNumber(const CNumberFormat& format, LONG n)
{
    format.Encode(Grow(format.GetWidth()), n);
}

void CWireWriter::PutSet(std::span<const std::uint8_t> set, std::size_t size)
{
    // The zero-filled copy settles the length before the bytes are reversed. Set 1, 2, 3 goes out
    // as 2, 1 for size 2 and as 0, 3, 2, 1 for size 4.
    std::vector<std::uint8_t> exact(size);
    std::copy_n(set.begin(), std::min(size, set.size()), exact.begin());
    (void)PutBytesReversed(Grow(size), exact);
}

void CWireWriter::PutText(std::string_view text, std::size_t length)
{
    (void)PutPaddedText(Grow(length), text, length);
}

void CWireWriter::PutTitle(const std::u16string& title, std::size_t slots, std::size_t setSize)
{
    const std::vector<std::uint16_t> codes = CodesOf(title);
    (void)PutTitleCodes(Grow(TitleFieldSize(slots, setSize)), codes, slots, setSize);
}

bool CWireReader::Use(std::size_t count, bool whole)
{
    // count must not exceed what is left, because GetRest takes its subspan from m_nUsed. The
    // short mark is not cleared by later whole fields.
    m_nUsed += count;
    if (!whole)
        m_bShort = TRUE;
    return whole;
}

LONG CWireReader::GetByte()
{
    if (GetRest().empty()) {
        Use(0, false);
        return kMissingByte;
    }
    const LONG value = GetRest()[0];
    Use(kByteBytes, true);
    return value;
}

LONG CWireReader::GetWord(LONG filler)
{
    const std::span<const std::uint8_t> rest = GetRest();
    if (rest.size() < kWordBytes) {
        // A single leftover byte is used up too; otherwise a following GetByte would take it as
        // its own field.
        Use(rest.size(), false);
        return filler;
    }
    const auto value = static_cast<LONG>(LoadBigEndian(rest.first(kWordBytes)));
    Use(kWordBytes, true);
    return value;
}

LONG CWireReader::GetLong()
{
    std::int32_t value = 0;
    const FieldResult read = GetLongBE(GetRest(), value);
    Use(read.count, read.error == FieldError::None);
    return value;
}

LONG CWireReader::GetLogicalNumber()
{
    // The filler is not 0, so a number cut short reads as 65535 and stays distinct from none, -1.
    const LONG value = GetWord(kMissingWord);
    return value == 0 ? kNoLogicalNumber : value;
}

LONG CWireReader::GetNumber(const CNumberFormat& format)
{
    const std::span<const std::uint8_t> rest = GetRest();
    // The width is checked before Decode is called, so Decode gets at least a whole field.
    if (rest.size() < format.GetWidth()) {
        Use(rest.size(), false);
        return 0;
    }
    LONG n = 0;
    Use(format.Decode(rest, n), true);
    return n;
}

void CWireReader::GetSet(std::vector<std::uint8_t>& set, std::size_t size)
{
    set.resize(size);
    const FieldResult read = GetBytesReversed(GetRest(), set);
    Use(read.count, read.error == FieldError::None);
}

void CWireReader::GetText(std::string& text, std::size_t length)
{
    const FieldResult read = GetFixedText(GetRest(), text, length);
    Use(read.count, read.error == FieldError::None);
}

void CWireReader::GetTitle(std::u16string& title, std::size_t slots, std::size_t setSize)
{
    title.resize(slots, u' ');
    // Decoding goes into a copy whose size carries the slot count. The title takes the codes only
    // when the field was whole, so short data leaves it with its old characters, cut or
    // blank-filled to slots.
    std::vector<std::uint16_t> codes = CodesOf(title);
    const FieldResult read = GetTitleCodes(GetRest(), codes, setSize);
    if (Use(read.count, read.error == FieldError::None))
        title.assign(codes.begin(), codes.end());
}

}  // namespace corvane::corvhw
