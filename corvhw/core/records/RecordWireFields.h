// CWireFieldWriter and CWireFieldReader: the two directions of a record's wire fields, with
// the same members, so that a codec describes its record once, as a function template over
// the field visitor (template <class Fields, class Record> Describe(Fields&, Record&)),
// and the writer sends what the reader takes back. The writer visits a const record and
// puts each field with CWireWriter; the reader fills the record with CWireReader's fields,
// and the same fillers for data cut short (0xFF for a byte, -1 for a long, the filler the
// description names for a word). Plain values over a writer or reader the caller owns;
// any thread.
#pragma once

#include "corvhw/core/records/RecordFields.h"
#include "corvhw/core/records/RecordWire.h"

#include <initializer_list>
#include <span>

namespace corvane::corvhw {

// One bit of a flags byte: set on the wire when value is not 0; read back as 1 or 0.
template <class Value>
struct SWireFlag {
    Value& value;
    LONG bit;
};

class CWireFieldWriter {
public:
    // The most bytes a text area's length byte counts.
    static constexpr std::size_t kLongestTextArea = 0xFF;

    explicit CWireFieldWriter(CWireWriter& out) : m_out(out) {}

    // The low byte of value - bias.
    template <class T>
    void Byte(const T& value, LONG bias = 0)
    {
        m_out.PutByte(static_cast<LONG>(value) - bias);
    }
    // The low 16 bits of value; the filler is the reader's.
    template <class T>
    void Word(const T& value, LONG)
    {
        m_out.PutWord(static_cast<LONG>(value));
    }
    void Long(const LONG& value) { m_out.PutLong(value); }
    // value in a long as codec.ToWire gives it (which may throw std::invalid_argument); the
    // reader gives it what codec.FromWire(long, value) makes of the long.
    template <class T, class Codec>
    void Long(const T& value, const Codec& codec)
    {
        m_out.PutLong(codec.ToWire(value));
    }
    // 1 for a value that is not 0, else 0, in a byte; read back as the byte.
    void Switch(const LONG& value) { m_out.PutByte(value != 0 ? 1 : 0); }
    // One byte of the bits whose values are not 0.
    void Flags(std::initializer_list<SWireFlag<const LONG>> flags);
    void LogicalNumber(const LONG& value) { m_out.PutLogicalNumber(value); }
    void Number(const CNumberFormat& format, const LONG& n) { m_out.PutNumber(format, n); }
    void Set(const CByteSpan& set, std::size_t size) { m_out.PutSet(set, size); }
    void Text(const CString& text, std::size_t length);
    void Title(const std::u16string& title, std::size_t slots, std::size_t setSize)
    {
        m_out.PutTitle(title, slots, setSize);
    }
    // A length byte, then an area of the texts in order, each closed by 0x00, the area's
    // trailing 0x00 bytes dropped. Throws std::invalid_argument for texts that would not
    // read back as they are: one holding 0x00, more than characterLimit characters in all,
    // or an area longer than kLongestTextArea.
    void TextArea(std::span<const CString* const> texts, std::size_t characterLimit);
    // A byte the record has no value for: 0.
    void Unused() { m_out.PutByte(0); }
    // A value the layout leaves out: nothing is written.
    template <class T>
    void Fixed(const T&, LONG)
    {
    }
    // Throws std::invalid_argument(what) unless valid: the switcher would not take the record.
    void Check(bool valid, const char* what);
    // Nothing to check: a record always writes bytes.
    void Present() {}

private:
    CWireWriter& m_out;
};

class CWireFieldReader {
public:
    explicit CWireFieldReader(CWireReader& in) : m_in(in) {}

    template <class T>
    void Byte(T& value, LONG bias = 0)
    {
        value = static_cast<T>(m_in.GetByte() + bias);
    }
    template <class T>
    void Word(T& value, LONG filler)
    {
        value = static_cast<T>(m_in.GetWord(filler));
    }
    void Long(LONG& value) { value = m_in.GetLong(); }
    template <class T, class Codec>
    void Long(T& value, const Codec& codec)
    {
        codec.FromWire(m_in.GetLong(), value);
    }
    void Switch(LONG& value) { value = m_in.GetByte(); }
    // A missing byte sets every flag.
    void Flags(std::initializer_list<SWireFlag<LONG>> flags);
    void LogicalNumber(LONG& value) { value = m_in.GetLogicalNumber(); }
    void Number(const CNumberFormat& format, LONG& n) { n = m_in.GetNumber(format); }
    // Short data leaves the set's bytes, the text or the title as they were.
    void Set(CByteSpan& set, std::size_t size) { m_in.GetSet(set, size); }
    void Text(CString& text, std::size_t length);
    void Title(std::u16string& title, std::size_t slots, std::size_t setSize) { m_in.GetTitle(title, slots, setSize); }
    // The area as far as the data holds it; texts past its end are empty.
    void TextArea(std::span<CString* const> texts, std::size_t characterLimit);
    // The byte is read and dropped.
    void Unused() { (void)m_in.GetByte(); }
    // A value the layout leaves out reads as fixed.
    template <class T>
    void Fixed(T& value, LONG fixed)
    {
        value = static_cast<T>(fixed);
    }
    // Throws kIllegalData (a thrown HRESULT, long) unless valid.
    void Check(bool valid, const char*);
    // Throws kIllegalData when no byte of the record is left.
    void Present();

private:
    CWireReader& m_in;
};

}  // namespace corvane::corvhw
