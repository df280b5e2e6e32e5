// CStatusRecordReader: reads the fields of one switcher status record in order. A field that
// the record ends before reads as its missing value (a byte 0xFF, a 16-bit value 0xFFFF, a
// 32-bit value -1, a number 0) and uses up whatever is left of the record, so that a record
// cut short is applied with those values and the next field finds nothing either.
// Any thread; a reader is a plain value over data it does not own.
#pragma once

#include "corvhw/core/NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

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

    std::span<const std::uint8_t> Rest() const { return m_data; }
    // Uses count bytes (at most what is left).
    void Skip(std::size_t count);
    void SkipRest() { Skip(m_data.size()); }
    std::size_t GetUsed() const { return m_nUsed; }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_nUsed = 0;
};
