/*
 * Runs a thread that waits for clear-to-send edges on the channel's port and reports a link
 * failure once two waits in a row pass without one. A stop or a failed wait ends the thread
 * without that report.
 */
#include "corvhw/link/channel/CtsWatcher.h"

#include "corvhw/link/base/ServerServices.h"

#include "shared/ErrorCodes.h"
#include "shared/ThreadExitCode.h"

namespace corvane::corvhw {

CCtsWatcher::CCtsWatcher(CLinkChannel& channel)
    : m_channel(channel), m_hOverlappedEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr))
{
    if (!m_hOverlappedEvent)
        ThrowLastError();
    m_bStoppable = TRUE;
    // Comes last because a constructor that throws runs no destructor to give the lock back.
    CServerServices::LockServer();
}

CCtsWatcher::~CCtsWatcher()
{
    CloseHandle(m_hOverlappedEvent);
    CServerServices::UnlockServer();
}

DWORD CCtsWatcher::Run()
{
    WaitForSingleObject(m_hStopEvent, kStartDelayMs);
    ThrowIfExitRequested();
    if (FAILED(m_channel.SetEventMask(EV_CTS)))
        return 0;
    for (;;) {
        // An edge in either wait starts again with the first; 800 + 300 = 1100 ms of silence falls
        // through.
        if (WaitForEdge(kFirstWaitMs) || WaitForEdge(kSecondWaitMs))
            continue;
        m_channel.SignalLinkFailure();
        return 0;
    }
}

BOOL CCtsWatcher::WaitForEdge(DWORD timeoutMs)
{
    DWORD mask = 0;
    const HRESULT hr = m_channel.WaitForCommEvent(mask, m_hOverlappedEvent, timeoutMs, m_hStopEvent);
    // Checked before hr, so that a stop is not taken for a time-out or a port failure.
    ThrowIfExitRequested();
    if (hr == kCommEventTimedOut)
        return FALSE;
    if (FAILED(hr))
        ThrowThreadExit(static_cast<DWORD>(hr));
    return TRUE;
}

}  // namespace corvane::corvhw
