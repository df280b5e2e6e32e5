/*
 * Tracks who still uses a hardware document and sets off its destruction when nobody does. The
 * user count, the deferral count and the closing flag change under one section, while the
 * resulting action is taken after leaving it. The last user's release either triggers the worker's
 * delay or calls DestroyNow; both routes signal the main-thread step OnSignalled. That step takes
 * the document pointer out atomically, so a second signal finds nothing to destroy.
 */
#include "corvhw/link/document/DocumentLinkUsers.h"

#include "corvhw/link/base/LockedList.h"
#include "corvhw/link/base/ServerServices.h"
#include "shared/ErrorCodes.h"
#include "shared/SwallowedException.h"
#include "shared/ThreadExitCode.h"

namespace corvane::corvhw {

namespace {

constexpr int kDestructionPriority = -1;
// How often a busy flag is looked at while destruction waits for it.
constexpr DWORD kBusyPollMs = 50;

DWORD WaitOnStopEvent(HANDLE stopEvent, DWORD ms)
{
    return WaitForSingleObject(stopEvent, ms);
}

// Scope-bound, so the server is unlocked on early returns as well.
class CServerLock {
public:
    CServerLock() { CServerServices::LockServer(); }
    CServerLock(const CServerLock&) = delete;
    CServerLock& operator=(const CServerLock&) = delete;
    ~CServerLock() { CServerServices::UnlockServer(); }
};

}  // namespace

class CDocumentLinkUsers::CSectionLock {
public:
    explicit CSectionLock(CDocumentLinkUsers& users) : m_section(users.m_section) { EnterCriticalSection(&m_section); }
    CSectionLock(const CSectionLock&) = delete;
    CSectionLock& operator=(const CSectionLock&) = delete;
    ~CSectionLock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION& m_section;
};

CDelayedDestruction::CDelayedDestruction(CDocumentLinkUsers& users, IDocumentLifetime& document, DelayWait wait)
    : m_users(users), m_pDocument(&document), m_wait(wait ? std::move(wait) : DelayWait(&WaitOnStopEvent)),
      m_trigger(TRUE, FALSE)
{
    m_bStoppable = TRUE;
    // Started last, because Run may begin at once and uses the members set above.
    const HRESULT started = Start(kDestructionPriority);
    if (FAILED(started))
        ThrowLastError();
}

CDelayedDestruction::~CDelayedDestruction()
{
    Unregister();
}

void CDelayedDestruction::DestroyNow()
{
    // The worker is stopped first so that its delay does not run on beside this request.
    Stop(kStopExitCode, kStopTimeoutMs);
    if (RefersToDocument())
        Set();
}

DWORD CDelayedDestruction::Run()
{
    HANDLE handles[] = {m_hStopEvent, m_trigger.Get()};
    // The result is ignored: whether a stop or the trigger ended the wait is settled by the exit
    // check that follows.
    WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    ThrowIfExitRequested();
    const DWORD waited = m_wait(m_hStopEvent, kDelayMs);
    ThrowIfExitRequested();
    // Only a full 30000 ms without a stop gives WAIT_TIMEOUT; another result ends the worker
    // without destroying anything.
    if (waited != WAIT_TIMEOUT)
        return 0;
    // With the count at 0, a later ReleaseDeferredClose returns early instead of asking for
    // destruction again.
    m_users.ClearDeferredClose();
    Set();
    return 0;
}

void CDelayedDestruction::OnSignalled()
{
    IDocumentLifetime* document = m_pDocument.exchange(nullptr);
    if (!document)
        return;
    CServerLock serverLock;
    // DestroyDocument also destroys the CDocumentLinkUsers, which releases its reference to this
    // object; this extra one keeps the object alive until the step is finished.
    AddRef();
    try {
        // Flags are waited for in turn, each for about 1000 + 4000 ms at most, so four stuck flags
        // delay destruction by some 20 seconds but do not prevent it.
        for (unsigned flag = 0; flag < IDocumentLifetime::kBusyFlagCount; ++flag)
            WaitWhileBusy(flag, *document);
        document->DestroyDocument();
    } catch (...) {
        Release();
        SwallowCurrentException(LogCategory::Link, "delayed destruction of a document");
        return;
    }
    Release();
}

void CDelayedDestruction::WaitWhileBusy(unsigned flag, IDocumentLifetime& document)
{
    for (const DWORD limit : {kBusyWaitMs, kBusyExtraWaitMs})
        if (!StillBusyAfter(flag, document, limit))
            return;
}

BOOL CDelayedDestruction::StillBusyAfter(unsigned flag, IDocumentLifetime& document, DWORD limitMs)
{
    const DWORD start = GetTickCount();
    while (document.IsBusyFlagSet(flag)) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
        // ms.
        if (GetTickCount() - start >= limitMs || !CServerServices::WaitWithDispatch(kBusyPollMs))
            return TRUE;
    }
    return FALSE;
}

CDocumentLinkUsers::CDocumentLinkUsers(IDocumentLifetime& document, CDelayedDestruction::DelayWait wait)
    : m_document(document)
{
    // Must precede the worker, which enters this section through ClearDeferredClose; the
    // destructor deletes it only after joining the worker.
    InitializeCriticalSection(&m_section);
    m_pDestruction = new CDelayedDestruction(*this, document, std::move(wait));
}

CDocumentLinkUsers::~CDocumentLinkUsers()
{
    // Waited for, so that the worker's registration never outlives what serves it, and
    // however long it takes: the worker uses this object and the document.
    m_pDestruction->Stop(CDelayedDestruction::kStopExitCode, CDelayedDestruction::kStopTimeoutMs);
    m_pDestruction->Join();
    m_pDestruction->Release();
    DeleteCriticalSectionSafe(&m_section);
}

LONG CDocumentLinkUsers::AddLinkReference()
{
    CSectionLock lock(*this);
    if (m_bClosing)
        return 0;
    ++m_nUsers;
    return 1;
}

void CDocumentLinkUsers::ReleaseLinkReference()
{
    BOOL deferred = FALSE;
    {
        CSectionLock lock(*this);
        // Compares the count before the decrement: 2 becomes 1 and returns, 1 becomes 0 and goes
        // on to close. While closing, the count is left alone.
        if (m_bClosing || m_nUsers-- != 1)
            return;
        m_bClosing = TRUE;
        deferred = m_nDeferredClose != 0;
    }
    // Outside the section, since DestroyNow stops the worker, which may itself need the section to
    // clear the deferrals.
    if (deferred)
        m_pDestruction->Trigger();
    else
        m_pDestruction->DestroyNow();
}

void CDocumentLinkUsers::HoldDeferredClose()
{
    CSectionLock lock(*this);
    if (m_document.HasAutomationReferences())
        ++m_nDeferredClose;
}

void CDocumentLinkUsers::ReleaseDeferredClose()
{
    {
        CSectionLock lock(*this);
        // The checks run left to right: a count already cleared is not decremented, and going from
        // 2 to 1 returns.
        if (m_nDeferredClose == 0 || --m_nDeferredClose != 0 || m_document.HasAutomationReferences())
            return;
        // A link user still at work ends the document itself when it lets go.
        if (m_nUsers != 0 && !m_bClosing)
            return;
    }
    m_pDestruction->DestroyNow();
}

void CDocumentLinkUsers::ClearDeferredClose()
{
    CSectionLock lock(*this);
    m_nDeferredClose = 0;
}

LONG CDocumentLinkUsers::GetLinkUserCount()
{
    CSectionLock lock(*this);
    return m_nUsers;
}

LONG CDocumentLinkUsers::GetDeferredCloseCount()
{
    CSectionLock lock(*this);
    return m_nDeferredClose;
}

BOOL CDocumentLinkUsers::IsClosing()
{
    CSectionLock lock(*this);
    return m_bClosing;
}

}  // namespace corvane::corvhw
