// The Win32 calls on events, semaphores and mutexes, unnamed and named.
#include "platform/win32/Kernel.h"
#include "platform/win32/NamedObject.h"
#include "platform/win32/SharedSyncState.h"
#include "platform/win32/SyncObjects.h"

#include <functional>

namespace win32 {
namespace {

using Init = std::function<void(SyncState&)>;

// A new handle to an unnamed object (name null or empty, as on Windows), or to the named one
// (created by init when new). Last error: ERROR_ALREADY_EXISTS when the named object existed,
// else ERROR_SUCCESS.
template <class T>
HANDLE CreateSync(LPCSTR name, NamedKind kind, const Init& init, bool& created, std::shared_ptr<T>& object)
{
    // ERROR_SUCCESS stands for a new object, which an unnamed one is every time.
    DWORD error = ERROR_SUCCESS;
    if (!name || !*name) {
        object = std::make_shared<T>(init);
    } else {
        NamedSegment::Result result = NamedSegment::Create(name, kind, 0, init);
        if (!result.segment) {
            SetLastError(result.error);
            return nullptr;
        }
        // A segment can come with ERROR_ALREADY_EXISTS, which is a success here and is passed on
        // as the last error.
        error = result.error;
        object = std::make_shared<T>(std::move(result.segment));
    }
    HANDLE handle = InsertHandle(object);
    if (!handle)
        return nullptr;
    // Set only when a handle was made, so callers start it as false; true for unnamed objects too.
    // The last error is set after InsertHandle, so that call cannot overwrite it.
    created = error == ERROR_SUCCESS;
    SetLastError(error);
    return handle;
}

// For events and semaphores, which need no step after creation.
template <class T>
HANDLE CreateSync(LPCSTR name, NamedKind kind, const Init& init)
{
    bool created = false;
    std::shared_ptr<T> object;
    return CreateSync<T>(name, kind, init, created, object);
}

template <class T>
HANDLE OpenSync(LPCSTR name, NamedKind kind)
{
    // Only null is refused here; an empty name goes on to NamedSegment::Open, whereas CreateSync
    // takes it as unnamed.
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    NamedSegment::Result result = NamedSegment::Open(name, kind);
    if (!result.segment) {
        SetLastError(result.error);
        return nullptr;
    }
    return InsertHandle(std::make_shared<T>(std::move(result.segment)));
}

template <class T, class Call>
BOOL OnObject(HANDLE handle, Call call)
{
    // The shared pointer keeps the object alive during the call, even if another thread closes the
    // handle meanwhile.
    std::shared_ptr<T> object = LookupHandleAs<T>(handle);
    if (!object)
        return FALSE;
    call(*object);
    return TRUE;
}

}  // namespace
}  // namespace win32

using win32::EventObject;
using win32::MutexObject;
using win32::NamedKind;
using win32::SemaphoreObject;
using win32::SyncState;

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    // BOOL is an int, so any nonzero value counts as true.
    const auto init = [&](SyncState& state) { EventObject::Init(state, manualReset != FALSE, initialState != FALSE); };
    if (name && *name)
        return win32::CreateSync<EventObject>(name, NamedKind::Event, init);
    // Unnamed events are handed to other processes by handle, so their state lives in a memfd.
    std::shared_ptr<win32::SharedSyncState> shared = win32::SharedSyncState::Create(init);
    if (!shared) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE handle = win32::InsertHandle(std::make_shared<EventObject>(std::move(shared)));
    // Clears an earlier error, so that a caller testing for ERROR_ALREADY_EXISTS is not misled by
    // a stale one.
    if (handle)
        SetLastError(ERROR_SUCCESS);
    return handle;
}

HANDLE OpenEvent(DWORD, BOOL, LPCSTR name)
{
    return win32::OpenSync<EventObject>(name, NamedKind::Event);
}

BOOL SetEvent(HANDLE event)
{
    return win32::OnObject<EventObject>(event, [](EventObject& object) { object.Set(); });
}

BOOL ResetEvent(HANDLE event)
{
    return win32::OnObject<EventObject>(event, [](EventObject& object) { object.Reset(); });
}

BOOL PulseEvent(HANDLE event)
{
    return win32::OnObject<EventObject>(event, [](EventObject& object) { object.Pulse(); });
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    // Tested before the name is looked up, so bad counts fail even if the semaphore exists. Counts
    // 0 of 5 and 5 of 5 pass; 6 of 5 does not.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return win32::CreateSync<SemaphoreObject>(name, NamedKind::Semaphore, [&](SyncState& state) {
        SemaphoreObject::Init(state, initialCount, maximumCount);
    });
}

HANDLE OpenSemaphore(DWORD, BOOL, LPCSTR name)
{
    return win32::OpenSync<SemaphoreObject>(name, NamedKind::Semaphore);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    std::shared_ptr<SemaphoreObject> object = win32::LookupHandleAs<SemaphoreObject>(semaphore);
    if (!object)
        return FALSE;
    // Release fills this in only when it succeeds, and the caller's variable is left alone on
    // failure.
    LONG previous = 0;
    const DWORD error = object->Release(releaseCount, previous);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    if (previousCount)
        *previousCount = previous;
    return TRUE;
}

// Initial ownership takes two steps: init writes the caller into the state as it is made, and
// AdoptInitialOwnership then enters the mutex in the thread's list, for which the object must
// exist.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    bool created = false;
    std::shared_ptr<MutexObject> object;
    const auto init = [&](SyncState& state) {
        if (initialOwner)
            MutexObject::InitOwnedByCaller(state);
    };
    HANDLE handle = win32::CreateSync<MutexObject>(name, NamedKind::Mutex, init, created, object);
    // When the named mutex existed already, initialOwner has no effect and the caller must wait
    // for it like others.
    if (handle && created && initialOwner)
        object->AdoptInitialOwnership();
    return handle;
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name)
{
    return win32::OpenSync<MutexObject>(name, NamedKind::Mutex);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    std::shared_ptr<MutexObject> object = win32::LookupHandleAs<MutexObject>(mutex);
    if (!object)
        return FALSE;
    // Fails with ERROR_NOT_OWNER when another thread holds the mutex or none does. A success may
    // just undo one of several nested takes.
    const DWORD error = object->Release();
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
