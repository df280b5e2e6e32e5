// CCookieTable: the cookies of one process's automation objects. A cookie is how clients
// name an object of this server in a call through the centralized dispatcher: a positive
// 32-bit handle made of a slot index and the slot's generation, never 0 and never an
// address. An object registers its own IDispatch when it is made and revokes it when it is
// destroyed; a revoked cookie never answers again, because a slot is reused only under a
// new generation, and a slot that has used up its generations is retired for good.
//
// The table holds no reference on its objects (that would keep every object, and its
// document, alive for ever): an object must revoke itself before it is gone.
//
// Thread-safe; the servers call it from their main thread only, which is also what makes a
// Lookup safe against the object's own destruction.
#pragma once

#include "platform/ole/Dispatch.h"

#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace corvane {

class CCookieTable {
public:
    CCookieTable() = default;
    CCookieTable(const CCookieTable&) = delete;
    CCookieTable& operator=(const CCookieTable&) = delete;

    // The table of this process, which the dispatchers resolve cookies with. Never destroyed,
    // so that objects ending after main may still revoke.
    static CCookieTable& Process();

    // The object's cookie: the one it already has, else a new one. 0 for null and when every
    // slot is taken or retired (the object then has no cookie).
    LONG Register(LPDISPATCH object);
    // Forgets the object's cookie; nothing for an object without one.
    void Revoke(LPDISPATCH object);
    // The object's cookie; 0 when it is not registered (a proxy, a foreign object).
    LONG Find(LPDISPATCH object) const;
    // The object registered under cookie, with a reference for the caller; null for 0, for
    // a revoked cookie and for any value the table did not hand out.
    LPDISPATCH Lookup(LONG cookie) const;

private:
    struct Slot {
        LPDISPATCH object = nullptr;
        ULONG generation = 1;
    };

    // A slot to fill, or false when there is none left.
    bool TakeSlot(ULONG& index);

    mutable std::mutex m_lock;
    std::vector<Slot> m_slots;
    // Free slots, the longest free first, so that a slot waits as long as possible before
    // it is used again.
    std::deque<ULONG> m_free;
    std::unordered_map<LPDISPATCH, LONG> m_cookies;
};

}  // namespace corvane
