// The wait engine behind WaitForSingleObject, WaitForMultipleObjects and
// MsgWaitForMultipleObjects. Every waitable thing (events, semaphores, mutexes, threads,
// named objects in shared memory, a thread's message queue) exposes its state under its own
// lock and a futex word that is bumped on every change that could satisfy a waiter; a
// waiter sleeps on all the words at once (futex_waitv), so local and shared objects mix.
#pragma once

#include "platform/win32/Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace win32 {

class Waitable {
public:
    virtual ~Waitable() = default;

    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    // Bumped and woken by NotifyChange on every change that may satisfy a waiter.
    virtual std::atomic<std::uint32_t>& ChangeWord() = 0;
    // True when the word lives in memory shared between processes.
    virtual bool ChangeWordShared() const { return false; }
    // Wait-all locks its objects in one order: local ones by address, then shared ones by
    // this name, which every process sees alike. Empty for local objects.
    virtual std::string_view SharedName() const { return {}; }

    // The rest is called with Lock() held.
    // Taken once when a wait starts; IsReady and Take receive it back (an event counts the
    // pulses that happened since).
    virtual std::uint32_t Mark() { return 0; }
    virtual bool IsReady(std::uint32_t mark) = 0;
    // Acquires the object after IsReady said yes; true when that took an abandoned mutex.
    virtual bool Take(std::uint32_t mark) = 0;
    // The longest the waiter may sleep before the state can change without a wake
    // (a timer falling due, the owner of a mutex dying in another process); INFINITE if none.
    virtual DWORD MaxSleep() { return 0xFFFFFFFF; }
};

// Waits until one (all == false) or all of the objects can be taken and takes them.
// Returns WAIT_OBJECT_0 + i (the lowest ready index for "any", 0 for "all"), WAIT_ABANDONED_0
// + i when that took an abandoned mutex, WAIT_TIMEOUT, or WAIT_FAILED with
// ERROR_INVALID_PARAMETER (an object twice in a wait-all). The caller keeps the objects alive.
DWORD WaitForWaitables(std::span<Waitable* const> objects, bool all, DWORD milliseconds);

class KernelObject;

// Resolves handles (GetCurrentThread() included) to their waitables, keeping the objects alive
// in holders. False with ERROR_INVALID_HANDLE when a handle is not open or not waitable.
bool ResolveWaitables(DWORD count, const HANDLE* handles, std::vector<std::shared_ptr<KernelObject>>& holders,
                      std::vector<Waitable*>& waitables);

// Bumps the word and wakes every thread sleeping on it, in this process or (shared) any.
void NotifyChange(std::atomic<std::uint32_t>& word, bool shared);

}  // namespace win32
