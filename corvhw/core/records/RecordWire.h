// CWireWriter and CWireReader: the fields of the table records that travel to and from the
// switcher, built on the link's field codecs. The writer appends to a byte vector that the
// caller owns. The reader takes fields from the front of a span that the caller keeps
// alive; a field that the data cuts short uses up what is left, gives the filler each
// member names and marks the reader short, so that every later field reads its filler too.
// Plain values; any thread.
#pragma once

#include "corvhw/core/records/NumberFormat.h"

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::corvhw {

// The bytes of a title of slots characters of a character set of setSize characters.
std::size_t TitleFieldSize(std::size_t slots, std::size_t setSize);

class CWireWriter {
public:
    static constexpr std::size_t kLogicalNumberSize = 2;

    explicit CWireWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    // The value's low 8 bits.
    void PutByte(LONG value);
    // The value's low 16 bits, big-endian.
    void PutWord(LONG value);
    void PutLong(LONG value);
    // A logical number in two bytes: none (-1) and anything of 0 or below as 0.
    void PutLogicalNumber(LONG value);
    // n in format's width, as n - 1.
    void PutNumber(const CNumberFormat& format, LONG n);
    // Exactly size bytes of set, last byte first: a longer set is cut to its first size
    // bytes, a shorter one is taken as zeros beyond its end.
    void PutSet(std::span<const std::uint8_t> set, std::size_t size);
    // text in length bytes, cut to them or filled with blanks.
    void PutText(std::string_view text, std::size_t length);
    // slots characters of the character set of setSize characters, cut or filled with blanks.
    void PutTitle(const std::u16string& title, std::size_t slots, std::size_t setSize);

private:
    std::span<std::uint8_t> Grow(std::size_t count);

    std::vector<std::uint8_t>& m_out;
};

class CWireReader {
public:
    explicit CWireReader(std::span<const std::uint8_t> data) : m_data(data) {}

    // One byte; 0xFF when none is left.
    LONG GetByte();
    // A big-endian 16-bit value, unsigned; filler when fewer than 2 bytes are left.
    LONG GetWord(LONG filler);
    // A big-endian 32-bit value; -1 when fewer than 4 bytes are left.
    LONG GetLong();
    // A logical number: 0 reads as none (-1), one cut short as 0xFFFF.
    LONG GetLogicalNumber();
    // A number in format's width (n - 1 on the wire); 0 when the data cuts it short.
    LONG GetNumber(const CNumberFormat& format);
    // size bytes, last byte first, into set, which is resized to size first; short data
    // leaves the set's bytes as they were.
    void GetSet(std::vector<std::uint8_t>& set, std::size_t size);
    // length bytes, blanks kept; short data leaves text as it was.
    void GetText(std::string& text, std::size_t length);
    // slots characters, title resized to slots first; short data leaves them as they were.
    void GetTitle(std::u16string& title, std::size_t slots, std::size_t setSize);

    // The data ended inside a field.
    BOOL IsShort() const { return m_bShort; }
    // What is left after the fields read.
    std::span<const std::uint8_t> GetRest() const { return m_data.subspan(m_nUsed); }

private:
    // Moves past count bytes and notes short data; returns whether the field was whole.
    bool Use(std::size_t count, bool whole);

    std::span<const std::uint8_t> m_data;
    std::size_t m_nUsed = 0;
    BOOL m_bShort = FALSE;
};

}  // namespace corvane::corvhw
