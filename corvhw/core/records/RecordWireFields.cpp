/*
 * Puts a record's fields on the wire and takes them back, one visitor class for each direction.
 * Both pass single fields on to CWireWriter or CWireReader; the text area is built and split here.
 * Bad data surfaces differently: the writer throws std::invalid_argument, the reader an HRESULT.
 */
#include "corvhw/core/records/RecordWireFields.h"

#include "shared/StatusCodes.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::corvhw {

namespace {

constexpr char kTextEnd = '\0';

// Built from the stored length, so a 0x00 inside the text stays visible to TextArea's check.
std::string_view Bytes(const CString& text)
{
    return {text.GetString(), static_cast<std::size_t>(text.GetLength())};
}

// The area's next text, up to its 0x00 or its end; area then starts after the 0x00.
CString NextText(std::string_view& area)
{
    const std::string_view text = area.substr(0, area.find(kTextEnd));
    // The last text may have no 0x00 after it, so the step is capped at the area's size. From A,
    // 0x00, B come A, then B, then empty texts.
    area.remove_prefix(std::min(area.size(), text.size() + 1));
    return CString(text.data(), static_cast<int>(text.size()));
}

}  // namespace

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

void CWireFieldWriter::TextArea(std::span<const CString* const> texts, std::size_t characterLimit)
{
    std::string area;
    std::size_t characters = 0;
    for (const CString* text : texts) {
        const std::string_view bytes = Bytes(*text);
        if (bytes.find(kTextEnd) != std::string_view::npos)
            throw std::invalid_argument("text holding its end byte");
        characters += bytes.size();
        area.append(bytes);
        area.push_back(kTextEnd);
    }
    // Texts A, empty, empty shrink to the single byte A. When all are empty, npos + 1 is 0 and the
    // whole area goes, leaving a length byte of 0.
    area.erase(area.find_last_not_of(kTextEnd) + 1);
    if (characters > characterLimit || area.size() > kLongestTextArea)
        throw std::invalid_argument("texts longer than their area takes");
    m_out.PutByte(static_cast<LONG>(area.size()));
    m_out.PutText(area, area.size());
}

void CWireFieldWriter::Check(bool valid, const char* what)
{
    if (!valid)
        throw std::invalid_argument(what);
}

void CWireFieldReader::Flags(std::initializer_list<SWireFlag<LONG>> flags)
{
    const LONG byte = m_in.GetByte();
    for (const SWireFlag<LONG>& flag : flags)
        flag.value = (byte & flag.bit) != 0 ? 1 : 0;
}

void CWireFieldReader::Text(CString& text, std::size_t length)
{
    // Starting from the current text is what lets short data hand it back unchanged.
    std::string field(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    m_in.GetText(field, length);
    text = CString(field.c_str(), static_cast<int>(field.size()));
}

void CWireFieldReader::TextArea(std::span<CString* const> texts, std::size_t)
{
    const auto length = static_cast<std::size_t>(m_in.GetByte());
    std::string bytes;
    // The cap keeps GetText from failing on a cut area, so the part that arrived is still split.
    // With the length byte itself missing, 0xFF is capped to 0 and every text becomes empty.
    m_in.GetText(bytes, std::min(length, m_in.GetRest().size()));
    std::string_view area = bytes;
    for (CString* text : texts)
        *text = NextText(area);
}

void CWireFieldReader::Check(bool valid, const char*)
{
    if (!valid)
        throw static_cast<HRESULT>(kIllegalData);
}

void CWireFieldReader::Present()
{
    // This has to run before the record's first field, since reading on empty data would yield
    // fillers instead of an error.
    if (m_in.GetRest().empty())
        throw static_cast<HRESULT>(kIllegalData);
}

}  // namespace corvane::corvhw
