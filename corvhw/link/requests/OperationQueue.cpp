/*
 * Keeps at most one operation active and holds the rest in arrival order. Submit starts, queues or
 * aborts an operation, and OperationDone only clears the active slot and signals. The next start
 * happens in OnSignalled, a later call from the host, so operations that end at once do not nest
 * inside each other's completion.
 */
#include "corvhw/link/requests/OperationQueue.h"

#include "shared/SwallowedException.h"

namespace corvane::corvhw {

COperationQueue::COperationQueue(IOperationQueueHost& host) : m_host(host) {}

COperationQueue::~COperationQueue()
{
    m_operations.RemoveAll();
}

void COperationQueue::Submit(CTransferOperation* operation)
{
    // Attach adopts the caller's reference without adding one, so each path must either drop it
    // here or hand it on, as Detach does for the list.
    CComPtr<CTransferOperation> held;
    held.Attach(operation);
    if (!m_bSequential || !m_host.IsOnLine()) {
        held->Abort();
        return;
    }
    if (m_active) {
        m_operations.AddTail(held.Detach());
        return;
    }
    StartActive(std::move(held));
}

void COperationQueue::SetSequential(BOOL on)
{
    m_bSequential = on;
    // The active operation is left to run; the signal has OnSignalled abort the waiting ones.
    if (!on && m_active)
        m_host.SignalQueue();
}

void COperationQueue::OperationDone()
{
    m_active.Release();
    m_host.SignalQueue();
}

void COperationQueue::OnSignalled()
{
    if (!m_bSequential || !m_host.IsOnLine()) {
        AbortQueued();
        m_host.SendStatusRequest();
        return;
    }
    if (m_active)
        return;
    CComPtr<CTransferOperation> next;
    next.Attach(static_cast<CTransferOperation*>(m_operations.PopFront()));
    if (!next) {
        m_host.SendStatusRequest();
        return;
    }
    StartActive(std::move(next));
}

void COperationQueue::StartActive(CComPtr<CTransferOperation> operation)
{
    m_active = operation;
    BOOL started = FALSE;
    CallSwallowingExceptions(LogCategory::Link, "operation queue: starting an operation", [&] {
        operation->Start();
        started = !operation->IsFinished();
    });
    // Start can end the operation and reach OperationDone before it returns, which empties
    // m_active and has signalled already. The parameter's own reference keeps the operation alive
    // for this comparison.
    if (started || m_active != operation)
        return;
    m_active.Release();
    m_host.SignalQueue();
}

void COperationQueue::AbortQueued()
{
    while (CListNode* node = m_operations.PopFront()) {
        CComPtr<CTransferOperation> operation;
        operation.Attach(static_cast<CTransferOperation*>(node));
        operation->Abort();
    }
}

}  // namespace corvane::corvhw
