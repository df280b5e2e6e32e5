// CTableChangeTimer: the quiet period after the switcher reported a change of a table. The
// table's configuration object creates one for the first change and re-arms it for every
// further one; once the period passes without a change, the object's OnChangeSettled runs
// on the main thread. The pending entry number is the changed entry, or 0 once a second
// entry changed.
//
// The timer thread (below-normal priority) touches only its events and the pending number;
// Create, Rearm and Stop are called on the main thread, where the settling is handled too.
// While the timer lives it holds the server (a server lock) and one mirroring-update lock
// of the document, so that a mirroring update is in progress while a change is pending.
#pragma once

#include "corvhw/core/server/DispatcherEvent.h"
#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/base/WorkerThread.h"

#include <atomic>

namespace corvane::corvhw {

class CCorvaneConfigurationObject;
class IObjectDocument;

class CTableChangeTimer final : public CWorkerThread {
public:
    // A running timer for entry with quietMs as its period, which the caller owns (one
    // reference, given back by Stop); null when the thread could not be started. Throws
    // the last error (long) when an event cannot be made or reset, having given back what
    // it took. owner and document outlive the timer's Stop.
    static CTableChangeTimer* Create(CCorvaneConfigurationObject& owner, IObjectDocument& document, LONG entry,
                                     DWORD quietMs);

    // Another change: of a different entry than the pending one collapses the pending
    // number to 0. The quiet period starts again.
    void Rearm(LONG entry);
    // Unlinks the owner (a settling already signalled is not handled), stops the thread
    // (waiting up to 5000 ms), gives back the document's mirroring-update lock and the
    // caller's reference.
    void Stop();

    LONG GetPendingEntry() const { return m_nPendingEntry; }

protected:
    // Waits for the quiet period to pass, starting again on every re-arm; then signals the
    // settling and waits for the stop.
    DWORD Run() override;

private:
    // Sets off OnChangeSettled of the owner on the main thread.
    class CCompletion final : public CDispatcherEvent {
    public:
        explicit CCompletion(CTableChangeTimer& timer) : m_timer(timer) {}
        ~CCompletion() override { Unregister(); }

    protected:
        void OnSignalled() override;

    private:
        CTableChangeTimer& m_timer;
    };

    CTableChangeTimer(CCorvaneConfigurationObject& owner, IObjectDocument& document, LONG entry, DWORD quietMs);
    ~CTableChangeTimer() override;

    CCorvaneConfigurationObject* m_pOwner;
    IObjectDocument* m_pDocument;
    std::atomic<LONG> m_nPendingEntry;
    DWORD m_dwQuietMs;
    CEventHandle m_rearm{FALSE, FALSE};
    CCompletion m_completion{*this};
};

}  // namespace corvane::corvhw
