// Wait sets: one thread waits on many handles while other threads add and remove them.
//
// CWaitItem: one waitable handle with its handler. CEventWaitItem: an item that owns its
// (manual-reset) event. CWaitSet: the set, itself an internal item whose handle is its
// lock's wake event. The arrays of a set are only touched under its gate lock; handlers run
// without it, one at a time, on the waiting thread.
#pragma once

#include "corvhw/link/base/GateLock.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Kernel.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace corvane::corvhw {

class CWaitSet;

class CWaitItem {
public:
    // Throws the last error (long) when the removal event cannot be created.
    CWaitItem();
    CWaitItem(const CWaitItem&) = delete;
    CWaitItem& operator=(const CWaitItem&) = delete;

    // The handle the set waits on; constant while the item is in a set.
    virtual HANDLE GetHandle() = 0;
    // Runs on the waiting thread when the handle is signalled.
    virtual void OnSignalled() = 0;
    // The item's set is being destroyed (called under the set's lock).
    virtual void OnDetached();
    // Leaves the set (LeaveSet) and closes the removal event.
    virtual ~CWaitItem();

protected:
    // Marks the item closing and takes it out of its set. An item that is not internal and
    // whose handler is not running waits up to 500 ms first for the waiting thread to drop
    // it. A derived class whose handle ends with it calls this first in its destructor, so
    // the set never waits on a closed handle.
    void LeaveSet();

private:
    friend class CWaitSet;

    std::atomic<CWaitSet*> m_pSet{nullptr};
    int m_nIndex = -1;
    BOOL m_bInternal = FALSE;
    HANDLE m_hRemovedEvent;
    std::atomic<BOOL> m_bClosing{FALSE};
};

class CEventWaitItem : public CWaitItem {
public:
    // Creates the event (manual-reset, not signalled); throws the last error when it cannot.
    CEventWaitItem();
    ~CEventWaitItem() override;

    HANDLE GetHandle() override { return m_hEvent; }

    // The memory of a deleted item is freed by DeferredDelete, so that a waiting thread that
    // still touches the item for a moment after it was deleted touches valid memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* item);

protected:
    HANDLE m_hEvent;
};

class CWaitSet : public CWaitItem {
public:
    // Throws the last error (long) when its events cannot be created.
    CWaitSet();
    // Detaches every item (owner cleared, OnDetached called) under the lock.
    ~CWaitSet() override;

    // Adds item (taking it out of another set first); internal items do not count as work
    // for WaitOnce(TRUE, ...). Adding an item already in this set changes nothing. Throws
    // the memory exception when the arrays cannot grow (the set is then unchanged). Any
    // thread.
    void Add(CWaitItem* item, BOOL internal = FALSE);
    // Takes item out when it is in this set. Any thread.
    void Remove(CWaitItem* item);
    // Waits once, on the waiting thread: 1 when the set is empty or, with
    // skipWhenOnlyInternal, has only internal items; S_OK after one handle was served;
    // kWaitTimedOut when timeoutMs ran out; the last error as HRESULT when the wait failed;
    // (code & 0xFFFF) | 0x80070000 for another wait code.
    // Exceptions of a handler pass through.
    HRESULT WaitOnce(BOOL skipWhenOnlyInternal, DWORD timeoutMs);

    HANDLE GetHandle() override { return m_lock.GetWakeEvent(); }
    void OnSignalled() override {}

private:
    friend class CWaitItem;

    static constexpr int kGrowBy = 8;

    void Append(CWaitItem* item);
    // TRUE when item is in this set and its handler is running now.
    BOOL IsDispatching(const CWaitItem* item);
    void SetDispatchIndex(int index);

    CGateLock m_lock;
    std::vector<HANDLE> m_handles;
    std::vector<CWaitItem*> m_items;
    int m_nInternal = 0;
    int m_nDispatchIndex = -1;
};

}  // namespace corvane::corvhw
