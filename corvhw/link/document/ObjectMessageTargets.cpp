/*
 * Maps each cookie to the one object that answers it and passes on messages and bit sets through a
 * raw pointer, so an object has to be revoked before it is destroyed.
 */
#include "corvhw/link/document/ObjectMessageTargets.h"

#include <algorithm>

namespace corvane::corvhw {

void CObjectMessageTargets::Register(LONG cookie, IObjectMessageTarget& target)
{
    m_targets[cookie] = &target;
}

void CObjectMessageTargets::Revoke(LONG cookie, IObjectMessageTarget& target)
{
    // An object whose cookie was since registered by another finds that newer target here and must
    // leave it in place.
    const auto found = m_targets.find(cookie);
    if (found != m_targets.end() && found->second == &target)
        m_targets.erase(found);
}

std::size_t CObjectMessageTargets::Route(LONG cookie, std::span<const std::uint8_t> message, IDispatch* sink, LONG id)
{
    const auto found = m_targets.find(cookie);
    if (found == m_targets.end())
        return message.size();
    return std::min(found->second->HandleObjectMessage(message, sink, id), message.size());
}

void CObjectMessageTargets::GiveBitSet(LONG cookie, std::span<const std::uint8_t> bits)
{
    const auto found = m_targets.find(cookie);
    if (found != m_targets.end())
        found->second->TakeBitSet(bits);
}

}  // namespace corvane::corvhw
