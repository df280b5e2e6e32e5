/*
 * Starts threads with pthreads behind the Windows thread calls and keeps what their handles
 * report. CreateThread makes a ThreadObject and its handle, starts ThreadMain and waits until the
 * new thread has stored its id. ThreadMain ties the object to that thread's ThreadRecord, waits
 * while suspended, then runs the start routine and stores the exit code. The record is
 * thread-local, so its destructor runs as the thread ends and signals the object last. The calls
 * that take a handle go through LookupThread, which also accepts the current-thread pseudo-handle.
 */
#include "platform/win32/Thread.h"

#include "platform/win32/MessageQueue.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace win32 {
namespace {

struct PriorityNice {
    int priority;
    int nice;
};

// Windows thread priorities onto nice values, for setpriority on the thread's id.
constexpr PriorityNice kPriorityNice[] = {
    {THREAD_PRIORITY_IDLE, 19},           {THREAD_PRIORITY_LOWEST, 4},        {THREAD_PRIORITY_BELOW_NORMAL, 2},
    {THREAD_PRIORITY_NORMAL, 0},          {THREAD_PRIORITY_ABOVE_NORMAL, -2}, {THREAD_PRIORITY_HIGHEST, -4},
    {THREAD_PRIORITY_TIME_CRITICAL, -20},
};

// Matches exactly and gives null for a priority that is not in the table, which SetThreadPriority
// uses as its validity check.
const PriorityNice* FindPriority(int priority)
{
    const auto* it = std::find_if(std::begin(kPriorityNice), std::end(kPriorityNice),
                                  [&](const PriorityNice& entry) { return entry.priority == priority; });
    return it == std::end(kPriorityNice) ? nullptr : it;
}

void* ThreadMain(void* argument)
{
    std::shared_ptr<ThreadObject> self;
    {
        // The heap-allocated pointer is only a carrier through pthread_create's void* argument; it
        // is freed at the end of this block, before the start routine runs.
        std::unique_ptr<std::shared_ptr<ThreadObject>> owned(static_cast<std::shared_ptr<ThreadObject>*>(argument));
        self = std::move(*owned);
    }
    // Must come before Run: Self() would otherwise create a second object for this thread, and the
    // one behind the caller's handle would never be signalled.
    CurrentThread().Adopt(self);
    self->Started();
    self->SetExitCode(self->Run());
    return nullptr;
}

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle)
{
    // The pseudo-handle is a constant meaning the calling thread, so it is resolved before the
    // handle table is consulted.
    if (handle == GetCurrentThread())
        return CurrentThread().Self();
    return LookupHandleAs<ThreadObject>(handle);
}

}  // namespace

// ---- ThreadObject ----------------------------------------------------------------------------

ThreadObject::ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
    : SyncObject([](SyncState& state) { state.manualReset = 1; }), m_start(start), m_parameter(parameter),
      m_suspendCount(suspended ? 1 : 0)
{
}

// Must be constructed on the thread it stands for, since it takes the caller's id. There is no
// start routine, so Run must not be called on it.
ThreadObject::ThreadObject() : SyncObject([](SyncState& state) { state.manualReset = 1; }), m_id(gettid()) {}

DWORD ThreadObject::Id() const
{
    std::lock_guard lock(m_startLock);
    return m_id;
}

// The id is published before the suspend wait, so CreateThread can return even for a thread
// created suspended. The wait releases m_startLock, which lets Resume in.
void ThreadObject::Started()
{
    std::unique_lock lock(m_startLock);
    m_id = gettid();
    m_startChanged.notify_all();
    m_startChanged.wait(lock, [&] { return m_suspendCount == 0; });
}

void ThreadObject::WaitStarted()
{
    std::unique_lock lock(m_startLock);
    m_startChanged.wait(lock, [&] { return m_id != 0; });
}

DWORD ThreadObject::Run()
{
    return m_start(m_parameter);
}

// Only the step from 1 to 0 wakes the thread. A thread created suspended returns 1 here and
// starts; a further call returns 0 and changes nothing.
DWORD ThreadObject::Resume()
{
    std::lock_guard lock(m_startLock);
    const DWORD previous = m_suspendCount;
    if (m_suspendCount > 0 && --m_suspendCount == 0)
        m_startChanged.notify_all();
    return previous;
}

// The priority must be one FindPriority knows, because its result is dereferenced unchecked. On
// Linux, PRIO_PROCESS with a thread id changes that thread alone.
void ThreadObject::SetPriority(int priority)
{
    std::lock_guard lock(m_startLock);
    m_priority = priority;
    // Raising a priority needs a privilege most users lack; the value is kept regardless.
    if (m_id != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(m_id), FindPriority(priority)->nice);
}

int ThreadObject::Priority() const
{
    std::lock_guard lock(m_startLock);
    return m_priority;
}

void ThreadObject::SetExitCode(DWORD code)
{
    m_exitCode.store(code, std::memory_order_release);
}

// The stored code is returned only once signalled is set, so a code that ExitThread has stored
// stays hidden while the thread is still unwinding.
DWORD ThreadObject::ExitCode()
{
    Lock();
    const bool ended = State().signalled != 0;
    Unlock();
    return ended ? m_exitCode.load(std::memory_order_acquire) : STILL_ACTIVE;
}

void ThreadObject::MarkEnded()
{
    Lock();
    State().signalled = 1;
    NotifyChanged();
    Unlock();
}

bool ThreadObject::IsReady(std::uint32_t /*mark*/)
{
    return State().signalled != 0;
}

// Leaves the state untouched, so one waiter does not use up the end of the thread for the others.
bool ThreadObject::Take(std::uint32_t /*mark*/)
{
    return false;
}

// ---- ThreadRecord ----------------------------------------------------------------------------

ThreadRecord::~ThreadRecord()
{
    // Runs on the ending thread, so gettid still names the owner of the mutexes. MarkEnded comes
    // last: whoever wakes from a wait on the thread finds its queue reference dropped and its
    // mutexes already abandoned.
    m_queue.reset();
    const std::int32_t tid = gettid();
    for (const std::shared_ptr<MutexObject>& mutex : m_ownedMutexes)
        mutex->AbandonBy(tid);
    m_ownedMutexes.clear();
    // A thread that never needed its object has none, and so nothing to signal.
    if (m_self)
        m_self->MarkEnded();
}

std::shared_ptr<ThreadObject> ThreadRecord::Self()
{
    if (!m_self)
        m_self = std::make_shared<ThreadObject>();
    return m_self;
}

void ThreadRecord::Adopt(std::shared_ptr<ThreadObject> self)
{
    m_self = std::move(self);
}

// The stored reference keeps the mutex alive while it is owned, even if its handles are closed
// meanwhile.
void ThreadRecord::AddOwnedMutex(std::shared_ptr<MutexObject> mutex)
{
    m_ownedMutexes.push_back(std::move(mutex));
}

// Compares by address and does nothing if the mutex is not listed.
void ThreadRecord::RemoveOwnedMutex(const MutexObject* mutex)
{
    auto it = std::find_if(m_ownedMutexes.begin(), m_ownedMutexes.end(),
                           [&](const std::shared_ptr<MutexObject>& owned) { return owned.get() == mutex; });
    if (it != m_ownedMutexes.end())
        m_ownedMutexes.erase(it);
}

ThreadRecord& CurrentThread()
{
    thread_local ThreadRecord record;
    return record;
}

}  // namespace win32

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<win32::ThreadObject>(start, parameter, (creationFlags & CREATE_SUSPENDED) != 0);
    // The handle is made before the thread because it can be taken back if pthread_create fails,
    // while a running thread could not be.
    HANDLE handle = win32::InsertHandle(thread);
    if (!handle)
        return nullptr;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // On Windows the size only commits part of a stack of the program's default size, so a
    // small value must not give a small stack here.
    SIZE_T defaultSize = 0;
    pthread_attr_getstacksize(&attributes, &defaultSize);
    if (stackSize > defaultSize)
        pthread_attr_setstacksize(&attributes, stackSize);
    auto argument = std::make_unique<std::shared_ptr<win32::ThreadObject>>(thread);
    pthread_t id;
    const int error = pthread_create(&id, &attributes, win32::ThreadMain, argument.get());
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        win32::RemoveHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    argument.release();  // the new thread owns it now
    // Without this wait, Id() could still be 0 for the caller.
    thread->WaitStarted();
    if (threadId)
        *threadId = thread->Id();
    return handle;
}

DWORD ResumeThread(HANDLE thread)
{
    std::shared_ptr<win32::ThreadObject> object = win32::LookupThread(thread);
    return object ? object->Resume() : static_cast<DWORD>(-1);
}

// The handle is checked before the priority, so a bad handle is the failure reported when both are
// wrong.
BOOL SetThreadPriority(HANDLE thread, int priority)
{
    std::shared_ptr<win32::ThreadObject> object = win32::LookupThread(thread);
    if (!object)
        return FALSE;
    if (!win32::FindPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    object->SetPriority(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    std::shared_ptr<win32::ThreadObject> object = win32::LookupThread(thread);
    return object ? object->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

// A thread that ends with STILL_ACTIVE as its own code cannot be told from a running one here.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    std::shared_ptr<win32::ThreadObject> object = win32::LookupThread(thread);
    if (!object)
        return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = object->ExitCode();
    return TRUE;
}

void ExitThread(DWORD exitCode)
{
    // Stored before the unwinding, which skips ThreadMain's own SetExitCode, so this code is the
    // one that stays.
    win32::CurrentThread().Self()->SetExitCode(exitCode);
    // Unwinds the thread's stack (destructors run) and then ends the record, as a return would.
    pthread_exit(nullptr);
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}

// The same kernel id that ThreadObject stores and that the record passes to AbandonBy, so the
// values can be compared.
DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(gettid());
}

DWORD GetThreadId(HANDLE thread)
{
    std::shared_ptr<win32::ThreadObject> object = win32::LookupThread(thread);
    return object ? object->Id() : 0;
}
