// CRecordWriter and CRecordReader: one table's records in the switcher's transfer layout,
// written into a transfer step's payload and read from an upload reply. Numbers are
// big-endian; bit sets travel last byte first.
//
// A record never takes more room than its table reserves for it: bit sets are written at
// the length the capacity gives, whatever length the configuration's record holds. A reader
// given fewer bytes than a field needs gives the field its filler (0xFF bytes for numbers,
// zeros for bit sets); a length field that counts more than the input holds is illegal
// data. Both are plain values over spans the caller keeps alive. Any thread.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

class CRecordWriter {
public:
    explicit CRecordWriter(std::span<std::uint8_t> out) : m_out(out) {}

    // The low width bytes of value, most significant first. Throws std::length_error when
    // the output has no room (as every Put does, having written nothing).
    void PutNumber(std::uint32_t value, std::size_t width);
    // Exactly length bytes: set's first length bytes, last first; bytes set lacks are 0.
    void PutBitSet(std::span<const std::uint8_t> set, std::size_t length);
    // bytes as they are.
    void PutBytes(std::span<const std::uint8_t> bytes);

    // The bytes written so far.
    std::size_t GetLength() const { return m_nLength; }

private:
    std::span<std::uint8_t> Take(std::size_t count);

    std::span<std::uint8_t> m_out;
    std::size_t m_nLength = 0;
};

class CRecordReader {
public:
    explicit CRecordReader(std::span<const std::uint8_t> in) : m_in(in) {}

    // width bytes, most significant first; with fewer left, all 0xFF bits in the width and
    // the rest used up.
    std::uint32_t GetNumber(std::size_t width);
    // length bytes, last first, as set's new contents; with fewer left, length zeros and the
    // rest used up.
    void GetBitSet(std::vector<BYTE>& set, std::size_t length);
    // A length field of width bytes that counts units of unitSize bytes each. Throws
    // kIllegalData (a thrown HRESULT, long) when the field is cut short or counts more
    // units than the bytes after it hold, so that no caller sizes anything from it.
    std::size_t GetLength(std::size_t width, std::size_t unitSize);

    // Uses up count bytes (at most what is left) that the caller read from GetRest.
    void Skip(std::size_t count);

    std::size_t GetRemaining() const { return m_in.size() - m_nPosition; }
    // What is left, without using it.
    std::span<const std::uint8_t> GetRest() const { return m_in.subspan(m_nPosition); }

private:
    // The next count bytes, or an empty span (and everything used up) when fewer are left.
    std::span<const std::uint8_t> Take(std::size_t count);

    std::span<const std::uint8_t> m_in;
    std::size_t m_nPosition = 0;
};

}  // namespace corvane::corvhw
