/*
 * Hands out and resolves cookies through two structures kept in step under one mutex: a map from
 * object pointer to cookie, and a vector of slots addressed by the cookie's low bits. Register
 * fills a slot and adds the map entry. Revoke removes both and queues the slot under its next
 * generation. Find needs just the map, while Lookup goes straight to the slot and compares
 * generations.
 */
#include "shared/automation/CookieTable.h"

namespace corvane {

namespace {

// A cookie is generation << kIndexBits | index, with bit 31 clear and the generation from 1,
// so that it is positive and never 0.
constexpr unsigned kIndexBits = 20;
constexpr ULONG kSlotCount = 1u << kIndexBits;
constexpr ULONG kIndexMask = kSlotCount - 1;
constexpr ULONG kLastGeneration = (1u << (31 - kIndexBits)) - 1;

// Index 5 in generation 3 gives 3 << 20 | 5 = 0x300005; the shift binds tighter than the or.
LONG MakeCookie(ULONG index, ULONG generation)
{
    return static_cast<LONG>(generation << kIndexBits | index);
}

}  // namespace

CCookieTable& CCookieTable::Process()
{
    static CCookieTable* const table = new CCookieTable;
    return *table;
}

// Touches m_free and m_slots without locking, so the caller must already hold m_lock.
bool CCookieTable::TakeSlot(ULONG& index)
{
    if (!m_free.empty()) {
        index = m_free.front();
        m_free.pop_front();
        return true;
    }
    if (m_slots.size() == kSlotCount)
        return false;
    index = static_cast<ULONG>(m_slots.size());
    m_slots.emplace_back();
    return true;
}

LONG CCookieTable::Register(LPDISPATCH object)
{
    if (object == nullptr)
        return 0;
    std::lock_guard lock(m_lock);
    const auto known = m_cookies.find(object);
    if (known != m_cookies.end())
        return known->second;
    ULONG index = 0;
    if (!TakeSlot(index))
        return 0;
    Slot& slot = m_slots[index];
    slot.object = object;
    const LONG cookie = MakeCookie(index, slot.generation);
    m_cookies.emplace(object, cookie);
    return cookie;
}

void CCookieTable::Revoke(LPDISPATCH object)
{
    std::lock_guard lock(m_lock);
    const auto known = m_cookies.find(object);
    if (known == m_cookies.end())
        return;
    const ULONG index = static_cast<ULONG>(known->second) & kIndexMask;
    m_cookies.erase(known);
    Slot& slot = m_slots[index];
    slot.object = nullptr;
    // At generation 2047 the slot is not queued: 2048 << 20 would set bit 31 and make the cookie
    // negative.
    if (slot.generation == kLastGeneration)
        return;
    ++slot.generation;
    m_free.push_back(index);
}

LONG CCookieTable::Find(LPDISPATCH object) const
{
    std::lock_guard lock(m_lock);
    const auto known = m_cookies.find(object);
    return known == m_cookies.end() ? 0 : known->second;
}

LPDISPATCH CCookieTable::Lookup(LONG cookie) const
{
    if (cookie <= 0)
        return nullptr;
    const ULONG index = static_cast<ULONG>(cookie) & kIndexMask;
    const ULONG generation = static_cast<ULONG>(cookie) >> kIndexBits;
    std::lock_guard lock(m_lock);
    if (index >= m_slots.size())
        return nullptr;
    const Slot& slot = m_slots[index];
    // The null test also covers a retired slot, whose generation still equals that of its last
    // cookie.
    if (slot.object == nullptr || slot.generation != generation)
        return nullptr;
    slot.object->AddRef();
    return slot.object;
}

}  // namespace corvane
