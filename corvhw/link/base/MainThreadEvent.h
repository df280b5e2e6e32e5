// CMainThreadEvent: an auto-reset event served by the hardware server's main thread. Any
// thread sets it; OnSignalled then runs on the main thread (once for several sets that come
// before it runs). Registered from construction to destruction through the installed server
// services, so that the link code never needs the server core.
#pragma once

#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/base/ServerServices.h"

#include <memory>

namespace corvane::corvhw {

class CMainThreadEvent {
public:
    // Creates the event (not signalled) and registers it; throws the last error when the
    // event cannot be made, and what the server's registration throws (the memory
    // exception). Without a main thread serving handles the event is only set.
    CMainThreadEvent();
    CMainThreadEvent(const CMainThreadEvent&) = delete;
    CMainThreadEvent& operator=(const CMainThreadEvent&) = delete;
    // Unregisters. A derived class whose event may still be set while it is destroyed calls
    // Unregister in its own destructor, before its members go.
    virtual ~CMainThreadEvent();

    // Any thread. FALSE when the event cannot be set.
    BOOL Set();
    // Any thread; once it returns, OnSignalled is not started again.
    void Unregister();
    HANDLE GetHandle() const { return m_event.Get(); }
    // Whether a main thread serves the event: FALSE when none does or the registration was
    // refused, so that OnSignalled never runs.
    BOOL IsServed() const { return m_pRegistration != nullptr; }

protected:
    // Main thread, once per signal.
    virtual void OnSignalled() = 0;

private:
    static void OnDispatch(LPVOID self);

    CEventHandle m_event;
    std::unique_ptr<IMainThreadRegistration> m_pRegistration;
};

}  // namespace corvane::corvhw
