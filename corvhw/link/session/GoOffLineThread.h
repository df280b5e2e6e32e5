// CGoOffLineThread: takes a session off line in the background. It holds the session's
// semaphore from its creation to its end, so that nothing else runs on the session
// meanwhile, and a reference on the session.
#pragma once

#include "corvhw/link/base/WorkerThread.h"

namespace corvane::corvhw {

class CLinkSession;
class ILinkDocument;

class CGoOffLineThread : public CWorkerThread {
public:
    // The pause before going off line, which lets the caller's own call return first.
    static constexpr DWORD kStartDelayMs = 100;

    // Main thread. Takes the session off line on a thread of its own; when no thread can be
    // started, at once on the calling thread. Nothing happens when the session's document
    // is closing, or when the message loop quits while waiting for the semaphore.
    static void Launch(CLinkSession& session);

protected:
    DWORD Run() override;

private:
    // Waits for the session's semaphore; m_bAcquired tells whether it was taken.
    explicit CGoOffLineThread(CLinkSession& session);
    ~CGoOffLineThread() override;

    // TRUE when the session's document may be left to it, or lent a link reference.
    BOOL HoldDocument();

    CLinkSession& m_session;
    BOOL m_bAcquired;
    ILinkDocument* m_pDocument = nullptr;  // holds a link reference
};

}  // namespace corvane::corvhw
