/*
 * Runs one request per signal, outside the lock, then signals again until the list is empty or the
 * runner blocks. A blocked queue goes on only when it is signalled anew. Each queued request
 * carries one external reference, released after its run or by the destructor.
 */
#include "corvhw/core/mirroring/DeferredRequestQueue.h"

#include "corvhw/link/base/CriticalSectionLock.h"
#include "shared/SwallowedException.h"

#include <utility>

namespace corvane::corvhw {

CDeferredRequestQueue::CDeferredRequestQueue(IDeferredRequestRunner& runner) : m_runner(runner)
{
    InitializeCriticalSection(&m_section);
}

CDeferredRequestQueue::~CDeferredRequestQueue()
{
    Unregister();
    for (std::size_t n = m_requests.size(); n > 0; --n)
        m_runner.ExternalRelease();
    DeleteCriticalSection(&m_section);
}

BOOL CDeferredRequestQueue::Push(SDeferredRequest request)
{
    // Taken before the request is visible in the list, since the main thread may run it and
    // release the reference at once.
    m_runner.ExternalAddRef();
    {
        CCriticalSectionLock lock(&m_section);
        m_requests.push_back(std::move(request));
    }
    if (Set())
        return TRUE;
    {
        CCriticalSectionLock lock(&m_section);
        m_requests.pop_back();
    }
    m_runner.ExternalRelease();
    return FALSE;
}

BOOL CDeferredRequestQueue::IsEmpty()
{
    CCriticalSectionLock lock(&m_section);
    return m_requests.empty();
}

void CDeferredRequestQueue::OnSignalled()
{
    CCriticalSectionLock lock(&m_section);
    if (m_requests.empty() || m_runner.IsRequestBlocked())
        return;
    const SDeferredRequest request = std::move(m_requests.front());
    m_requests.pop_front();
    // Unlocked so that other threads can push while the request runs.
    lock.Unlock();
    try {
        m_runner.RunRequest(request);
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "CDeferredRequestQueue::OnSignalled");
        m_runner.OnRequestFailed(request);
    }
    Set();
    // Last: the document may end with its reference.
    m_runner.ExternalRelease();
}

}  // namespace corvane::corvhw
