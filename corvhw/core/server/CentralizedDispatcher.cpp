/*
 * Lets the owning thread sleep on a table of handles and its message queue at once, and runs the
 * callback of the handle that fires, one per wait. m_handles and m_entries run in parallel, and a
 * registration holds its index in them. The table lock is kept through the wait and the callback,
 * so another thread that wants the tables first signals an event that is itself in the table; its
 * callback makes the owner step aside. A callback may wait in turn through WaitWithDispatch, which
 * takes its own entry out of the table for that time.
 */
#include "corvhw/core/server/CentralizedDispatcher.h"

#include "corvhw/core/server/CorvHWApp.h"
#include "corvhw/core/server/HandleWait.h"

#include "shared/ErrorCodes.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/OleLock.h"
#include "platform/win32/Messages.h"

#include <algorithm>
#include <new>

namespace corvane::corvhw {

namespace {

// Tables grow to what is needed plus a step, so that registering one by one does not
// reallocate every time.
constexpr std::size_t kGrowthStep = 8;

HANDLE CreateManualResetEvent(BOOL initialState)
{
    HANDLE event = CreateEvent(nullptr, TRUE, initialState, nullptr);
    if (!event)
        ThrowLastError();
    return event;
}

}  // namespace

// ---- CDispatcherRegistration -------------------------------------------------------------

CDispatcherRegistration::CDispatcherRegistration(HANDLE handle, DispatcherCallback callback, LPVOID context)
{
    if (CCentralizedDispatcher* dispatcher = CCorvHWApp::GetDispatcher())
        dispatcher->Register(*this, handle, callback, context);
}

CDispatcherRegistration::~CDispatcherRegistration()
{
    Unregister();
}

// The pointer is cleared here and in the dispatcher's destructor, so a second call does nothing
// and a registration may outlive the dispatcher.
void CDispatcherRegistration::Unregister()
{
    if (!m_pDispatcher)
        return;
    m_pDispatcher->Unregister(*this);
    m_pDispatcher = nullptr;
}

// Reads without the table lock. An entry held back by WaitWithDispatch has index -1 and so counts
// as not valid until it is put back.
BOOL CDispatcherRegistration::IsValid() const
{
    if (!m_pDispatcher)
        return FALSE;
    // The count first: see RemoveAt.
    const int count = m_pDispatcher->GetCount();
    const int index = m_nIndex;
    return index >= 0 && index < count;
}

// ---- access from other threads -----------------------------------------------------------

CCentralizedDispatcher::CTableAccess::CTableAccess(CCentralizedDispatcher& dispatcher)
    : m_dispatcher(dispatcher), m_bAnnounced(GetCurrentThreadId() != dispatcher.m_dwOwnerThreadId)
{
    // The owner may be asleep holding the table lock; without the announcement, Lock would last
    // until some other handle fired.
    if (m_bAnnounced)
        Announce();
    m_dispatcher.m_tableLock.Lock();
}

CCentralizedDispatcher::CTableAccess::~CTableAccess()
{
    m_dispatcher.m_tableLock.Unlock();
    if (m_bAnnounced)
        Withdraw();
}

// The first waiting thread switches the events and later ones are just counted. Released is reset
// before Requested is set, or the owner could wake, find Released still set and take the lock
// straight back. On failure the count is undone here, because the destructor does not run when the
// constructor throws.
void CCentralizedDispatcher::CTableAccess::Announce()
{
    EnterCriticalSection(&m_dispatcher.m_accessGuard);
    const bool first = m_dispatcher.m_nWaitingThreads++ == 0;
    const bool announced = !first ||
                           (ResetEvent(m_dispatcher.m_hAccessReleased) && SetEvent(m_dispatcher.m_hAccessRequested));
    if (!announced)
        --m_dispatcher.m_nWaitingThreads;
    LeaveCriticalSection(&m_dispatcher.m_accessGuard);
    if (!announced)
        ThrowLastError();
}

void CCentralizedDispatcher::CTableAccess::Withdraw()
{
    EnterCriticalSection(&m_dispatcher.m_accessGuard);
    const bool last = --m_dispatcher.m_nWaitingThreads == 0;
    // Runs in a destructor, so nothing is thrown; on the dispatcher's own events these
    // calls do not fail.
    if (last) {
        // Reset before the owner is let go, which would otherwise find the request still signalled
        // and run its callback again.
        ResetEvent(m_dispatcher.m_hAccessRequested);
        SetEvent(m_dispatcher.m_hAccessReleased);
    }
    LeaveCriticalSection(&m_dispatcher.m_accessGuard);
}

// Runs on the owner inside WaitAndRun, which holds the lock. It may be held more than once: a
// callback that waits through WaitWithDispatch enters a second WaitAndRun, which makes the depth
// 2. The whole depth has to be given up for another thread to get in, and the same depth is taken
// back afterwards.
void CCentralizedDispatcher::OnAccessRequested(LPVOID self)
{
    auto& dispatcher = *static_cast<CCentralizedDispatcher*>(self);
    const DWORD depth = dispatcher.m_tableLock.GetCount();
    if (depth == 0)
        return;
    dispatcher.m_tableLock.Unlock(depth);
    WaitForSingleObject(dispatcher.m_hAccessReleased, INFINITE);
    dispatcher.m_tableLock.Lock(depth);
}

// ---- construction ------------------------------------------------------------------------

CCentralizedDispatcher::CCentralizedDispatcher(CCorvHWApp& application, HANDLE shutdownEvent)
    : m_application(application), m_dwOwnerThreadId(GetCurrentThreadId())
{
    // The constructing thread is the owner, so the Register calls below take the lock without
    // announcing themselves.
    InitializeCriticalSection(&m_accessGuard);
    m_hAccessReleased = CreateManualResetEvent(TRUE);
    m_hAccessRequested = CreateManualResetEvent(FALSE);
    Register(m_accessRegistration, m_hAccessRequested, &CCentralizedDispatcher::OnAccessRequested, this);
    Register(
        m_shutdownRegistration, shutdownEvent, [](LPVOID) { AfxOleUnlockApp(); }, nullptr);
}

CCentralizedDispatcher::~CCentralizedDispatcher()
{
    // Registrations can live longer than the dispatcher, the two member ones included; with their
    // pointer cleared, their destructors do not call back into it.
    for (CEntry& entry : m_entries) {
        entry.registration->m_nIndex = -1;
        entry.registration->m_pDispatcher = nullptr;
    }
    for (CEntry& entry : m_heldBack)
        entry.registration->m_pDispatcher = nullptr;
    CloseHandle(m_hAccessReleased);
    CloseHandle(m_hAccessRequested);
    DeleteCriticalSection(&m_accessGuard);
}

// ---- tables ------------------------------------------------------------------------------

void CCentralizedDispatcher::Register(CDispatcherRegistration& registration, HANDLE handle, DispatcherCallback callback,
                                      LPVOID context)
{
    // A handle or callback that is refused leaves the registration in this state: IsValid gives
    // FALSE and Unregister does nothing.
    registration.m_pDispatcher = nullptr;
    registration.m_nIndex = -1;
    if (!handle || handle == INVALID_HANDLE_VALUE || !callback || !IsWaitableHandle(handle))
        return;
    CTableAccess access(*this);
    Append({handle, callback, context, &registration});
}

void CCentralizedDispatcher::Append(const CEntry& entry)
{
    try {
        // Room is made in both tables before an entry goes into either, so a failure here leaves
        // their lengths equal. Starting from empty, the first entry asks for 0 + 1 + 8 = 9 places.
        if (m_handles.size() == m_handles.capacity()) {
            m_handles.reserve(m_handles.size() + 1 + kGrowthStep);
            m_entries.reserve(m_handles.capacity());
        }
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    m_handles.push_back(entry.handle);
    m_entries.push_back(entry);
    entry.registration->m_pDispatcher = this;
    entry.registration->m_nIndex = static_cast<int>(m_entries.size()) - 1;
    // Raised last, so that IsValid on another thread does not accept the new index before the
    // entry is in place.
    m_nCount = static_cast<int>(m_entries.size());
}

// From another thread this blocks while the owner runs a callback, unless that callback is itself
// waiting in WaitWithDispatch, where the request can be served.
void CCentralizedDispatcher::Unregister(CDispatcherRegistration& registration)
{
    CTableAccess access(*this);
    const int index = registration.m_nIndex;
    if (index >= 0 && index < m_nCount)
        RemoveAt(index);
    else
        ForgetHeldBack(registration);
    registration.m_nIndex = -1;
}

// With entry 3 running, removing entry 1 makes the running index 2. Removing the running entry
// itself sets it to -1, and a later WaitWithDispatch in that callback then has nothing to hold
// back.
void CCentralizedDispatcher::RemoveAt(int index)
{
    // An earlier entry going moves the running one down with the rest.
    if (index == m_nRunning)
        m_nRunning = -1;
    else if (index < m_nRunning)
        --m_nRunning;
    m_handles.erase(m_handles.begin() + index);
    m_entries.erase(m_entries.begin() + index);
    const int count = static_cast<int>(m_entries.size());
    // Indices move down before the count does, so that IsValid on another thread never
    // sees a moved entry's old index against the new count.
    for (int i = index; i < count; ++i)
        m_entries[i].registration->m_nIndex = i;
    m_nCount = count;
}

void CCentralizedDispatcher::ForgetHeldBack(CDispatcherRegistration& registration)
{
    std::erase_if(m_heldBack, [&](const CEntry& entry) { return entry.registration == &registration; });
}

// ---- waiting -----------------------------------------------------------------------------

DWORD CCentralizedDispatcher::WaitOnce(DWORD milliseconds)
{
    bool abandoned = false;
    switch (WaitAndRun(milliseconds, abandoned)) {
    case Waited::Callback:
        // WAIT_OBJECT_0 whichever entry fired; its index is not reported.
        return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
    case Waited::Input:
        // The number of entries stands for input, as in MsgWaitForMultipleObjects.
        return static_cast<DWORD>(GetCount());
    case Waited::Timeout:
        return WAIT_TIMEOUT;
    case Waited::Failed:
        break;
    }
    return WAIT_FAILED;
}

CCentralizedDispatcher::Waited CCentralizedDispatcher::WaitAndRun(DWORD milliseconds, bool& abandoned)
{
    MSG msg;
    // A message already queued goes before the handles and is left in the queue for the caller to
    // pump.
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
        return Waited::Input;

    m_tableLock.Lock();
    struct CUnlock {
        CRecursiveLock& lock;
        ~CUnlock() { lock.Unlock(); }
    } unlock{m_tableLock};

    const HandleWaitResult result = WaitForHandlesOrInput(m_handles, milliseconds);
    switch (result.kind) {
    case HandleWaitResult::Signalled:
    case HandleWaitResult::Abandoned:
        abandoned = result.kind == HandleWaitResult::Abandoned;
        RunEntry(static_cast<int>(result.index));
        return Waited::Callback;
    case HandleWaitResult::Input:
        return Waited::Input;
    case HandleWaitResult::Timeout:
        return Waited::Timeout;
    case HandleWaitResult::Failed:
        break;
    }
    return Waited::Failed;
}

void CCentralizedDispatcher::RunEntry(int index)
{
    // A copy: the callback may change the tables.
    const CEntry entry = m_entries[index];
    m_nRunning = index;
    // An exception ends just this callback: it is logged, and the dispatch loop goes on.
    try {
        entry.callback(entry.context);
    } catch (...) {
        m_nRunning = -1;
        SwallowCurrentException(LogCategory::Server, "main-thread dispatcher: a callback");
    }
    m_nRunning = -1;
}

// One round of the main loop. Input ends the wait but is not pumped here, so TRUE may mean that a
// message is ready. FALSE means shutdown, with the quit message posted.
BOOL CCentralizedDispatcher::DispatchPass()
{
    if (CheckShutdown())
        return FALSE;
    WaitOnce(INFINITE);
    return !CheckShutdown();
}

BOOL CCentralizedDispatcher::CheckShutdown()
{
    if (!m_application.IsShuttingDown())
        return FALSE;
    if (WaitForSingleObject(m_application.GetShutdownEvent(), 0) == WAIT_OBJECT_0)
        AfxOleUnlockApp();
    // Releasing the application lock does not end the loop by itself here, so the quit
    // message always goes out.
    PostQuitMessage(0);
    return TRUE;
}

BOOL CCentralizedDispatcher::WaitWithDispatch(DWORD milliseconds)
{
    // Other threads have no entries to serve, so they just sleep out the time.
    if (GetCurrentThreadId() != CCorvHWApp::GetMainThreadId()) {
        Sleep(milliseconds);
        return TRUE;
    }
    // The running callback's own handle must not fire again inside its wait: hold its
    // entry back and put it in again afterwards, unless it was unregistered meanwhile.
    CDispatcherRegistration* heldBack = HoldBackRunning();
    BOOL result = FALSE;
    try {
        result = DispatchFor(milliseconds);
    } catch (...) {
        // Without this, an exception would leave the entry out of the table for good.
        if (heldBack)
            PutBack(*heldBack);
        throw;
    }
    if (heldBack)
        PutBack(*heldBack);
    return result;
}

CDispatcherRegistration* CCentralizedDispatcher::HoldBackRunning()
{
    CTableAccess access(*this);
    // Cleared by the exchange so that entries run during the nested wait start with no running
    // index; PutBack restores it.
    const int running = m_nRunning.exchange(-1);
    if (running < 0)
        return nullptr;
    const CEntry entry = m_entries[running];
    RemoveAt(running);
    // The registration keeps its dispatcher pointer, so Unregister still gets here and, seeing -1,
    // looks among the held-back entries.
    entry.registration->m_nIndex = -1;
    m_heldBack.push_back(entry);
    return entry.registration;
}

void CCentralizedDispatcher::PutBack(CDispatcherRegistration& registration)
{
    CTableAccess access(*this);
    const auto found = std::find_if(m_heldBack.begin(), m_heldBack.end(),
                                    [&](const CEntry& entry) { return entry.registration == &registration; });
    // The entry was unregistered during the wait and the registration may be destroyed, so up to
    // here just its address is used.
    if (found == m_heldBack.end())
        return;
    const CEntry entry = *found;
    m_heldBack.erase(found);
    // The entry returns at the end of the table, under a new index: entry 1 of 4 comes back as
    // entry 3. m_nRunning follows it, so that a second wait in the same callback holds it back
    // again.
    Append(entry);
    m_nRunning = registration.m_nIndex.load();
}

BOOL CCentralizedDispatcher::DispatchFor(DWORD milliseconds)
{
    // Without this, a wait begun after shutdown would last its full time: releasing the
    // application lock posts nothing here.
    if (CheckShutdown()) {
        CheckShutdown();
        return FALSE;
    }
    const DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const DWORD elapsed = GetTickCount() - start;
        const DWORD remaining = elapsed >= milliseconds ? 0 : milliseconds - elapsed;
        bool abandoned = false;
        bool quit = false;
        if (WaitAndRun(remaining, abandoned) == Waited::Input && !m_application.PumpMessage()) {
            quit = true;
            // PumpMessage has taken the quit message off the queue, so it is posted again with its
            // exit code for the outer loop to see.
            PostQuitMessage(static_cast<int>(m_application.m_msgCur.wParam));
        }
        if (quit || CheckShutdown()) {
            CheckShutdown();
            return FALSE;
        }
        // The time left was worked out before the pass, so the last pass polls with 0 ms; a call
        // with 0 still serves one ready handle or message.
        if (remaining == 0)
            return TRUE;
    }
}

}  // namespace corvane::corvhw
