// CCorvHWApp: the hardware server's application object. It records the main thread
// (the one that constructs it), keeps the count of live objects that holds the process
// open, runs the dispatcher from its idle processing, and ends the message loop when the
// count falls to zero, on whatever thread that happens. The link reaches it through
// CServerServices (corvhw/link/base/ServerServices.h), which it serves
// from construction to destruction.
#pragma once

#include "corvhw/core/server/ApartmentService.h"
#include "corvhw/core/server/CentralizedDispatcher.h"
#include "corvhw/link/base/ServerServices.h"

#include "platform/mfc/OleLock.h"
#include "platform/mfc/WinApp.h"

#include <memory>

namespace corvane::corvhw {

class CCorvHWApp : public CWinApp {
public:
    // One object per process. Throws the last error (HRESULT, long) when the shutdown event
    // cannot be made.
    CCorvHWApp();
    ~CCorvHWApp() override;

    // Main thread, once, before Run. Initialises OLE (FALSE when that fails). Started by COM
    // ("-Embedding" or "-Automation"): makes the main loop serve the apartment's calls,
    // registers every class factory of the program and returns TRUE, or FALSE when a factory
    // cannot be registered. Otherwise removes ("/UnregServer") or writes (anything else) the
    // factories' registry entries and returns FALSE.
    BOOL InitInstance(int argc, const char* const* argv);
    // Main thread, after InitInstance (and Run when it returned TRUE): withdraws the class
    // objects and closes OLE. The program's exit code: runCode, or 1 when InitInstance failed.
    int ExitInstance(int runCode);
    // The framework's overloads without arguments stay as they are: Run still ends with the
    // base's ExitInstance.
    using CWinApp::ExitInstance;
    using CWinApp::InitInstance;

    // Framework idle work first; once that is done, one dispatcher pass, which sleeps until
    // a registered handle is signalled or a message arrives. FALSE once shutdown is under
    // way.
    BOOL OnIdle(LONG count) override;

    // The thread that constructed the application; 0 when none exists.
    static DWORD GetMainThreadId();
    // The application's dispatcher; null when no application exists.
    static CCentralizedDispatcher* GetDispatcher();

    // One more live object, from any thread; the first takes the application lock. Nothing
    // once shutdown has begun. Without an application, the link's stand-in counts.
    static void LockServer();
    // One live object less, from any thread; nothing once shutdown has begun. The last one
    // marks shutdown: on the main thread it releases the application lock, on another
    // thread it signals the shutdown event for the main thread to act on. It never throws,
    // since destructors call it: when the signal fails, that is logged and the main thread's
    // next dispatcher pass, which sees the mark, ends the loop all the same.
    static void UnlockServer();
    static LONG GetLockCount();

    // Main thread: one more / one less reason to run at raised priority (the process's
    // CPriorityClass); the priority is lifted while any is counted.
    static void RaisePriorityClass();
    static void LowerPriorityClass();

    // Set once the count has fallen to zero; never cleared.
    BOOL IsShuttingDown();
    // Auto-reset; signalled when the count fell to zero on a thread other than the main one.
    HANDLE GetShutdownEvent() const { return m_hShutdownEvent; }

private:
    class CCountGuard;
    // What the link reaches through CServerServices: the count, the dispatcher's wait and
    // its registrations.
    class CLinkServices;

    void AddLiveObject();
    void RemoveLiveObject();
    LONG CountLiveObjects();

    DWORD m_dwMainThreadId;
    CRITICAL_SECTION m_countGuard;
    LONG m_nLockCount = 0;
    HANDLE m_hShutdownEvent;
    BOOL m_bShuttingDown = FALSE;
    std::unique_ptr<CCentralizedDispatcher> m_pDispatcher;
    BOOL m_bOleInitialized = FALSE;
    BOOL m_bInitFailed = FALSE;
    std::unique_ptr<CApartmentService> m_pApartmentService;
    std::unique_ptr<CLinkServices> m_pLinkServices;
};

}  // namespace corvane::corvhw
