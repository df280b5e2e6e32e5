// COperationQueue: the transfer operations of one link, run one after another while the
// link's document is on line in sequential mode, and aborted otherwise. Main thread only.
#pragma once

#include "corvhw/link/requests/TransferOperation.h"
#include "shared/IntrusiveList.h"

namespace corvane::corvhw {

class IOperationQueueHost {
public:
    // The queue's document is enabled and has an active link.
    virtual BOOL IsOnLine() = 0;
    // The document asks the switcher for its status (after the queue ran dry).
    virtual void SendStatusRequest() = 0;
    // Any thread: have the queue's OnSignalled run on the main thread soon (the dispatcher
    // event of the queue).
    virtual void SignalQueue() = 0;

protected:
    ~IOperationQueueHost() = default;
};

class COperationQueue {
public:
    // host must outlive the queue.
    explicit COperationQueue(IOperationQueueHost& host);
    COperationQueue(const COperationQueue&) = delete;
    COperationQueue& operator=(const COperationQueue&) = delete;
    // Operations still queued are released without a report; the owner aborts them first
    // (SetSequential(FALSE) and OnSignalled) when their sinks must hear of it.
    ~COperationQueue();

    // Takes one reference on operation. Sequential and on line: starts it when none is
    // active, else queues it. Otherwise aborts it.
    void Submit(CTransferOperation* operation);
    void SetSequential(BOOL on);
    // The active operation ended: the next may start.
    void OperationDone();
    // The queue's event handler: starts the next operation, or, off line or out of
    // sequential mode, aborts every queued one; a queue found empty has the document send
    // its status request.
    void OnSignalled();

    CTransferOperation* GetActive() const { return m_active; }
    int GetQueuedCount() const { return m_operations.GetCount(); }

private:
    // Makes operation the active one and starts it; when it threw or had finished already
    // nothing is active and the queue is signalled.
    void StartActive(CComPtr<CTransferOperation> operation);
    void AbortQueued();

    IOperationQueueHost& m_host;
    CIntrusiveList m_operations;
    BOOL m_bSequential = FALSE;
    CComPtr<CTransferOperation> m_active;
};

}  // namespace corvane::corvhw
