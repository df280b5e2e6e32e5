/*
 * Serves each record by its high nibble and answers how many body bytes were used. A wrapper made
 * by SetTarget passes a plain record to its target as an entry record. The extended handler
 * instead finds the target through m_targets, by a class nibble read from the body. It refers to
 * the live array, so targets set after construction are found, while SetHandler leaves that array
 * alone.
 */
#include "corvhw/core/document/StatusRouting.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

// Low nibbles of the extended records.
enum ExtendedKind : BYTE {
    kDataRange = 0x0,
    kBitRange = 0x1,
    kTableChange = 0x4,
    kExtendedEntry = 0x7,
};
// Before a class byte: the type that follows is an extended one.
constexpr BYTE kEscape = 0xF7;
constexpr BYTE kExtendedTypeBase = 0x70;
constexpr BYTE kLowNibble = 0x0F;
constexpr unsigned kExtendedNibble = 0xF;

}  // namespace

CStatusRouting::CStatusRouting()
{
    m_handlers[kExtendedNibble] = &m_extended;
}

void CStatusRouting::SetHandler(unsigned nibble, IMessageHandler& handler)
{
    m_handlers.at(nibble) = &handler;
}

void CStatusRouting::SetTarget(unsigned nibble, CMessageTarget& target)
{
    // at() throws for a nibble past the table before any array changes, and the arrays share one
    // size, so the plain indexing below stays in range. Setting a nibble again destroys its former
    // wrapper, and a pointer got earlier from GetHandler then dangles.
    m_targetHandlers.at(nibble) = std::make_unique<CTargetHandler>(target);
    m_targets[nibble] = &target;
    m_handlers[nibble] = m_targetHandlers[nibble].get();
}

IMessageHandler* CStatusRouting::GetHandler(unsigned nibble) const
{
    return nibble < m_handlers.size() ? m_handlers[nibble] : nullptr;
}

std::size_t CStatusRouting::CTargetHandler::HandleStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink,
                                                         LONG id)
{
    // A status record's code comes with its route's code range, which is no type of the table.
    return m_target.OnEntryMessage(code & kLowNibble, body, sink, id);
}

std::size_t CStatusRouting::CTargetHandler::HandleTableMessage(BYTE code, std::span<const std::uint8_t> body,
                                                               IDispatch* sink, LONG id, int)
{
    return m_target.OnEntryMessage(code, body, sink, id);
}

std::size_t CStatusRouting::CExtendedHandler::HandleStatus(BYTE code, std::span<const std::uint8_t> body,
                                                           IDispatch* sink, LONG id)
{
    return Route(code & kLowNibble, body, sink, id);
}

std::size_t CStatusRouting::CExtendedHandler::HandleTableMessage(BYTE code, std::span<const std::uint8_t> body,
                                                                 IDispatch* sink, LONG id, int)
{
    return Route(code & kLowNibble, body, sink, id);
}

std::size_t CStatusRouting::CExtendedHandler::Route(BYTE kind, std::span<const std::uint8_t> body, IDispatch* sink,
                                                    LONG id)
{
    if (kind != kDataRange && kind != kBitRange && kind != kTableChange && kind != kExtendedEntry)
        return body.size();
    bool extendedType = kind == kExtendedEntry;
    std::size_t used = 0;
    // With code 0xF0, body F7 23 names class 2 and type 0x73 and uses two bytes before the rest;
    // body 23 alone names type 3 and uses one. Kind 7 is extended already, so no escape is looked
    // for there.
    if (!extendedType && !body.empty() && body[0] == kEscape) {
        extendedType = true;
        used = 1;
    }
    // An empty body, or one that ends at the escape, has no class byte to read.
    if (body.size() <= used)
        return body.size();
    const BYTE named = body[used++];
    CMessageTarget* target = m_targets[named >> 4];
    if (target == nullptr)
        return body.size();
    const BYTE type = extendedType ? (kExtendedTypeBase | (named & kLowNibble)) : (named & kLowNibble);
    const auto rest = body.subspan(used);
    std::size_t taken = 0;
    switch (kind) {
    case kDataRange:
        taken = target->OnRangeMessage(type, rest, sink, id, FALSE);
        break;
    case kBitRange:
        taken = target->OnRangeMessage(type, rest, sink, id, TRUE);
        break;
    case kTableChange:
        taken = target->OnTableChanged(rest);
        break;
    default:
        taken = target->OnEntryMessage(type, rest, sink, id);
        break;
    }
    // A target that claims more than it was given is cut to the rest, so the count stays within
    // body.
    return used + std::min(taken, rest.size());
}

}  // namespace corvane::corvhw
