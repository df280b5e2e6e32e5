// CStatusRecordReader: reads the fields of one record from the switcher (a status record, or
// a record of a table upload) in order. A field that the record ends before reads as its
// missing value (a byte 0xFF, a 16-bit value 0xFFFF, a 32-bit value -1, a number 0) and uses
// up whatever is left of the record, so that a record cut short is applied with those values
// and the next field finds nothing either; RanShort tells that it happened.
// Any thread; a reader is a plain value over data it does not own.
#pragma once

#include "corvhw/core/records/NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

class CStatusRecordReader {
public:
    static constexpr BYTE kMissingByte = 0xFF;
    static constexpr std::uint16_t kMissingWord = 0xFFFF;
    static constexpr LONG kMissingLong = -1;

    explicit CStatusRecordReader(std::span<const std::uint8_t> data) : m_data(data) {}

    BYTE Byte();
    std::uint16_t WordBE();
    LONG LongBE();
    // A number in format (the bytes read + 1); all ones, the form of no number, reads as 0.
    LONG Number(const CNumberFormat& format);

    // The n bytes of a bit set sent last byte first, into set (n bytes); when fewer are left
    // set is unchanged and the rest is used up.
    void BytesReversed(std::span<std::uint8_t> set);
    // The size bytes of a bit set sent last byte first, as set's new contents (size bytes);
    // set is unchanged once the record has run short.
    void BytesReversed(std::vector<std::uint8_t>& set, std::size_t size);
    // characters.size() title slots in the character set of setSize characters; when fewer
    // bytes are left the characters are unchanged and the rest is used up.
    void Title(std::span<std::uint16_t> characters, std::size_t setSize);

    std::span<const std::uint8_t> Rest() const { return m_data; }
    // A field was cut short.
    BOOL RanShort() const { return m_bShort; }
    // Uses count bytes (at most what is left).
    void Skip(std::size_t count);
    void SkipRest() { Skip(m_data.size()); }

    std::size_t GetUsed() const { return m_nUsed; }

private:
    // A field needs count bytes: FALSE (the rest used up) when fewer are left.
    BOOL Need(std::size_t count);

    std::span<const std::uint8_t> m_data;
    std::size_t m_nUsed = 0;
    BOOL m_bShort = FALSE;
};

}  // namespace corvane::corvhw
