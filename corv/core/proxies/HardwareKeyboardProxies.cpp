/*
 * Turns a keyboard's members into calls on its twin: state flags are read without parameters,
 * while the user, the monitor and the beeper commands pass a sink and an id for the later answer.
 */
#include "corv/core/proxies/HardwareKeyboardProxies.h"

#include "shared/KeyboardDispids.h"

namespace corvane::corv {

LONG CHardwareKeyboardProxy::GetUser(LPDISPATCH sink, LONG id)
{
    return Get<LONG>(KeyboardDispid::User, VT_I4, VTS_DISPATCH VTS_I4, sink, id);
}

// The new user follows sink and id. Both id and user are LONG, so only their order tells them
// apart.
void CHardwareKeyboardProxy::SetUser(LPDISPATCH sink, LONG id, LONG user)
{
    Put(KeyboardDispid::User, VTS_DISPATCH VTS_I4 VTS_I4, sink, id, user);
}

LONG CHardwareKeyboardProxy::GetMonitor(LPDISPATCH sink, LONG id)
{
    return Get<LONG>(KeyboardDispid::Monitor, VT_I4, VTS_DISPATCH VTS_I4, sink, id);
}

void CHardwareKeyboardProxy::SetMonitor(LPDISPATCH sink, LONG id, LONG monitor)
{
    Put(KeyboardDispid::Monitor, VTS_DISPATCH VTS_I4 VTS_I4, sink, id, monitor);
}

BOOL CHardwareKeyboardProxy::GetPerformingRemoteFunction()
{
    return GetBool(KeyboardDispid::PerformingRemoteFunction);
}

BOOL CHardwareKeyboardProxy::GetBeepingAcknowledge()
{
    return GetBool(KeyboardDispid::BeepingAcknowledge);
}

// Needs no type string of its own, since sink and id are its only arguments.
void CHardwareKeyboardProxy::SoundBeep(LPDISPATCH sink, LONG id)
{
    CallWithSink(KeyboardDispid::SoundBeep, sink, id);
}

void CHardwareKeyboardProxy::Acknowledge(LPDISPATCH sink, LONG id)
{
    CallWithSink(KeyboardDispid::Acknowledge, sink, id);
}

}  // namespace corvane::corv
