/*
 * Waits on an array of handles under the gate lock, picks the signalled item and runs its handler
 * after the lock is released. Add and Remove keep m_handles, m_items and the items' m_nIndex in
 * step, because a wait result is used directly as an index. A closing item is dropped by WaitOnce
 * when its handle is signalled, or else taken out by LeaveSet itself.
 */
#include "corvhw/link/base/WaitSet.h"

#include "corvhw/link/base/DeferredDelete.h"

#include "shared/ErrorCodes.h"

#include "platform/mfc/Exceptions.h"

#include <new>

namespace corvane::corvhw {

namespace {

constexpr DWORD kRemovalWaitMs = 500;

HANDLE CreateManualResetEventOrThrow()
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        ThrowLastError();
    return event;
}

}  // namespace

// ---- CWaitItem -------------------------------------------------------------------------------

CWaitItem::CWaitItem() : m_hRemovedEvent(CreateManualResetEventOrThrow()) {}

void CWaitItem::OnDetached() {}

CWaitItem::~CWaitItem()
{
    LeaveSet();
    CloseHandle(m_hRemovedEvent);
}

void CWaitItem::LeaveSet()
{
    m_bClosing = TRUE;
    CWaitSet* set = m_pSet;
    if (!set)
        return;
    // Skipped while the item's own handler runs, since the waiting thread that would set the event
    // is busy in it. After a time-out Remove still takes the item out; if WaitOnce dropped it
    // already, Remove does nothing.
    if (!m_bInternal && !set->IsDispatching(this))
        WaitForSingleObject(m_hRemovedEvent, kRemovalWaitMs);
    set->Remove(this);
}

// ---- CEventWaitItem --------------------------------------------------------------------------

CEventWaitItem::CEventWaitItem() : m_hEvent(CreateManualResetEventOrThrow()) {}

CEventWaitItem::~CEventWaitItem()
{
    LeaveSet();
    CloseHandle(m_hEvent);
}

void* CEventWaitItem::operator new(std::size_t size)
{
    return ::operator new(size);
}

void CEventWaitItem::operator delete(void* item)
{
    DeferredDelete(item);
}

// ---- CWaitSet --------------------------------------------------------------------------------

CWaitSet::CWaitSet()
{
    Add(this, TRUE);
}

CWaitSet::~CWaitSet()
{
    CGateLockHolder hold(m_lock);
    // The set is one of these items. Clearing its own m_pSet makes LeaveSet in the base destructor
    // return at once, when m_lock no longer exists.
    for (CWaitItem* item : m_items) {
        item->m_pSet = nullptr;
        item->OnDetached();
    }
    m_items.clear();
    m_handles.clear();
}

void CWaitSet::Add(CWaitItem* item, BOOL internal)
{
    CWaitSet* current = item->m_pSet;
    if (current && current != this)
        current->Remove(item);
    // Remove leaves this flag TRUE; an item added again with it set would be dropped at its first
    // signal instead of served.
    item->m_bClosing = FALSE;
    CGateLockHolder hold(m_lock);
    if (item->m_pSet == this)
        return;
    Append(item);
    item->m_nIndex = static_cast<int>(m_items.size()) - 1;
    item->m_bInternal = internal;
    item->m_pSet = this;
    if (internal)
        ++m_nInternal;
}

void CWaitSet::Append(CWaitItem* item)
{
    try {
        if (m_items.size() == m_items.capacity()) {
            m_handles.reserve(m_items.size() + kGrowBy);
            m_items.reserve(m_items.size() + kGrowBy);
        }
        m_handles.push_back(item->GetHandle());
        m_items.push_back(item);
    } catch (const std::bad_alloc&) {
        // Both arrays must stay equally long, so a handle pushed without its item is taken off
        // again.
        m_handles.resize(m_items.size());
        AfxThrowMemoryException();
    }
}

void CWaitSet::Remove(CWaitItem* item)
{
    CGateLockHolder hold(m_lock);
    if (item->m_pSet != this)
        return;
    item->m_bClosing = TRUE;
    item->m_pSet = nullptr;
    if (item->m_bInternal)
        --m_nInternal;
    const int index = item->m_nIndex;
    // Keeps the index on the running item: with 3 dispatched, removing item 1 makes it 2, and
    // removing item 3 itself makes it -1.
    if (m_nDispatchIndex == index)
        m_nDispatchIndex = -1;
    else if (m_nDispatchIndex > index)
        --m_nDispatchIndex;
    m_handles.erase(m_handles.begin() + index);
    m_items.erase(m_items.begin() + index);
    for (int i = index; i < static_cast<int>(m_items.size()); ++i)
        m_items[i]->m_nIndex = i;
}

BOOL CWaitSet::IsDispatching(const CWaitItem* item)
{
    CGateLockHolder hold(m_lock);
    return item->m_pSet == this && item->m_nIndex == m_nDispatchIndex;
}

void CWaitSet::SetDispatchIndex(int index)
{
    CGateLockHolder hold(m_lock);
    m_nDispatchIndex = index;
}

HRESULT CWaitSet::WaitOnce(BOOL skipWhenOnlyInternal, DWORD timeoutMs)
{
    WaitForSingleObject(m_lock.GetGateOpenEvent(), INFINITE);
    CWaitItem* item = nullptr;
    {
        CGateLockHolder hold(m_lock);
        const int count = static_cast<int>(m_items.size());
        if (count == 0 || (skipWhenOnlyInternal && count == m_nInternal))
            return 1;
        const DWORD result = WaitForMultipleObjects(count, m_handles.data(), FALSE, timeoutMs);
        if (result == WAIT_FAILED)
            return HResultFromLastError();
        if (result == WAIT_TIMEOUT)
            return kWaitTimedOut;
        // WAIT_OBJECT_0 is 0, so smaller results are indexes. An abandoned mutex at index 0 gives
        // 0x80, returned as 0x80070080.
        if (result >= static_cast<DWORD>(count))
            return static_cast<HRESULT>((result & 0xFFFF) | 0x80070000u);
        item = m_items[result];
        if (item->m_bClosing) {
            // Remove takes m_lock a second time here, so the lock must admit its owner again.
            // SetEvent comes last because LeaveSet may then go on and the item be destroyed.
            Remove(item);
            SetEvent(item->m_hRemovedEvent);
            return S_OK;
        }
        m_nDispatchIndex = static_cast<int>(result);
    }
    // Resets the index also when the handler throws, and works through the set because the handler
    // may have deleted its item.
    struct SDispatchEnd {
        CWaitSet* set;
        ~SDispatchEnd() { set->SetDispatchIndex(-1); }
    } dispatchEnd{this};
    item->OnSignalled();
    return S_OK;
}

}  // namespace corvane::corvhw
