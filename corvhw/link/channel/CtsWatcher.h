// CCtsWatcher: watches the heartbeat that dual controllers of older specification versions
// give by toggling clear-to-send while on line. When the toggling stops the link is made to
// fail at its next receive error.
#pragma once

#include "corvhw/link/base/WorkerThread.h"
#include "corvhw/link/channel/LinkChannel.h"

namespace corvane::corvhw {

class CCtsWatcher : public CWorkerThread {
public:
    // Dual controllers of this version and later keep clear-to-send still.
    static constexpr WORD kFirstVersionWithoutCtsHeartbeat = 567;
    // The quiet time after going on line before the first edge is expected.
    static constexpr DWORD kStartDelayMs = 4500;
    // A wait this long without an edge is followed by one of kSecondWaitMs; when that passes
    // too, the heartbeat is lost.
    static constexpr DWORD kFirstWaitMs = 800;
    static constexpr DWORD kSecondWaitMs = 300;

    // `channel` must outlive the watcher's thread. Holds one server lock while it lives.
    // Throws the last error when an event cannot be made.
    explicit CCtsWatcher(CLinkChannel& channel);
    ~CCtsWatcher() override;

protected:
    // Ends once the heartbeat was lost, the port refused a wait, or on Stop.
    DWORD Run() override;

private:
    // TRUE when an edge came within timeoutMs; FALSE on a time-out. Ends the thread when
    // stopped or when the port fails the wait.
    BOOL WaitForEdge(DWORD timeoutMs);

    CLinkChannel& m_channel;
    HANDLE m_hOverlappedEvent;
};

}  // namespace corvane::corvhw
