// CDocumentLinkUsers: how many link users a hardware document has, and its destruction once
// the last one is gone: at once, or, while a close is deferred (a dual-server caller may
// still come back), 30 seconds later. The document owns one; its link section is this
// object's section.
//
// CDelayedDestruction: the worker that waits out the delay and the main-thread step that
// then destroys the document.
#pragma once

#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/base/MainThreadEvent.h"
#include "corvhw/link/base/WorkerThread.h"

#include <atomic>
#include <functional>

namespace corvane::corvhw {

// What the destruction needs of the document.
class IDocumentLifetime {
public:
    // Busy flags 0 to kBusyFlagCount - 1 (transfers, updates) that destruction waits out.
    static constexpr unsigned kBusyFlagCount = 4;
    virtual BOOL IsBusyFlagSet(unsigned flag) = 0;
    // Clients still hold automation references on the document. Any thread.
    virtual BOOL HasAutomationReferences() = 0;
    // Main thread: destroys the document (and with it its CDocumentLinkUsers).
    virtual void DestroyDocument() = 0;

protected:
    ~IDocumentLifetime() = default;
};

class CDocumentLinkUsers;

class CDelayedDestruction final : public CWorkerThread, private CMainThreadEvent {
public:
    static constexpr DWORD kDelayMs = 30000;
    static constexpr DWORD kBusyWaitMs = 1000;
    static constexpr DWORD kBusyExtraWaitMs = 4000;
    // Stopping the worker to destroy at once.
    static constexpr DWORD kStopExitCode = 1;
    static constexpr DWORD kStopTimeoutMs = 2000;

    // How the worker waits out the delay: (stop event, milliseconds) -> the wait's result.
    using DelayWait = std::function<DWORD(HANDLE, DWORD)>;

    // Started with priority -1; throws the last error when its events cannot be made.
    CDelayedDestruction(CDocumentLinkUsers& users, IDocumentLifetime& document, DelayWait wait);

    // Any thread: the delay begins.
    void Trigger() { SetEvent(m_trigger.Get()); }
    // Stops the worker and, unless the document was destroyed already, has the main thread
    // destroy it now.
    void DestroyNow();
    // The document is not destroyed yet.
    BOOL RefersToDocument() const { return m_pDocument.load() != nullptr; }

private:
    ~CDelayedDestruction() override;
    DWORD Run() override;
    void OnSignalled() override;
    // Waits while the flag is set: kBusyWaitMs, then kBusyExtraWaitMs more.
    void WaitWhileBusy(unsigned flag, IDocumentLifetime& document);
    // TRUE when the flag is still set after limitMs (or the message loop quit meanwhile).
    BOOL StillBusyAfter(unsigned flag, IDocumentLifetime& document, DWORD limitMs);

    CDocumentLinkUsers& m_users;
    std::atomic<IDocumentLifetime*> m_pDocument;
    DelayWait m_wait;
    CEventHandle m_trigger;  // manual-reset
};

class CDocumentLinkUsers {
public:
    // document must outlive this object. wait serves tests; by default the worker waits on
    // its stop event.
    explicit CDocumentLinkUsers(IDocumentLifetime& document, CDelayedDestruction::DelayWait wait = {});
    CDocumentLinkUsers(const CDocumentLinkUsers&) = delete;
    CDocumentLinkUsers& operator=(const CDocumentLinkUsers&) = delete;
    // Stops the worker, waits until it has ended and lets go of it.
    ~CDocumentLinkUsers();

    // Any thread. 0 when the document is closing; otherwise one more link user and 1.
    LONG AddLinkReference();
    // Any thread. One user less unless closing; the last one starts closing: the delayed
    // destruction when a close is deferred, else destruction now.
    void ReleaseLinkReference();
    // Any thread: while clients hold the document, one more deferral of its close.
    void HoldDeferredClose();
    // Any thread: one deferral less; when that was the last, no client holds the document and
    // no link user is left or the last one has gone, it is destroyed now.
    void ReleaseDeferredClose();
    // The delay ran out: no close is deferred any more.
    void ClearDeferredClose();

    LONG GetLinkUserCount();
    LONG GetDeferredCloseCount();
    BOOL IsClosing();
    // The document's link section.
    LPCRITICAL_SECTION GetSection() { return &m_section; }

private:
    class CSectionLock;

    IDocumentLifetime& m_document;
    CRITICAL_SECTION m_section;
    LONG m_nUsers = 0;
    LONG m_nDeferredClose = 0;
    BOOL m_bClosing = FALSE;
    CDelayedDestruction* m_pDestruction;  // one reference held
};

}  // namespace corvane::corvhw
