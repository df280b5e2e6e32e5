/*
 * Ties a dispatcher registration to the life of a C++ object: the registration carries the
 * object's address as context, and the static callback turns that back into a call of the virtual
 * OnSignalled.
 */
#include "corvhw/core/server/DispatcherEvent.h"

#include "shared/ErrorCodes.h"
#include "shared/SwallowedException.h"

namespace corvane::corvhw {

namespace {

HANDLE CreateAutoResetEvent()
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!event)
        ThrowLastError();
    return event;
}

}  // namespace

CDispatcherWait::~CDispatcherWait()
{
    Unregister();
}

BOOL CDispatcherWait::SetHandle(HANDLE handle)
{
    // The old registration goes first, so a failure leaves none rather than the old one.
    Unregister();
    if (!handle)
        return FALSE;
    CallSwallowingExceptions(LogCategory::Server, "main-thread dispatcher: registering a wait", [&] {
        m_pRegistration = std::make_unique<CDispatcherRegistration>(handle, &CDispatcherWait::OnDispatch, this);
    });
    if (m_pRegistration && m_pRegistration->IsValid())
        return TRUE;
    m_pRegistration.reset();
    return FALSE;
}

void CDispatcherWait::Unregister()
{
    m_pRegistration.reset();
}

void CDispatcherWait::OnDispatch(LPVOID self)
{
    static_cast<CDispatcherWait*>(self)->OnSignalled();
}

CDispatcherEvent::CDispatcherEvent() : m_hEvent(CreateAutoResetEvent())
{
    SetHandle(m_hEvent);
}

CDispatcherEvent::~CDispatcherEvent()
{
    // The base destructor would unregister too, but only after the event is closed and this
    // class's part is gone.
    Unregister();
    CloseHandle(m_hEvent);
}

BOOL CDispatcherEvent::Set()
{
    return SetEvent(m_hEvent);
}

}  // namespace corvane::corvhw
