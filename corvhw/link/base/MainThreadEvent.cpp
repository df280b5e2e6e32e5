/*
 * Creates an event, registers it with the server services together with a static callback, and
 * turns each callback on the main thread into the derived class's virtual handler.
 */
#include "corvhw/link/base/MainThreadEvent.h"

namespace corvane::corvhw {

CMainThreadEvent::CMainThreadEvent()
    : m_event(FALSE, FALSE),
      m_pRegistration(CServerServices::RegisterWait(m_event.Get(), &CMainThreadEvent::OnDispatch, this))
{
}

CMainThreadEvent::~CMainThreadEvent()
{
    Unregister();
}

BOOL CMainThreadEvent::Set()
{
    return SetEvent(m_event.Get());
}

void CMainThreadEvent::Unregister()
{
    m_pRegistration.reset();
}

void CMainThreadEvent::OnDispatch(LPVOID self)
{
    static_cast<CMainThreadEvent*>(self)->OnSignalled();
}

}  // namespace corvane::corvhw
