// CReplyWatchdog: ends the wait of a camera query's requesters when the switcher does not
// answer. It watches one reply queue of its owner (the camera): a period after it was
// started the first requester is told the query timed out; the requesters queued by then
// are told at the pass after the next period, and so on until the queue is empty, when the
// owner lets the watchdog go. So a requester waits one to two periods at most.
//
// Reference-counted with its thread (CWorkerThread): the owner holds the creator's
// reference, the running thread one more. While it exists it holds the server (a server
// lock). The thread (lowest priority) only waits and sets events; the passes run on the
// main thread through the centralized dispatcher, as do Create and Stop.
#pragma once

#include "corvhw/core/server/DispatcherEvent.h"
#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/base/WorkerThread.h"

#include <cstddef>

namespace corvane::corvhw {

// The camera's two queries, each with a reply queue of its own.
enum class EReplyQueue { DeviceInfo, Position };

// What a watchdog needs of the owner of the queue it watches. Main thread.
class IReplyQueueOwner {
public:
    // Takes the first requester off queue and tells it that no answer came; FALSE when the
    // queue was empty.
    virtual BOOL ExpireFirstRequester(EReplyQueue queue) = 0;
    virtual std::size_t GetQueuedCount(EReplyQueue queue) = 0;
    // The queue is empty at a pass: the owner forgets the watchdog and stops it.
    virtual void EndWatchdog(EReplyQueue queue) = 0;

protected:
    ~IReplyQueueOwner() = default;
};

class CReplyWatchdog final : public CWorkerThread {
public:
    static constexpr DWORD kPeriodMs = 5000;

    // A running watchdog of owner's queue with periods of periodMs, which the caller owns
    // (one reference, given back by Stop); null when the thread could not be started.
    // Throws the last error (long) when an event cannot be made or reset. owner outlives
    // the watchdog's Stop.
    static CReplyWatchdog* Create(IReplyQueueOwner& owner, EReplyQueue queue, DWORD periodMs);

    // Detaches the owner (a pass already signalled does nothing), stops the thread
    // (waiting up to 5000 ms) and gives back the caller's reference.
    void Stop();

protected:
    // Waits a period (or for the stop); then signals a pass and waits for the re-arm that
    // starts the next period, or for the stop.
    DWORD Run() override;

private:
    // Runs the pass on the main thread.
    class CPass final : public CDispatcherEvent {
    public:
        explicit CPass(CReplyWatchdog& watchdog) : m_watchdog(watchdog) {}
        ~CPass() override { Unregister(); }

    protected:
        void OnSignalled() override;

    private:
        CReplyWatchdog& m_watchdog;
    };

    class CSelfHold;

    CReplyWatchdog(IReplyQueueOwner& owner, EReplyQueue queue, DWORD periodMs);
    ~CReplyWatchdog() override;

    // Expires the requesters due, then re-arms for those still queued or ends.
    void Pass();

    IReplyQueueOwner* m_pOwner;
    EReplyQueue m_queue;
    DWORD m_dwPeriodMs;
    // The requesters to expire at the next pass: the first one, then those queued at a pass.
    std::size_t m_nToExpire = 1;
    CEventHandle m_rearm{FALSE, FALSE};
    CPass m_pass{*this};
};

}  // namespace corvane::corvhw
