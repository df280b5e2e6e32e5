/*
 * Converts one service request record between its list of actions and its form on the wire. That
 * form is one enable byte per action up to the action limit, a length byte, and a text area
 * holding each action's activation and then deactivation text. Encode ends each text with 0x00,
 * and Decode splits the area at those bytes again. Decode fills entries that already exist, so the
 * record's action list must have its size beforehand.
 */
#include "corvhw/core/ServiceRequestWire.h"

#include "shared/StatusCodes.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr char kTextEnd = '\0';

std::string_view Bytes(const CString& text)
{
    return {text.GetString(), static_cast<std::size_t>(text.GetLength())};
}

// The area's next text, up to its 0x00 or its end; area then starts after the 0x00.
CString NextText(std::string_view& area)
{
    const std::string_view text = area.substr(0, area.find(kTextEnd));
    // The last text may lack its 0x00, so size + 1 can pass the end of the area; remove_prefix
    // must not. An area used up gives empty texts.
    area.remove_prefix(std::min(area.size(), text.size() + 1));
    return CString(text.data(), static_cast<int>(text.size()));
}

}  // namespace

CServiceRequestWire::CServiceRequestWire(std::size_t actionLimit, std::size_t textLimit)
    : m_nActionLimit(actionLimit), m_nTextLimit(textLimit)
{
}

std::size_t CServiceRequestWire::GetRecordSize() const
{
    // Each action takes an enable byte and two end bytes. The length byte is covered because the
    // last end byte is never sent: 2 actions and 20 characters give 2 + 1 + 20 + 3 = 26.
    return m_nTextLimit + 3 * m_nActionLimit;
}

void CServiceRequestWire::Encode(const CServiceRequestRecord& record, CWireWriter& out) const
{
    const std::size_t count = std::min(record.actions.size(), m_nActionLimit);
    std::string area;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < count; ++i) {
        for (const CString* text : {&record.actions[i].activationAction, &record.actions[i].deactivationAction}) {
            const std::string_view bytes = Bytes(*text);
            // An end byte inside a text would shift every later text by one place when decoded.
            if (bytes.find(kTextEnd) != std::string_view::npos)
                throw std::invalid_argument("service request text holding its end byte");
            characters += bytes.size();
            area.append(bytes);
            area.push_back(kTextEnd);
        }
    }
    // Trailing empty texts are left out: "A" followed by three empty texts shrinks from five bytes
    // to one. With nothing but end bytes the search gives npos, and npos + 1 is 0, so the area
    // becomes empty.
    area.erase(area.find_last_not_of(kTextEnd) + 1);
    if (characters > m_nTextLimit || area.size() > kLongestArea)
        throw std::invalid_argument("service request texts the switcher cannot take");
    for (std::size_t i = 0; i < m_nActionLimit; ++i)
        out.PutByte(i < count ? record.actions[i].enableAction : 0);
    out.PutByte(static_cast<LONG>(area.size()));
    out.PutText(area, area.size());
}

void CServiceRequestWire::Decode(CWireReader& in, CServiceRequestRecord& record) const
{
    if (in.GetRest().empty())
        throw static_cast<HRESULT>(kIllegalData);
    const std::size_t count = std::min(record.actions.size(), m_nActionLimit);
    for (std::size_t i = 0; i < m_nActionLimit; ++i) {
        const LONG enable = in.GetByte();
        // The enable byte is read even when the record has no entry for it, so that the length
        // byte is found in its place.
        if (i < count)
            record.actions[i].enableAction = enable;
    }
    const auto length = static_cast<std::size_t>(in.GetByte());
    std::string bytes;
    in.GetText(bytes, std::min(length, in.GetRest().size()));
    std::string_view area = bytes;
    for (std::size_t i = 0; i < count; ++i) {
        record.actions[i].activationAction = NextText(area);
        record.actions[i].deactivationAction = NextText(area);
    }
}
