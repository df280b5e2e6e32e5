#include "corvhw/link/base/DeferredDelete.h"

#include "corvhw/link/base/BlockPool.h"
#include "corvhw/link/base/CriticalSectionLock.h"
#include "corvhw/link/base/DocumentCounter.h"
#include "corvhw/link/base/WorkerThread.h"

#include "shared/ErrorCodes.h"

#include <cstdlib>

namespace corvane::corvhw {

namespace {

// Callers rely on memory staying valid for 1,000 ms after they queued it.
constexpr DWORD kDelayMs = 1200;

struct SDeferredNode {
    DECLARE_BLOCK_POOL();

    SDeferredNode* next;
    void* p;
};

IMPLEMENT_BLOCK_POOL(SDeferredNode)

// Frees every pointer of a chain and the chain's nodes.
void FreeChain(SDeferredNode* node)
{
    while (node) {
        SDeferredNode* next = node->next;
        ::operator delete(node->p);
        delete node;
        node = next;
    }
}

class CDeferredDeleteThread;

// The queue, the worker's current batch and the worker, under one section.
struct SDeferredQueue {
    SDeferredQueue() { InitializeCriticalSection(&section); }

    CRITICAL_SECTION section;
    SDeferredNode* head = nullptr;
    SDeferredNode** tail = &head;
    // Taken by the worker and waiting out the delay; kept here so that shut-down frees it
    // when the worker is stopped in the middle of its wait.
    SDeferredNode* batch = nullptr;
    CDeferredDeleteThread* worker = nullptr;
    // Shut-down has stopped the worker and waits out the delay: what is queued meanwhile is
    // freed with the rest at its end.
    bool stopping = false;
    bool shutDown = false;
};

SDeferredQueue& Queue()
{
    static SDeferredQueue queue;
    return queue;
}

// Takes what is queued; under the section.
SDeferredNode* TakeQueued(SDeferredQueue& queue)
{
    SDeferredNode* taken = queue.head;
    queue.head = nullptr;
    queue.tail = &queue.head;
    return taken;
}

// Module-wide and alive until the program exits, so it holds no server lock: that would
// keep the server from ever reaching its last unlock.
class CDeferredDeleteThread final : public CWorkerThread {
public:
    CDeferredDeleteThread() : m_hWorkEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr))
    {
        if (!m_hWorkEvent)
            ThrowLastError();
        m_bStoppable = TRUE;
    }
    ~CDeferredDeleteThread() override { CloseHandle(m_hWorkEvent); }

    // Under the section.
    void SignalWork()
    {
        if (!SetEvent(m_hWorkEvent))
            ThrowLastError();
    }
    void ResetWork()
    {
        if (!ResetEvent(m_hWorkEvent))
            ThrowLastError();
    }

protected:
    DWORD Run() override
    {
        SDeferredQueue& queue = Queue();
        const HANDLE handles[] = {m_hStopEvent, m_hWorkEvent};
        for (;;) {
            if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_FAILED)
                ThrowLastError();
            ThrowIfExitRequested();
            {
                CCriticalSectionLock lock(&queue.section);
                ThrowIfExitRequested();
                queue.batch = TakeQueued(queue);
                ResetWork();
            }
            WaitForSingleObject(m_hStopEvent, kDelayMs);
            ThrowIfExitRequested();
            SDeferredNode* batch;
            {
                CCriticalSectionLock lock(&queue.section);
                batch = queue.batch;
                queue.batch = nullptr;
            }
            FreeChain(batch);
        }
    }

private:
    HANDLE m_hWorkEvent;
};

void ShutDownDeferredDelete()
{
    SDeferredQueue& queue = Queue();
    CDeferredDeleteThread* worker;
    {
        CCriticalSectionLock lock(&queue.section);
        queue.stopping = true;
        worker = queue.worker;
        queue.worker = nullptr;
        worker->Stop(0, 0);
    }
    // Outside the section, so that other threads still queue while the delay runs out.
    Sleep(kDelayMs);
    {
        CCriticalSectionLock lock(&queue.section);
        queue.shutDown = true;
        FreeChain(TakeQueued(queue));
        FreeChain(queue.batch);
        queue.batch = nullptr;
        worker->ResetWork();
    }
    // The worker may have been waiting for the section; it must be gone before the rest of
    // the program's exit tears down what it uses.
    worker->Join();
    worker->Release();
}

// Under the section.
void EnsureWorker(SDeferredQueue& queue)
{
    if (!queue.worker) {
        queue.worker = new CDeferredDeleteThread;
        // Registered after the kernel layer's objects exist, so it runs before they go.
        std::atexit(&ShutDownDeferredDelete);
    }
    // A worker that could not start keeps the queue until a later call starts it, or
    // until shut-down frees it.
    queue.worker->Start(THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace

void DeferredDelete(void* p)
{
    if (!p)
        return;
    SDeferredQueue& queue = Queue();
    CCriticalSectionLock lock(&queue.section);
    // The last document's threads are gone: nobody can still touch p.
    if (queue.shutDown || CDocumentCounter::IsLastDocument()) {
        ::operator delete(p);
        return;
    }
    if (!queue.stopping)
        EnsureWorker(queue);
    auto* node = new SDeferredNode{nullptr, p};
    if (!queue.head && queue.worker)
        queue.worker->SignalWork();
    *queue.tail = node;
    queue.tail = &node->next;
}

}  // namespace corvane::corvhw
