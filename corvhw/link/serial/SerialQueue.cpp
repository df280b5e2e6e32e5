/*
 * Passes serial buffers between threads in list order, under a critical section that several
 * queues may share. Each method here that changes the list or the signalling switch calls
 * UpdateSignal before it leaves the section, so the event matches the list again by the time
 * another thread gets in.
 */
#include "corvhw/link/serial/SerialQueue.h"

#include "corvhw/link/base/CriticalSectionLock.h"

#include "shared/ErrorCodes.h"

namespace corvane::corvhw {

CSerialQueue::CSerialQueue(LPCRITICAL_SECTION section)
    : m_pSection(section ? section : &m_ownSection), m_hNotEmpty(CreateEvent(nullptr, TRUE, FALSE, nullptr))
{
    // Initialised even when a caller's section is in use, so that the destructor can delete it
    // unconditionally.
    InitializeCriticalSection(&m_ownSection);
    if (!m_hNotEmpty) {
        // A constructor that throws gets no destructor call, so the section is released here.
        DeleteCriticalSection(&m_ownSection);
        ThrowLastError();
    }
}

CSerialQueue::~CSerialQueue()
{
    // Clear enters the guarding section, so it runs before that section is deleted.
    Clear();
    CloseHandle(m_hNotEmpty);
    DeleteCriticalSection(&m_ownSection);
}

void CSerialQueue::AddTail(CSerialBuffer* buffer)
{
    CCriticalSectionLock lock(m_pSection);
    m_list.AddTail(buffer);
    UpdateSignal();
}

void CSerialQueue::AddHead(CSerialBuffer* buffer)
{
    CCriticalSectionLock lock(m_pSection);
    // The list links forward only: rebuild it behind the new head.
    CIntrusiveList rest;
    while (CListNode* node = m_list.PopFront())
        rest.AddTail(node);
    m_list.AddTail(buffer);
    while (CListNode* node = rest.PopFront())
        m_list.AddTail(node);
    UpdateSignal();
}

CSerialBuffer* CSerialQueue::Take()
{
    CCriticalSectionLock lock(m_pSection);
    CSerialBuffer* buffer = static_cast<CSerialBuffer*>(m_list.PopFront());
    UpdateSignal();
    return buffer;
}

void CSerialQueue::Clear()
{
    // Disposing runs OnComplete overrides, which may queue again: unlink under the
    // section, dispose outside it.
    CIntrusiveList dropped;
    {
        CCriticalSectionLock lock(m_pSection);
        while (CListNode* node = m_list.PopFront())
            dropped.AddTail(node);
        UpdateSignal();
    }
    dropped.RemoveAll();
}

BOOL CSerialQueue::IsIdle()
{
    CCriticalSectionLock lock(m_pSection);
    return m_list.GetHead() == nullptr;
}

void CSerialQueue::EnableSignalling(BOOL enable)
{
    CCriticalSectionLock lock(m_pSection);
    m_bSignalling = enable;
    UpdateSignal();
}

void CSerialQueue::ResetSignal()
{
    CCriticalSectionLock lock(m_pSection);
    ResetEvent(m_hNotEmpty);
}

// Takes no lock: the caller must hold the section, or the list could change between the test and
// the event call.
void CSerialQueue::UpdateSignal()
{
    if (m_bSignalling && m_list.GetHead())
        SetEvent(m_hNotEmpty);
    else
        ResetEvent(m_hNotEmpty);
}

}  // namespace corvane::corvhw
