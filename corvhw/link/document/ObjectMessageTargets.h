// CObjectMessageTargets: the objects of a hardware document that a switcher's message names
// by cookie (route code 9, status type 11). An object registers under the cookie it sent the
// switcher (a request's reply token) and revokes it before it ends. The document owns one.
// Main thread only.
#pragma once

#include "platform/ole/Dispatch.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

namespace corvane::corvhw {

class IObjectMessageTarget {
public:
    // The bit set of a status message of type 11.
    virtual void TakeBitSet(std::span<const std::uint8_t> bits) = 0;
    // The object's own message after route code 9 (sink and id the requester of a reply):
    // the bytes of message used.
    virtual std::size_t HandleObjectMessage(std::span<const std::uint8_t> message, IDispatch* sink, LONG id) = 0;

protected:
    ~IObjectMessageTarget() = default;
};

class CObjectMessageTargets {
public:
    // target answers cookie (not 0 or -1) until it is revoked; a later registration of the
    // same cookie replaces it.
    void Register(LONG cookie, IObjectMessageTarget& target);
    // Nothing for a cookie registered by another target or not at all.
    void Revoke(LONG cookie, IObjectMessageTarget& target);

    // The object's message: the bytes it used; all of them when no object has cookie.
    std::size_t Route(LONG cookie, std::span<const std::uint8_t> message, IDispatch* sink, LONG id);
    // The object with cookie takes bits; nothing for an unknown cookie.
    void GiveBitSet(LONG cookie, std::span<const std::uint8_t> bits);

private:
    std::map<LONG, IObjectMessageTarget*> m_targets;
};

}  // namespace corvane::corvhw
