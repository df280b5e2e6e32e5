// What the link needs of the hardware server's application and centralized dispatcher.
// The server core implements IServerServices and installs it at start-up; until then (and
// in tests) a stand-in serves: waits sleep and return TRUE, server locks are only counted.
#pragma once

#include "platform/win32/Types.h"

#include <memory>

namespace corvane::corvhw {

// Runs on the main thread with the context given at registration.
using MainThreadCallback = void (*)(LPVOID context);

// One handle served by the main thread; destroying it unregisters the handle, after which
// its callback is not started again.
class IMainThreadRegistration {
public:
    virtual ~IMainThreadRegistration() = default;
};

class IServerServices {
public:
    // On the main thread: dispatches handles and messages for ms milliseconds; TRUE when
    // the time is up, FALSE as soon as the message loop received its quit message. On other
    // threads: sleeps and returns TRUE.
    virtual BOOL WaitWithDispatch(DWORD ms) = 0;
    // One more / one less live object of the server (threads, enumerators, links).
    virtual void LockServer() = 0;
    virtual void UnlockServer() = 0;
    // Live objects counted now.
    virtual LONG GetLockCount() = 0;
    // Any thread: from now on callback(context) runs on the main thread each time handle is
    // signalled. Null (the default) when no main thread serves handles or the
    // handle cannot be served.
    virtual std::unique_ptr<IMainThreadRegistration> RegisterMainThreadWait(HANDLE handle, MainThreadCallback callback,
                                                                            LPVOID context);

protected:
    ~IServerServices() = default;
};

// Makes services the one that serves the calls below; null goes back to the stand-in.
// The caller keeps ownership; it must outlive its installation.
void SetServerServices(IServerServices* services);

// The installed services (or the stand-in), for the link and for code that has no
// application object at hand.
class CServerServices {
public:
    static BOOL WaitWithDispatch(DWORD ms);
    static std::unique_ptr<IMainThreadRegistration> RegisterWait(HANDLE handle, MainThreadCallback callback,
                                                                 LPVOID context);
    static void LockServer();
    static void UnlockServer();
    static LONG GetLockCount();
};

}  // namespace corvane::corvhw
