// CTableFieldWriter and CTableFieldReader: the field visitor of RecordWireFields.h for the
// records that CRecordAppender writes and CStatusRecordReader reads (the camera and monitor
// tables' transfer records): the same members, so that a record is described once, as a
// function template over the visitor, for both directions. The reader gives a field cut
// short CStatusRecordReader's missing value (a byte 0xFF, a number 0) and leaves a bit set
// or title cut short as it was. Plain values over an appender or reader the caller owns;
// any thread.
#pragma once

#include "corvhw/core/records/RecordAppender.h"
#include "corvhw/core/records/RecordFields.h"
#include "corvhw/core/records/RecordWireFields.h"
#include "corvhw/core/records/StatusRecordReader.h"

#include <initializer_list>
#include <string>

namespace corvane::corvhw {

class CTableFieldWriter {
public:
    explicit CTableFieldWriter(CRecordAppender& out) : m_out(out) {}

    // The value's low byte.
    template <class T>
    void Byte(const T& value)
    {
        m_out.Byte(static_cast<BYTE>(value));
    }
    // One byte of the bits whose values are not 0.
    void Flags(std::initializer_list<SWireFlag<const LONG>> flags);
    // Two bytes: none (-1) and anything of 0 or below as 0.
    void LogicalNumber(const LONG& value) { m_out.WordBE(value > 0 ? value : 0); }
    void Number(const CNumberFormat& format, const LONG& n) { m_out.Number(format, n); }
    void Set(const CByteSpan& set, std::size_t size) { m_out.BytesReversed(set, size); }
    void Title(const std::u16string& title, std::size_t slots, std::size_t setSize);
    // A value the layout leaves out: nothing is written.
    template <class T>
    void Fixed(const T&, LONG)
    {
    }

private:
    CRecordAppender& m_out;
};

class CTableFieldReader {
public:
    explicit CTableFieldReader(CStatusRecordReader& in) : m_in(in) {}

    template <class T>
    void Byte(T& value)
    {
        value = static_cast<T>(m_in.Byte());
    }
    // A missing byte sets every flag.
    void Flags(std::initializer_list<SWireFlag<LONG>> flags);
    // 0 reads as none (-1), one cut short as 0xFFFF.
    void LogicalNumber(LONG& value);
    void Number(const CNumberFormat& format, LONG& n) { n = m_in.Number(format); }
    void Set(CByteSpan& set, std::size_t size) { m_in.BytesReversed(set, size); }
    // The title is made slots characters long first (blanks added).
    void Title(std::u16string& title, std::size_t slots, std::size_t setSize);
    // A value the layout leaves out reads as fixed.
    template <class T>
    void Fixed(T& value, LONG fixed)
    {
        value = static_cast<T>(fixed);
    }

private:
    CStatusRecordReader& m_in;
};

}  // namespace corvane::corvhw
