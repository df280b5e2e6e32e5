/*
 * Keeps the count in CCountedRoot, with CCountedObject's virtual methods forwarding to it.
 */
#include "shared/CountedObject.h"

#include "platform/win32/Kernel.h"

namespace corvane {

LONG CCountedRoot::IncrementRefCount()
{
    return InterlockedIncrement(&m_nRefCount);
}

LONG CCountedRoot::DecrementRefCount()
{
    const LONG count = InterlockedDecrement(&m_nRefCount);
    // Tests the local copy, because another thread may change or delete the object after the
    // decrement.
    if (count == 0)
        delete this;
    return count;
}

LONG CCountedRoot::ReadRefCount() const
{
    // Swapping 0 for 0 reads the count without altering it.
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_nRefCount), 0, 0);
}

LONG CCountedObject::AddRef()
{
    return IncrementRefCount();
}

LONG CCountedObject::Release()
{
    return DecrementRefCount();
}

LONG CCountedObject::GetRefCount()
{
    return ReadRefCount();
}

}  // namespace corvane
