// Reference-counted roots of the hardware server's threads, links and operations.
#pragma once

#include "platform/win32/Types.h"

namespace corvane {

// Used as a virtual base, so that a thread object and the objects that embed it share one
// count. The count starts at 1 (the creator's reference). Counting is interlocked and may
// be done from any thread.
class CCountedRoot {
public:
    CCountedRoot() = default;
    CCountedRoot(const CCountedRoot&) = delete;
    CCountedRoot& operator=(const CCountedRoot&) = delete;
    virtual ~CCountedRoot() = default;

protected:
    // The new count.
    LONG IncrementRefCount();
    // The new count; at 0 the object has deleted itself and must not be touched.
    LONG DecrementRefCount();
    LONG ReadRefCount() const;

private:
    volatile LONG m_nRefCount = 1;
};

class CCountedObject : public virtual CCountedRoot {
public:
    // The new count.
    virtual LONG AddRef();
    // The new count; at 0 the object is deleted (once).
    virtual LONG Release();
    virtual LONG GetRefCount();
};

}  // namespace corvane
