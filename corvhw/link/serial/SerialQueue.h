// CSerialQueue: a list of serial buffers guarded by a critical section, with an event
// (manual-reset) that is set while buffers wait and signalling is enabled. Any thread may
// call every member; the queue takes its section itself.
#pragma once

#include "corvhw/link/serial/SerialBuffer.h"

#include "platform/win32/Kernel.h"

namespace corvane::corvhw {

class CSerialQueue {
public:
    // Guards the list with `section` (which must outlive the queue), or with a section of
    // its own when it is null. Throws the last error when the event cannot be made.
    explicit CSerialQueue(LPCRITICAL_SECTION section = nullptr);
    CSerialQueue(const CSerialQueue&) = delete;
    CSerialQueue& operator=(const CSerialQueue&) = delete;
    // Disposes of the buffers still queued.
    ~CSerialQueue();

    // The queue owns `buffer` until it is taken.
    void AddTail(CSerialBuffer* buffer);
    void AddHead(CSerialBuffer* buffer);
    // The first buffer, now the caller's; null when none waits.
    CSerialBuffer* Take();
    // Disposes of every queued buffer (each is cancelled).
    void Clear();
    // TRUE when no buffer waits.
    BOOL IsIdle();

    // While disabled the event stays reset; enabling sets it again when buffers wait.
    void EnableSignalling(BOOL enable);
    // Resets the event whether buffers wait or not; the next AddTail, AddHead or
    // EnableSignalling sets it again.
    void ResetSignal();
    // Set while buffers wait and signalling is enabled. Owned by the queue.
    HANDLE GetEvent() const { return m_hNotEmpty; }
    LPCRITICAL_SECTION GetSection() const { return m_pSection; }

    // For holders of the section only: the list itself.
    CIntrusiveList& GetList() { return m_list; }
    // For holders of the section only: sets or resets the event after the list changed.
    void UpdateSignal();

private:
    CRITICAL_SECTION m_ownSection;
    LPCRITICAL_SECTION m_pSection;
    CIntrusiveList m_list;
    HANDLE m_hNotEmpty;
    BOOL m_bSignalling = TRUE;
};

}  // namespace corvane::corvhw
