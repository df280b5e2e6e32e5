// CDispatcherWait: an object that wants one handle served by the application's dispatcher;
// OnSignalled runs on the main thread each time the handle is signalled.
// CDispatcherEvent: such an object whose handle is its own auto-reset event, registered
// from construction to destruction; any thread sets it (Set) to have OnSignalled run.
#pragma once

#include "corvhw/core/server/CentralizedDispatcher.h"

#include <memory>

namespace corvane::corvhw {

class CDispatcherWait {
public:
    CDispatcherWait() = default;
    CDispatcherWait(const CDispatcherWait&) = delete;
    CDispatcherWait& operator=(const CDispatcherWait&) = delete;
    // Unregisters. A derived class whose handle may still be signalled while it is
    // destroyed calls Unregister in its own destructor, before its members go.
    virtual ~CDispatcherWait();

    // From any thread: drops the current registration, then registers handle (none for
    // null). Whether the handle is now registered; FALSE without an application, or for a
    // handle that cannot be waited on. Exceptions while registering are swallowed (the
    // thread-exit exception excepted), which also gives FALSE.
    BOOL SetHandle(HANDLE handle);
    // From any thread; once it returns, OnSignalled is not started again.
    void Unregister();

protected:
    // On the main thread, once per signal of the handle.
    virtual void OnSignalled() = 0;

private:
    static void OnDispatch(LPVOID self);

    std::unique_ptr<CDispatcherRegistration> m_pRegistration;
};

class CDispatcherEvent : public CDispatcherWait {
public:
    // Creates the event (not signalled) and registers it; throws the last error (HRESULT,
    // long) when the event cannot be made.
    CDispatcherEvent();
    // Unregisters and closes the event.
    ~CDispatcherEvent() override;

    // From any thread: OnSignalled will run on the main thread (once for several sets that
    // come before it runs). FALSE with the last error when the event cannot be set.
    BOOL Set();
    HANDLE GetHandle() const { return m_hEvent; }

private:
    HANDLE m_hEvent;
};

}  // namespace corvane::corvhw
