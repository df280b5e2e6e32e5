/*
 * Implements the state changes behind events, semaphores and mutexes. Each object works on one
 * SyncState, which is its own, in a named segment or in a memfd shared with other processes.
 * IsReady and Take do not lock: a waiter must hold Lock across both, so that nothing changes
 * between the test and the taking. Calls that may let a waiter through change the fields and
 * notify under the same lock. Take returns whether the object was abandoned, which only mutexes
 * report.
 */
#include "platform/win32/SyncObjects.h"

#include "platform/win32/Kernel.h"
#include "platform/win32/NamedObject.h"
#include "platform/win32/Process.h"
#include "platform/win32/SharedSyncState.h"
#include "platform/win32/Thread.h"

#include <unistd.h>

#include <new>

namespace win32 {
namespace {

// How often a waiter looks whether the process owning a named mutex has died: a killed
// process cannot say so.
constexpr DWORD kOwnerPollMs = 50;

std::int32_t CallerPid()
{
    return getpid();
}
std::int32_t CallerTid()
{
    return gettid();
}

}  // namespace

void InitSyncState(SyncState& state, bool shared)
{
    ::new (static_cast<void*>(&state)) SyncState{};
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    if (shared) {
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        // With a robust lock, the next locker gets EOWNERDEAD instead of waiting for good on a
        // dead process; Lock relies on this.
        pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    }
    pthread_mutex_init(&state.lock, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

// ---- SyncObject ----------------------------------------------------------------------------

SyncObject::SyncObject(const std::function<void(SyncState&)>& init)
    : m_local(std::make_unique<SyncState>()), m_state(m_local.get())
{
    InitSyncState(*m_local, false);
    init(*m_local);
}

SyncObject::SyncObject(std::shared_ptr<NamedSegment> segment)
    : m_segment(std::move(segment)), m_state(&m_segment->State())
{
}

SyncObject::SyncObject(std::shared_ptr<SharedSyncState> shared)
    : m_shared(std::move(shared)), m_state(&m_shared->State())
{
}

SyncObject::~SyncObject()
{
    // The lock of a shared state may still be in use by other processes and is left alone.
    if (m_local)
        pthread_mutex_destroy(&m_local->lock);
}

void SyncObject::Lock()
{
    // A process that died holding the lock of a shared state left it as it was.
    if (pthread_mutex_lock(&m_state->lock) == EOWNERDEAD)
        pthread_mutex_consistent(&m_state->lock);
}

void SyncObject::Unlock()
{
    pthread_mutex_unlock(&m_state->lock);
}

std::string_view SyncObject::SharedName() const
{
    if (m_segment)
        return m_segment->ShmName();
    return m_shared ? std::string_view(m_shared->Identity()) : std::string_view();
}

void SyncObject::NotifyChanged()
{
    NotifyChange(m_state->changes, ChangeWordShared());
}

// ---- EventObject ---------------------------------------------------------------------------

void EventObject::Init(SyncState& state, bool manualReset, bool initialState)
{
    state.manualReset = manualReset ? 1 : 0;
    state.signalled = initialState ? 1 : 0;
}

void EventObject::Set()
{
    Lock();
    State().signalled = 1;
    NotifyChanged();
    Unlock();
}

void EventObject::Reset()
{
    Lock();
    State().signalled = 0;
    Unlock();
}

void EventObject::Pulse()
{
    Lock();
    SyncState& state = State();
    ++state.pulses;
    // One behind pulses marks the pulse as not yet taken. A waiter that began with mark 4 sees
    // pulses 5 and pulseTaken 4 and is ready; when an auto-reset waiter takes it, pulseTaken
    // becomes 5 and the others are not ready. A wait begun later has mark 5 and misses the pulse.
    state.pulseTaken = state.pulses - 1;
    state.signalled = 0;
    NotifyChanged();
    Unlock();
}

bool EventObject::IsReady(std::uint32_t mark)
{
    const SyncState& state = State();
    if (state.signalled)
        return true;
    // A pulse since the wait began, not yet consumed by an auto-reset waiter.
    return state.pulses != mark && (state.manualReset || state.pulseTaken != state.pulses);
}

bool EventObject::Take(std::uint32_t /*mark*/)
{
    SyncState& state = State();
    if (state.manualReset)
        return false;
    // A standing signal is used up first, which leaves an untaken pulse for another waiter.
    if (state.signalled)
        state.signalled = 0;
    else
        state.pulseTaken = state.pulses;
    return false;
}

// ---- SemaphoreObject -----------------------------------------------------------------------

void SemaphoreObject::Init(SyncState& state, LONG initialCount, LONG maximumCount)
{
    state.count = initialCount;
    state.maximum = maximumCount;
}

DWORD SemaphoreObject::Release(LONG count, LONG& previous)
{
    if (count <= 0)
        return ERROR_INVALID_PARAMETER;
    Lock();
    SyncState& state = State();
    // Subtracting avoids overflow of the sum. With count 2 and maximum 5, releasing 3 gives count
    // 5 and previous 2; releasing 4 exceeds the 3 left and changes nothing.
    if (count > state.maximum - state.count) {
        Unlock();
        return ERROR_TOO_MANY_POSTS;
    }
    previous = state.count;
    state.count += count;
    NotifyChanged();
    Unlock();
    return ERROR_SUCCESS;
}

bool SemaphoreObject::IsReady(std::uint32_t /*mark*/)
{
    return State().count > 0;
}

bool SemaphoreObject::Take(std::uint32_t /*mark*/)
{
    // Relies on IsReady having been true under the same lock; otherwise the count would go below
    // zero.
    --State().count;
    return false;
}

// ---- MutexObject ---------------------------------------------------------------------------

void MutexObject::InitOwnedByCaller(SyncState& state)
{
    state.ownerPid = CallerPid();
    state.ownerTid = CallerTid();
    // Process ids are reused, so the start time tells OwnerGone whether the id still means the
    // same process.
    state.ownerStart = OwnStartTime();
    state.recursion = 1;
}

void MutexObject::AdoptInitialOwnership()
{
    CurrentThread().AddOwnedMutex(shared_from_this());
}

bool MutexObject::OwnedByCaller()
{
    return State().ownerTid == CallerTid() && State().ownerPid == CallerPid();
}

bool MutexObject::OwnerGone()
{
    // Threads of this process free their mutexes as they end; only another process can
    // vanish without a word.
    const SyncState& state = State();
    return state.ownerTid != 0 && state.ownerPid != CallerPid() && !ProcessIsAlive(state.ownerPid, state.ownerStart);
}

bool MutexObject::IsReady(std::uint32_t /*mark*/)
{
    return State().ownerTid == 0 || OwnedByCaller() || OwnerGone();
}

bool MutexObject::Take(std::uint32_t /*mark*/)
{
    SyncState& state = State();
    // A nested take only counts up; the thread's list gets the mutex once, however deep the
    // recursion.
    if (OwnedByCaller()) {
        ++state.recursion;
        return false;
    }
    // There are two ways to be abandoned: AbandonBy left the flag, or the owner fields still name
    // a process that OwnerGone found dead.
    const bool abandoned = state.abandoned != 0 || state.ownerTid != 0;  // a live owner is never taken over
    InitOwnedByCaller(state);
    state.abandoned = 0;
    CurrentThread().AddOwnedMutex(shared_from_this());
    return abandoned;
}

DWORD MutexObject::MaxSleep()
{
    const SyncState& state = State();
    // Within this process a release or an ending thread notifies, so no polling is needed.
    return state.ownerTid != 0 && state.ownerPid != CallerPid() ? kOwnerPollMs : INFINITE;
}

DWORD MutexObject::Release()
{
    Lock();
    if (!OwnedByCaller()) {
        Unlock();
        return ERROR_NOT_OWNER;
    }
    SyncState& state = State();
    // Taken twice, recursion is 2: the first release leaves 1 and the owner in place, the second
    // frees the mutex and wakes waiters.
    const bool freed = --state.recursion == 0;
    if (freed) {
        state.ownerTid = 0;
        state.ownerPid = 0;
        state.ownerStart = 0;
        NotifyChanged();
    }
    Unlock();
    if (freed)
        CurrentThread().RemoveOwnedMutex(this);
    return ERROR_SUCCESS;
}

void MutexObject::AbandonBy(std::int32_t tid)
{
    Lock();
    SyncState& state = State();
    // The thread may no longer own the mutex, in which case nothing changes.
    if (state.ownerTid == tid && state.ownerPid == CallerPid()) {
        state.ownerTid = 0;
        state.ownerPid = 0;
        state.ownerStart = 0;
        state.recursion = 0;
        state.abandoned = 1;
        NotifyChanged();
    }
    Unlock();
}

}  // namespace win32
