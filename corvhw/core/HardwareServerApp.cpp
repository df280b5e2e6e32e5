/*
 * Counts the holders that keep the server process alive, runs main-thread work in idle time and
 * starts shutdown when the last holder leaves. LockServer and UnlockServer work from different
 * threads, so the count and the shutdown flag are touched only under one critical section. Once
 * the count has come back to zero the flag is set for good, and later locks and unlocks change
 * nothing.
 */
#include "corvhw/core/HardwareServerApp.h"

#include "shared/ErrorCodes.h"

#include <atomic>

namespace {

std::atomic<CHardwareServerApp*> g_application{nullptr};
// Whether the framework's own idle work is still under way in the current idle phase.
BOOL g_bFrameworkIdle = FALSE;

HANDLE CreateShutdownEvent()
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!event)
        ThrowLastError();
    return event;
}

}  // namespace

class CHardwareServerApp::CCountGuard {
public:
    explicit CCountGuard(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    CCountGuard(const CCountGuard&) = delete;
    CCountGuard& operator=(const CCountGuard&) = delete;
    ~CCountGuard() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION& m_section;
};

CHardwareServerApp::CHardwareServerApp()
    : m_dwMainThreadId(GetCurrentThreadId()), m_hShutdownEvent(CreateShutdownEvent())
{
    InitializeCriticalSection(&m_countGuard);
    m_pDispatcher = std::make_unique<CMainThreadDispatcher>(*this, m_hShutdownEvent);
    g_application = this;
    // Published last, when the guard and the dispatcher exist; the destructor withdraws both
    // pointers before it ends either.
    SetServerServices(this);
}

CHardwareServerApp::~CHardwareServerApp()
{
    SetServerServices(nullptr);
    g_application = nullptr;
    m_pDispatcher.reset();
    CloseHandle(m_hShutdownEvent);
    DeleteCriticalSection(&m_countGuard);
}

BOOL CHardwareServerApp::OnIdle(LONG count)
{
    // Count 0 opens a new idle phase. While the framework reports more idle work, the dispatcher
    // waits; once it has finished, later counts go straight to DispatchPass.
    if (count == 0) {
        g_bFrameworkIdle = TRUE;
        if (CWinApp::OnIdle(0))
            return TRUE;
    } else if (g_bFrameworkIdle && CWinApp::OnIdle(count)) {
        return TRUE;
    }
    g_bFrameworkIdle = FALSE;
    return m_pDispatcher->DispatchPass();
}

DWORD CHardwareServerApp::GetMainThreadId()
{
    const CHardwareServerApp* application = g_application;
    return application ? application->m_dwMainThreadId : 0;
}

CMainThreadDispatcher* CHardwareServerApp::GetDispatcher()
{
    CHardwareServerApp* application = g_application;
    return application ? application->m_pDispatcher.get() : nullptr;
}

void CHardwareServerApp::LockServer()
{
    CCountGuard guard(m_countGuard);
    if (m_bShuttingDown)
        return;
    if (m_nLockCount++ == 0)
        AfxOleLockApp();
}

void CHardwareServerApp::UnlockServer()
{
    CCountGuard guard(m_countGuard);
    // The test sees the count before the decrement: 2 becomes 1 and returns, 1 becomes 0 and goes
    // on to shut down.
    if (m_bShuttingDown || m_nLockCount-- != 1)
        return;
    // Only the main thread releases the application lock here; another thread signals the event
    // the dispatcher was given.
    if (GetCurrentThreadId() == m_dwMainThreadId)
        AfxOleUnlockApp();
    else if (!SetEvent(m_hShutdownEvent))
        ThrowLastError();
    m_bShuttingDown = TRUE;
}

LONG CHardwareServerApp::GetLockCount()
{
    CCountGuard guard(m_countGuard);
    return m_nLockCount;
}

BOOL CHardwareServerApp::WaitWithDispatch(DWORD milliseconds) { return m_pDispatcher->WaitWithDispatch(milliseconds); }

BOOL CHardwareServerApp::IsShuttingDown()
{
    CCountGuard guard(m_countGuard);
    return m_bShuttingDown;
}
