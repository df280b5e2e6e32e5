// CHardwareKeyboardsProxy: the proxy of the hardware server's keyboard table, a device table.
//
// CHardwareKeyboardProxy: the proxy of a keyboard: the user logged in on it, the monitor it
// controls, and its beeper. Arguments as for every row proxy (HardwareRowProxy.h).
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareLiveMembers.h"
#include "corv/core/proxies/HardwareRowProxy.h"
#include "corv/core/proxies/HardwareTableProxy.h"

#include "shared/KeyboardDispids.h"

namespace corvane::corv {

class CHardwareKeyboardsProxy final : public CHardwareDeviceTableProxy {};

// The keyboard's live members, described once (HardwareLiveMembers.h), in the order of the
// keyboard row's dispatch map.
// clang-format off
#define CORVANE_KEYBOARD_LIVE_MEMBERS(X)                \
    X(GET,           PerformingRemoteFunction, BOOL)  \
    X(GET,           BeepingAcknowledge,       BOOL)  \
    X(SINK_METHOD,   SoundBeep,                EMPTY) \
    X(SINK_METHOD,   Acknowledge,              EMPTY) \
    X(SINK_PROPERTY, User,                     I4)    \
    X(SINK_PROPERTY, Monitor,                  I4)
// clang-format on
#define CORVANE_KEYBOARD_PROXY_MEMBER(kind, name, type) CORVANE_LIVE_PROXY_##kind(KeyboardDispid::name, name, type)

class CHardwareKeyboardProxy final : public CHardwareUserErrorProxy {
public:
    CORVANE_KEYBOARD_LIVE_MEMBERS(CORVANE_KEYBOARD_PROXY_MEMBER)
};

}  // namespace corvane::corv
