// CTransferFieldWriter and CTransferFieldReader: the field visitor of RecordWireFields.h for
// the records that a transfer step writes with CRecordWriter and reads with CRecordReader:
// the same members, so that a table layout describes its record once, as a function
// template over the visitor, for both directions. The reader gives a field cut short
// CRecordReader's filler (all ones in the width, which a number reads as 0; zeros for a bit
// set) and leaves a title cut short as it was. The writer throws std::length_error, as
// CRecordWriter does, for a field the step has no room for. Plain values over a writer or
// reader the caller owns; any thread.
#pragma once

#include "corvhw/core/records/RecordFields.h"
#include "corvhw/core/records/TransferRecordCodec.h"

#include <cstddef>
#include <string>

namespace corvane::corvhw {

class CTransferFieldWriter {
public:
    // The bytes of a long.
    static constexpr std::size_t kLongSize = 4;

    explicit CTransferFieldWriter(CRecordWriter& out) : m_out(out) {}

    // The value's low byte.
    template <class T>
    void Byte(const T& value)
    {
        m_out.PutNumber(static_cast<std::uint32_t>(value), 1);
    }
    // A byte that codec.ToWire makes of value; the reader gives value what
    // codec.FromWire(byte, value) makes of the byte.
    template <class T, class Codec>
    void Byte(const T& value, const Codec& codec)
    {
        m_out.PutNumber(static_cast<std::uint32_t>(codec.ToWire(value)), 1);
    }
    void Long(const LONG& value) { m_out.PutNumber(static_cast<std::uint32_t>(value), kLongSize); }
    // Two bytes: none (-1) and anything of 0 or below as 0.
    void LogicalNumber(const LONG& value);
    // n as n - 1 in width bytes: 0 (none) travels as all ones.
    void Number(std::size_t width, const LONG& n) { m_out.PutNumber(static_cast<std::uint32_t>(n - 1), width); }
    void Set(const CByteSpan& set, std::size_t size) { m_out.PutBitSet(set, size); }
    void Title(const std::u16string& title, std::size_t slots, std::size_t setSize);
    // A field of its own encoding: codec.Write(value, out), which may throw
    // std::invalid_argument for a value the field cannot carry.
    template <class T, class Codec>
    void Field(const T& value, const Codec& codec)
    {
        codec.Write(value, m_out);
    }
    // A value the layout leaves out: nothing is written.
    template <class T, class U>
    void Fixed(const T&, const U&)
    {
    }

private:
    CRecordWriter& m_out;
};

class CTransferFieldReader {
public:
    explicit CTransferFieldReader(CRecordReader& in) : m_in(in) {}

    template <class T>
    void Byte(T& value)
    {
        value = static_cast<T>(m_in.GetNumber(1));
    }
    template <class T, class Codec>
    void Byte(T& value, const Codec& codec)
    {
        codec.FromWire(static_cast<LONG>(m_in.GetNumber(1)), value);
    }
    void Long(LONG& value) { value = static_cast<LONG>(m_in.GetNumber(CTransferFieldWriter::kLongSize)); }
    // 0 reads as none (-1), one cut short as 0xFFFF.
    void LogicalNumber(LONG& value);
    // All ones, the form of none, reads as 0 in every width.
    void Number(std::size_t width, LONG& n);
    void Set(CByteSpan& set, std::size_t size) { m_in.GetBitSet(set, size); }
    // The title is made slots characters long first (zeros added).
    void Title(std::u16string& title, std::size_t slots, std::size_t setSize);
    // codec.Read(in, value).
    template <class T, class Codec>
    void Field(T& value, const Codec& codec)
    {
        codec.Read(m_in, value);
    }
    // A value the layout leaves out reads as fixed.
    template <class T, class U>
    void Fixed(T& value, const U& fixed)
    {
        value = static_cast<T>(fixed);
    }

private:
    CRecordReader& m_in;
};

}  // namespace corvane::corvhw
