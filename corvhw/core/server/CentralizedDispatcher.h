// CCentralizedDispatcher: how work finished on other threads reaches the hardware server's
// main thread. Any thread registers a kernel handle (mostly an auto-reset event) with a
// callback; the main thread, when idle, waits on every registered handle and on its message
// queue at once and runs the callback of the handle that was signalled. The link reaches
// its wait through CServerServices::WaitWithDispatch (corvhw/link/base/ServerServices.h).
//
// One dispatcher exists, owned by the application (CCorvHWApp::GetDispatcher).
// Only the main thread waits and runs callbacks. Other threads change the tables under a
// hand-over: they announce themselves, and the main thread, woken by that, gives up the
// table lock until the last of them is done, so the handle table never changes under a
// running wait. The table lock is recursive, so callbacks may register, unregister and
// nest WaitWithDispatch.
#pragma once

#include "corvhw/link/base/RecursiveLock.h"

#include "platform/win32/Kernel.h"

#include <atomic>
#include <vector>

namespace corvane::corvhw {

class CCorvHWApp;
class CCentralizedDispatcher;

// Runs on the main thread with the context given at registration.
using DispatcherCallback = void (*)(LPVOID context);

// The caller's record of one registration. The dispatcher rewrites the index whenever the
// entry moves; holders read it only through here. Not copyable: the dispatcher points at it.
class CDispatcherRegistration {
public:
    CDispatcherRegistration() = default;
    // Registers with the application's dispatcher; stays unregistered without an
    // application, for a null or unusable handle, or without callback.
    CDispatcherRegistration(HANDLE handle, DispatcherCallback callback, LPVOID context);
    CDispatcherRegistration(const CDispatcherRegistration&) = delete;
    CDispatcherRegistration& operator=(const CDispatcherRegistration&) = delete;
    // Unregisters.
    ~CDispatcherRegistration();

    // From any thread; nothing when not registered. Once it returns, the callback is not
    // started again.
    void Unregister();
    // Registered: the dispatcher is set and the index is below its count.
    BOOL IsValid() const;

    CCentralizedDispatcher* m_pDispatcher = nullptr;
    std::atomic<int> m_nIndex{-1};
};

class CCentralizedDispatcher {
public:
    // On the main thread. Registers the two fixed entries: the hand-over request and the
    // application's shutdown event (whose callback releases the application lock). Throws
    // the last error (HRESULT, long) when its events cannot be made.
    CCentralizedDispatcher(CCorvHWApp& application, HANDLE shutdownEvent);
    CCentralizedDispatcher(const CCentralizedDispatcher&) = delete;
    CCentralizedDispatcher& operator=(const CCentralizedDispatcher&) = delete;
    // Leaves every registration unregistered (dispatcher null, index -1).
    ~CCentralizedDispatcher();

    // From any thread. Appends the handle; registration then names this dispatcher and the
    // entry's index. A null or unusable handle, or a null callback, leaves it unregistered.
    // Throws the memory exception (CMemoryException*) when the tables cannot grow; they
    // keep what they held.
    void Register(CDispatcherRegistration& registration, HANDLE handle, DispatcherCallback callback, LPVOID context);
    // From any thread. Removes the registration's entry (later entries move down, their
    // registrations' indices rewritten) and sets its index to -1. Also takes out an entry
    // that a nested WaitWithDispatch holds back, so that it does not come back.
    void Unregister(CDispatcherRegistration& registration);

    // Main thread: one wait for any registered handle or message, for up to milliseconds.
    // 0 when a handle's callback ran; WAIT_ABANDONED_0 (128) when a handle reported as
    // abandoned had its callback run; the handle count when a message waits; otherwise
    // WAIT_TIMEOUT (or WAIT_FAILED).
    DWORD WaitOnce(DWORD milliseconds);
    // The application's idle step: FALSE at once when shutdown is under way; otherwise one
    // wait without time limit, then FALSE when shutdown began meanwhile, else TRUE.
    BOOL DispatchPass();
    // On the main thread: serves handles and messages for milliseconds and returns TRUE, or
    // FALSE as soon as the quit message was pumped or shutdown is under way; a quit message
    // it pumped is posted again for the loop outside. At least one wait runs, also for 0.
    // Inside a callback, that callback's own handle is left out until the wait ends. On any
    // other thread: sleeps and returns TRUE.
    BOOL WaitWithDispatch(DWORD milliseconds);
    // The application's shutdown step. FALSE while the application is not shutting down.
    // Otherwise TRUE, after releasing the application lock when the shutdown event was
    // signalled (consuming it) and posting the quit message (exit code 0).
    BOOL CheckShutdown();

    // Handles registered now (the two fixed ones included).
    int GetCount() const { return m_nCount.load(); }

private:
    struct CEntry {
        HANDLE handle;
        DispatcherCallback callback;
        LPVOID context;
        CDispatcherRegistration* registration;
    };
    enum class Waited { Callback, Input, Timeout, Failed };

    // The hand-over scope of a thread other than the owner around a table change.
    class CTableAccess {
    public:
        explicit CTableAccess(CCentralizedDispatcher& dispatcher);
        CTableAccess(const CTableAccess&) = delete;
        CTableAccess& operator=(const CTableAccess&) = delete;
        ~CTableAccess();

    private:
        void Announce();
        void Withdraw();

        CCentralizedDispatcher& m_dispatcher;
        bool m_bAnnounced;
    };

    Waited WaitAndRun(DWORD milliseconds, bool& abandoned);
    void RunEntry(int index);
    void Append(const CEntry& entry);
    void RemoveAt(int index);
    void ForgetHeldBack(CDispatcherRegistration& registration);
    // The running entry taken out for a nested wait (null when none runs), and its return.
    CDispatcherRegistration* HoldBackRunning();
    void PutBack(CDispatcherRegistration& registration);
    BOOL DispatchFor(DWORD milliseconds);
    static void OnAccessRequested(LPVOID self);

    CRecursiveLock m_tableLock;
    CCorvHWApp& m_application;
    DWORD m_dwOwnerThreadId;
    CRITICAL_SECTION m_accessGuard;
    LONG m_nWaitingThreads = 0;
    HANDLE m_hAccessReleased = nullptr;
    HANDLE m_hAccessRequested = nullptr;
    std::atomic<int> m_nCount{0};
    std::vector<HANDLE> m_handles;
    std::vector<CEntry> m_entries;
    std::atomic<int> m_nRunning{-1};
    // Entries held back by nested WaitWithDispatch calls, innermost last.
    std::vector<CEntry> m_heldBack;
    CDispatcherRegistration m_accessRegistration;
    CDispatcherRegistration m_shutdownRegistration;
};

}  // namespace corvane::corvhw
