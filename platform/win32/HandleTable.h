// The process's handle table. A HANDLE is a table index with a generation, shifted and cast
// to a pointer: never 0, never INVALID_HANDLE_VALUE, never an object address. A closed or
// stale handle is refused with ERROR_INVALID_HANDLE; objects are shared, so a thread that is
// still using an object (waiting on it, say) keeps it alive after its last handle is closed.
//
// Other parts of the layer (serial ports, pipes) put their own objects in this table by
// deriving from KernelObject, so that CloseHandle and DuplicateHandle work on them too.
//
// Held handles. A handle that another process put here (DuplicateHandle into this process,
// through the automation transport) starts out held for that process: this process has not
// taken it yet, and the transport releases it when that process goes, so a peer that hands
// over and leaves leaves nothing open here. This process takes a held handle by using it in
// any way (every call that names a handle looks it up: waits, SetEvent, MapViewOfFile,
// DuplicateHandle, CloseHandle); from then on it is this process's own for good, as every
// handle it made itself, and nothing of another process can release or close it.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace win32 {

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;
};

// Whom a handle is held for: kThisProcess for the process's own handles, else a value that
// the transport chose for one peer.
using HandleHolder = std::uint64_t;
constexpr HandleHolder kThisProcess = 0;

// A new handle to the object. Null with ERROR_NO_SYSTEM_RESOURCES when the table is full.
// Any thread.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The same for a handle held for holder until this process takes it; kThisProcess makes an
// own handle.
HANDLE InsertHeldHandle(std::shared_ptr<KernelObject> object, HandleHolder holder);

// The object behind a handle, or null with ERROR_INVALID_HANDLE; takes a held handle. Pseudo
// handles are not in the table and give null. Any thread.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
// The object behind a handle and whom it is held for, without taking it: for the transport
// serving another process, which must not turn a peer's request into this process's use.
// Null with ERROR_INVALID_HANDLE when the handle is not open. Any thread.
std::shared_ptr<KernelObject> PeekHandle(HANDLE handle, HandleHolder& holder);

// Takes the handle out of the table and gives back its object (null with
// ERROR_INVALID_HANDLE when the handle is not open). The object goes when its last holder
// drops it, which the caller should do outside any lock of its own.
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);
// RemoveHandle, only while the handle is still held for holder (never for kThisProcess):
// else null with ERROR_ACCESS_DENIED. Any thread.
std::shared_ptr<KernelObject> RemoveHeldHandle(HANDLE handle, HandleHolder holder);
// Takes out every handle still held for holder (none for kThisProcess) and gives back their
// objects, for the caller to drop outside any lock of its own. Any thread.
std::vector<std::shared_ptr<KernelObject>> RemoveHeldHandles(HandleHolder holder);

// The object behind a handle when it is a T; otherwise null with ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle);

void SetInvalidHandleError();

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(LookupHandle(handle));
    if (!typed)
        SetInvalidHandleError();
    return typed;
}

}  // namespace win32
