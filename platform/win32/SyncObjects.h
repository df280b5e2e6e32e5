// Events, semaphores and mutexes. Their state (SyncState) lives in the object for an unnamed
// one, in a memfd for an unnamed event (so that other processes can be given it by handle)
// and in a shared-memory segment for a named one; the same code runs on all, under the
// state's own mutex (robust and process-shared when shared).
#pragma once

#include "platform/win32/HandleTable.h"
#include "platform/win32/Wait.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace win32 {

class NamedSegment;
class SharedSyncState;

// Plain data, so that it can be placed in shared memory.
struct SyncState {
    pthread_mutex_t lock;
    std::atomic<std::uint32_t> changes;
    // event, and the end of a thread
    std::uint32_t signalled;
    std::uint32_t manualReset;
    std::uint32_t pulses;      // PulseEvent calls so far
    std::uint32_t pulseTaken;  // the pulse an auto-reset waiter consumed
    // semaphore
    std::int32_t count;
    std::int32_t maximum;
    // mutex: owner thread (0 = free) of owner process, with its start time against pid reuse
    std::int32_t ownerPid;
    std::int32_t ownerTid;
    std::uint64_t ownerStart;
    std::uint32_t recursion;
    std::uint32_t abandoned;  // the last owner ended without releasing it
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

// Zeroes the state and sets up its mutex (robust and process-shared when shared).
void InitSyncState(SyncState& state, bool shared);

class SyncObject : public KernelObject, public Waitable {
public:
    // Local state, set up by init.
    explicit SyncObject(const std::function<void(SyncState&)>& init);
    explicit SyncObject(std::shared_ptr<NamedSegment> segment);    // the segment's state
    explicit SyncObject(std::shared_ptr<SharedSyncState> shared);  // an unnamed state in a memfd
    ~SyncObject() override;

    void Lock() override;
    void Unlock() override;
    std::atomic<std::uint32_t>& ChangeWord() override { return m_state->changes; }
    bool ChangeWordShared() const override { return m_segment != nullptr || m_shared != nullptr; }
    std::string_view SharedName() const override;
    // The memfd state that another process can be given; null for a local or named state.
    const std::shared_ptr<SharedSyncState>& Shared() const { return m_shared; }

protected:
    SyncState& State() { return *m_state; }
    void NotifyChanged();  // with the lock held, after the change

private:
    std::unique_ptr<SyncState> m_local;
    std::shared_ptr<NamedSegment> m_segment;
    std::shared_ptr<SharedSyncState> m_shared;
    SyncState* m_state;
};

class EventObject : public SyncObject {
public:
    using SyncObject::SyncObject;
    static void Init(SyncState& state, bool manualReset, bool initialState);

    void Set();
    void Reset();
    // Releases the threads waiting now (one for auto-reset) and leaves the event reset.
    void Pulse();

    std::uint32_t Mark() override { return State().pulses; }
    bool IsReady(std::uint32_t mark) override;
    bool Take(std::uint32_t mark) override;
};

class SemaphoreObject : public SyncObject {
public:
    using SyncObject::SyncObject;
    static void Init(SyncState& state, LONG initialCount, LONG maximumCount);

    // ERROR_SUCCESS, ERROR_INVALID_PARAMETER (count <= 0) or ERROR_TOO_MANY_POSTS (the
    // maximum would be passed; nothing is released then).
    DWORD Release(LONG count, LONG& previous);

    bool IsReady(std::uint32_t mark) override;
    bool Take(std::uint32_t mark) override;
};

class MutexObject : public SyncObject, public std::enable_shared_from_this<MutexObject> {
public:
    using SyncObject::SyncObject;

    // Makes the calling thread the owner of a state being set up (a creator's initial
    // ownership, taken atomically with the creation).
    static void InitOwnedByCaller(SyncState& state);
    // Records, after InitOwnedByCaller, that the calling thread holds this mutex.
    void AdoptInitialOwnership();
    // ERROR_SUCCESS, or ERROR_NOT_OWNER when the calling thread does not own it.
    DWORD Release();
    // The ending thread (tid) still owns the mutex: free it, marked abandoned.
    void AbandonBy(std::int32_t tid);

    bool IsReady(std::uint32_t mark) override;
    bool Take(std::uint32_t mark) override;
    DWORD MaxSleep() override;

private:
    bool OwnedByCaller();
    bool OwnerGone();
};

}  // namespace win32
