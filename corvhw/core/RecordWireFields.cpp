/*
 * Writes and reads record fields through two classes with matching Flags, Text and Check calls.
 * They differ in how they fail: the writer throws std::invalid_argument, the reader an HRESULT.
 */
#include "corvhw/core/RecordWireFields.h"

#include "shared/StatusCodes.h"

#include <stdexcept>
#include <string>

void CWireFieldWriter::Flags(std::initializer_list<SWireFlag<const LONG>> flags)
{
    LONG byte = 0;
    for (const SWireFlag<const LONG>& flag : flags)
        byte |= flag.value != 0 ? flag.bit : 0;
    m_out.PutByte(byte);
}

void CWireFieldWriter::Text(const CString& text, std::size_t length)
{
    m_out.PutText(text.GetString(), length);
}

void CWireFieldWriter::Check(bool valid, const char* what)
{
    if (!valid)
        throw std::invalid_argument(what);
}

void CWireFieldReader::Flags(std::initializer_list<SWireFlag<LONG>> flags)
{
    const LONG byte = m_in.GetByte();
    // Values come back as exactly 0 or 1, so a flag written from 5 reads as 1. Unlisted bits are
    // ignored.
    for (const SWireFlag<LONG>& flag : flags)
        flag.value = (byte & flag.bit) != 0 ? 1 : 0;
}

void CWireFieldReader::Text(CString& text, std::size_t length)
{
    std::string field(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    m_in.GetText(field, length);
    text = CString(field.c_str(), static_cast<int>(field.size()));
}

void CWireFieldReader::Check(bool valid, const char*)
{
    if (!valid)
        throw static_cast<HRESULT>(kIllegalData);
}

void CWireFieldReader::Present()
{
    if (m_in.GetRest().empty())
        throw static_cast<HRESULT>(kIllegalData);
}
