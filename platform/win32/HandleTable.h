// The process's handle table. A HANDLE is a table index with a generation, shifted and cast
// to a pointer: never 0, never INVALID_HANDLE_VALUE, never an object address. A closed or
// stale handle is refused with ERROR_INVALID_HANDLE; objects are shared, so a thread that is
// still using an object (waiting on it, say) keeps it alive after its last handle is closed.
//
// Other parts of the layer (serial ports, pipes) put their own objects in this table by
// deriving from KernelObject, so that CloseHandle and DuplicateHandle work on them too.
#pragma once

#include "platform/win32/Types.h"

#include <memory>

namespace win32 {

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;
};

// A new handle to the object. Null with ERROR_NO_SYSTEM_RESOURCES when the table is full.
// Any thread.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null with ERROR_INVALID_HANDLE. Pseudo handles are not in
// the table and give null. Any thread.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

// Takes the handle out of the table and gives back its object (null with
// ERROR_INVALID_HANDLE when the handle is not open). The object goes when its last holder
// drops it, which the caller should do outside any lock of its own.
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);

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
