// CNumberFormat: how a table's record and device numbers travel to and from the switcher:
// number n as n - 1, big-endian, in a width of 0 to 4 bytes that the table's record limit
// decides. A value member of every numbered table; a table without numbers keeps the
// default format, which has no width at all (code kNone) and neither writes nor reads.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::corvhw {

class CNumberFormat {
public:
    static constexpr LONG kNone = -1;

    CNumberFormat() = default;

    // The width that numbers 1..count need: one byte more at 1, 256, 65536 and 16777216
    // records (n - 1 of 256 records would fit one byte, yet they take two).
    static CNumberFormat FromCount(DWORD count);

    // Writes n - 1 big-endian in the width at the front of buffer; the width (0 for none).
    // Throws std::length_error when buffer is shorter than the width.
    std::size_t Encode(std::span<std::uint8_t> buffer, LONG n) const;
    // Reads one number from the front of data into n (the value + 1); the bytes used. With
    // no width, or fewer bytes than the width, n is 0 and nothing is used, except that the
    // four-byte width uses up a short remainder.
    std::size_t Decode(std::span<const std::uint8_t> data, LONG& n) const;

    // 0 to 4, the width in bytes; kNone for a table without numbers.
    LONG GetCode() const { return m_nCode; }
    std::size_t GetWidth() const { return m_nCode == kNone ? 0 : static_cast<std::size_t>(m_nCode); }
    DWORD GetCount() const { return m_nCount; }

private:
    static constexpr std::size_t kLongestWidth = 4;

    LONG m_nCode = kNone;
    DWORD m_nCount = 0;
};

}  // namespace corvane::corvhw
