// CRecordAppender: appends the fields of records for the switcher (table transfer records) to
// a byte string, in order: big-endian numbers, numbers in a table's number format, bit sets
// last byte first and titles in the switcher's character set. Any thread; a writer is a
// plain value over a string it does not own.
#pragma once

#include "corvhw/core/records/NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

class CRecordAppender {
public:
    explicit CRecordAppender(std::vector<std::uint8_t>& out) : m_out(out) {}

    CRecordAppender& Byte(BYTE value);
    // The low 16 bits of value.
    CRecordAppender& WordBE(LONG value);
    CRecordAppender& Number(const CNumberFormat& format, LONG n);
    // A bit set of exactly size bytes, last byte first: bytes set lacks are 0, bytes beyond
    // size are left out.
    CRecordAppender& BytesReversed(std::span<const std::uint8_t> set, std::size_t size);
    // slots title slots in the character set of setSize characters; slots beyond the
    // characters are blanks.
    CRecordAppender& Title(std::span<const std::uint16_t> characters, std::size_t slots, std::size_t setSize);

private:
    std::span<std::uint8_t> Grow(std::size_t count);

    std::vector<std::uint8_t>& m_out;
};

// The bytes of a title of slots characters in the character set of setSize characters.
std::size_t TitleWireLength(std::size_t slots, std::size_t setSize);
// The bytes of a bit set of count bits.
std::size_t BitSetBytes(LONG count);

}  // namespace corvane::corvhw
