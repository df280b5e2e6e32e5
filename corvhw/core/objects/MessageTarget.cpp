/*
 * Default handlers for objects that take no records: claiming all the data leaves nothing behind
 * to be misread as another record.
 */
#include "corvhw/core/objects/MessageTarget.h"

namespace corvane::corvhw {

std::size_t CMessageTarget::OnEntryMessage(BYTE, std::span<const std::uint8_t> data, IDispatch*, LONG)
{
    return data.size();
}

std::size_t CMessageTarget::OnRangeMessage(BYTE, std::span<const std::uint8_t> data, IDispatch*, LONG, BOOL)
{
    return data.size();
}

std::size_t CMessageTarget::OnTableChanged(std::span<const std::uint8_t>)
{
    return 0;
}

}  // namespace corvane::corvhw
