/*
 * Waits on a worker thread until no change has come for the quiet period, then has the owner told
 * through a dispatcher event. Rearm makes the thread begin its wait again, and Stop ends the
 * timer. A failed start in Create also goes through Stop, which gives back the mirroring lock
 * taken just before.
 */
#include "corvhw/core/objects/TableChangeTimer.h"

#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/server/CorvHWApp.h"

#include "shared/SwallowedException.h"

namespace corvane::corvhw {

namespace {

constexpr DWORD kStopTimeoutMs = 5000;

}  // namespace

CTableChangeTimer* CTableChangeTimer::Create(CCorvaneConfigurationObject& owner, IObjectDocument& document, LONG entry,
                                             DWORD quietMs)
{
    auto* timer = new CTableChangeTimer(owner, document, entry, quietMs);
    document.MirroringUpdateLock(TRUE);
    HRESULT started = E_FAIL;
    try {
        started = timer->Start(THREAD_PRIORITY_BELOW_NORMAL);
    } catch (...) {
        timer->Stop();
        throw;
    }
    if (FAILED(started)) {
        timer->Stop();
        return nullptr;
    }
    return timer;
}

CTableChangeTimer::CTableChangeTimer(CCorvaneConfigurationObject& owner, IObjectDocument& document, LONG entry,
                                     DWORD quietMs)
    : m_pOwner(&owner), m_pDocument(&document), m_nPendingEntry(entry), m_dwQuietMs(quietMs)
{
    m_bStoppable = TRUE;
    CCorvHWApp::LockServer();
}

CTableChangeTimer::~CTableChangeTimer()
{
    CallSwallowingExceptions(LogCategory::Server, "table change timer: unlocking the server",
                             [] { CCorvHWApp::UnlockServer(); });
}

void CTableChangeTimer::Rearm(LONG entry)
{
    // With 5 pending, another 5 keeps 5 and a 6 makes it 0; a later 5 differs from 0, so it stays
    // 0.
    if (entry != m_nPendingEntry)
        m_nPendingEntry = 0;
    SetEvent(m_rearm.Get());
}

void CTableChangeTimer::Stop()
{
    // Cleared first, so that OnSignalled does nothing from here on. Release comes last, as it may
    // destroy the timer.
    m_pOwner = nullptr;
    m_completion.Unregister();
    CWorkerThread::Stop(0, kStopTimeoutMs);
    m_pDocument->MirroringUpdateLock(FALSE);
    Release();
}

DWORD CTableChangeTimer::Run()
{
    const HANDLE handles[] = {m_hStopEvent, m_rearm.Get()};
    for (;;) {
        // Each re-arm starts a full period: with 20 ms, a re-arm after 15 ms settles at 35 ms. If
        // both events are set, the stop is reported, being first in the array.
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, m_dwQuietMs);
        if (result == WAIT_OBJECT_0)
            ThrowIfExitRequested();
        else if (result != WAIT_OBJECT_0 + 1)
            break;
    }
    m_completion.Set();
    WaitForSingleObject(m_hStopEvent, INFINITE);
    ThrowIfExitRequested();
    return 0;
}

void CTableChangeTimer::CCompletion::OnSignalled()
{
    if (m_timer.m_pOwner != nullptr)
        m_timer.m_pOwner->OnChangeSettled();
}

}  // namespace corvane::corvhw
