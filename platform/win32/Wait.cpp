/*
 * Blocks a thread until one or all of a set of Waitable objects can be taken. The public calls
 * turn handles into objects kept alive by shared pointers, then WaitForWaitables loops: it reads
 * the change words, lets a WaitAttempt lock the objects and take them if they are ready, and
 * otherwise sleeps on the values it read. NotifyChange moves a word and wakes its sleepers. A wake
 * proves nothing by itself, so each pass tests the objects again under their locks. State must
 * change before its word is bumped, or a waiter could pair the new word with the old state and
 * sleep on.
 */
#include "platform/win32/Wait.h"

#include "platform/win32/HandleTable.h"
#include "platform/win32/Kernel.h"
#include "platform/win32/Thread.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace win32 {
namespace {

using Clock = std::chrono::steady_clock;

// The kernel's struct futex_waitv; spelled out because older headers lack it.
struct FutexWaitv {
    // The kernel reads these fields by position, so their order and widths must stay as they are.
    std::uint64_t val;
    std::uint64_t uaddr;
    std::uint32_t flags;
    std::uint32_t reserved;
};
constexpr std::uint32_t kFutex2SizeU32 = 0x02;
constexpr std::uint32_t kFutex2Private = 128;
constexpr std::size_t kFutexWaitvMax = 128;
constexpr long kSysFutexWaitv = 449;
// Without futex_waitv (or beyond its limit) a wait on several words sleeps on the first and
// looks at the others this often.
constexpr DWORD kPollSliceMs = 10;

// The absolute time futex_waitv expects. From x.7 s, 1500 ms adds 1 s and 500000000 ns; the
// 1200000000 ns that result carry over to x+2 s and 200000000 ns. One carry is enough, as both
// parts are below a second.
timespec MonotonicIn(DWORD milliseconds)
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    at.tv_sec += milliseconds / 1000;
    at.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (at.tv_nsec >= 1000000000L) {
        at.tv_sec += 1;
        at.tv_nsec -= 1000000000L;
    }
    return at;
}

// FUTEX_WAIT takes a relative time, unlike futex_waitv. The result is ignored: a moved word, a
// wake, a signal and a time-out all send the caller back to test the objects.
void SleepOnOneWord(const std::atomic<std::uint32_t>& word, std::uint32_t seen, bool shared, DWORD milliseconds)
{
    timespec relative{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    const int op = shared ? FUTEX_WAIT : FUTEX_WAIT_PRIVATE;
    syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word), op, seen,
            milliseconds == INFINITE ? nullptr : &relative, nullptr, 0);
}

// Sleeps until one of the words differs from what was seen, a wake, or the time is up.
void SleepOnWords(std::span<Waitable* const> objects, const std::vector<std::uint32_t>& seen, DWORD milliseconds)
{
    std::vector<FutexWaitv> waiters;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto address = reinterpret_cast<std::uint64_t>(&objects[i]->ChangeWord());
        // A wait-any may name one object twice. The first entry stays, with the value read
        // earliest, so a change between the two reads still ends the sleep at once. If one word is
        // left, the plain futex below serves.
        const bool duplicate = std::any_of(waiters.begin(), waiters.end(),
                                           [&](const FutexWaitv& w) { return w.uaddr == address; });
        if (duplicate)
            continue;
        const std::uint32_t flags = kFutex2SizeU32 | (objects[i]->ChangeWordShared() ? 0 : kFutex2Private);
        waiters.push_back({seen[i], address, flags, 0});
    }
    if (waiters.size() > 1 && waiters.size() <= kFutexWaitvMax) {
        timespec at = MonotonicIn(milliseconds);
        const long rc = syscall(kSysFutexWaitv, waiters.data(), static_cast<unsigned>(waiters.size()), 0,
                                milliseconds == INFINITE ? nullptr : &at, CLOCK_MONOTONIC);
        // Only a kernel without the call falls through to polling. Other errors, such as a word
        // that already moved or the time running out, are reasons to look again.
        if (rc >= 0 || errno != ENOSYS)
            return;
    }
    // With several words, a change to any but the first is noticed only when the slice ends, so
    // the slice caps the delay at about 10 ms. A single word can sleep its full time.
    const DWORD slice = waiters.size() > 1 ? std::min(milliseconds, kPollSliceMs) : milliseconds;
    SleepOnOneWord(objects[0]->ChangeWord(), seen[0], objects[0]->ChangeWordShared(), slice);
}

// Two handles of one process may reach the same named state through different objects; the
// state's word (local) or name (shared) tells what is the same object.
bool LockOrderLess(Waitable* a, Waitable* b)
{
    const std::string_view nameA = a->SharedName();
    const std::string_view nameB = b->SharedName();
    // Local objects sort before shared ones, so a mixed wait-all has one fixed order too.
    if (nameA.empty() != nameB.empty())
        return nameA.empty();
    if (nameA.empty())
        return std::less<const void*>()(&a->ChangeWord(), &b->ChangeWord());
    return nameA < nameB;
}

// Neither sorts before the other: the same word for local objects, the same name for shared ones.
bool SameObject(Waitable* a, Waitable* b)
{
    return !LockOrderLess(a, b) && !LockOrderLess(b, a);
}

// One wait's view of its objects. It lives through all passes of the loop, so the marks keep
// counting from the start of the wait. The objects' span must outlive it.
class WaitAttempt {
public:
    WaitAttempt(std::span<Waitable* const> objects, bool all) : m_objects(objects), m_all(all)
    {
        m_marks.reserve(objects.size());
        for (Waitable* object : objects) {
            object->Lock();
            // Taken once here rather than on each pass; a fresh mark after a sleep would hide a
            // pulse that came during it.
            m_marks.push_back(object->Mark());
            object->Unlock();
        }
        m_order.assign(objects.begin(), objects.end());
        std::sort(m_order.begin(), m_order.end(), LockOrderLess);
    }

    bool HasDuplicates() const
    {
        // The sort put equal objects side by side, so comparing neighbours finds them all.
        return std::adjacent_find(m_order.begin(), m_order.end(), SameObject) != m_order.end();
    }

    // A wait result when the objects could be taken; otherwise nothing, and the longest
    // the caller may sleep in MaxSleep().
    std::optional<DWORD> Try() { return m_all ? TryAll() : TryAny(); }
    DWORD MaxSleep() const { return m_maxSleep; }

private:
    // Holds one lock at a time, so it needs no lock order. The first ready object in the caller's
    // order wins, and those after it are left untouched.
    std::optional<DWORD> TryAny()
    {
        m_maxSleep = INFINITE;
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            Waitable* object = m_objects[i];
            object->Lock();
            if (object->IsReady(m_marks[i])) {
                const bool abandoned = object->Take(m_marks[i]);
                object->Unlock();
                return static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
            }
            m_maxSleep = std::min(m_maxSleep, object->MaxSleep());
            object->Unlock();
        }
        return std::nullopt;
    }

    // Holds every lock from the first test to the last take, so no other thread can take one
    // object in between. Nothing is taken unless all are ready.
    std::optional<DWORD> TryAll()
    {
        m_maxSleep = INFINITE;
        // Two waits over the same objects in a different order would deadlock if each locked in
        // its caller's order.
        for (Waitable* object : m_order)
            object->Lock();
        bool ready = true;
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            if (!m_objects[i]->IsReady(m_marks[i])) {
                ready = false;
                m_maxSleep = std::min(m_maxSleep, m_objects[i]->MaxSleep());
            }
        }
        std::optional<DWORD> result;
        if (ready) {
            result = WAIT_OBJECT_0;
            // Runs downwards so that the lowest abandoned index is written last: with 1 and 3
            // abandoned, the result is WAIT_ABANDONED_0 + 1.
            for (std::size_t i = m_objects.size(); i-- > 0;) {
                if (m_objects[i]->Take(m_marks[i]))
                    result = static_cast<DWORD>(WAIT_ABANDONED_0 + i);
            }
        }
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
            (*it)->Unlock();
        return result;
    }

    std::span<Waitable* const> m_objects;
    bool m_all;
    std::vector<std::uint32_t> m_marks;
    std::vector<Waitable*> m_order;
    DWORD m_maxSleep = INFINITE;
};

DWORD RemainingMs(Clock::time_point deadline)
{
    // Rounds up, so 0.2 ms left counts as 1 and the wait does not report a time-out early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(left);
}

}  // namespace

void NotifyChange(std::atomic<std::uint32_t>& word, bool shared)
{
    // The bump comes before the wake: a waiter about to sleep finds its value outdated, and one
    // already asleep is woken. The shared flag must match the object's ChangeWordShared, since
    // private and shared futexes do not wake each other.
    word.fetch_add(1, std::memory_order_acq_rel);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), shared ? FUTEX_WAKE : FUTEX_WAKE_PRIVATE, INT_MAX,
            nullptr, nullptr, 0);
}

DWORD WaitForWaitables(std::span<Waitable* const> objects, bool all, DWORD milliseconds)
{
    if (objects.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    WaitAttempt attempt(objects, all);
    if (all && attempt.HasDuplicates()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Not consulted for INFINITE.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<std::uint32_t> seen(objects.size());
    for (;;) {
        // Read the words before looking at the state: a change after the look then shows as
        // a word that moved, and the sleep returns at once.
        for (std::size_t i = 0; i < objects.size(); ++i)
            seen[i] = objects[i]->ChangeWord().load(std::memory_order_acquire);
        if (std::optional<DWORD> result = attempt.Try())
            return *result;
        DWORD sleep = attempt.MaxSleep();
        if (milliseconds != INFINITE) {
            // Checked only after a failed try, so a wait of 0 ms still takes a ready object, and a
            // change in the last moment of a sleep still counts.
            const DWORD left = RemainingMs(deadline);
            if (left == 0)
                return WAIT_TIMEOUT;
            sleep = std::min(sleep, left);
        }
        SleepOnWords(objects, seen, sleep);
    }
}

namespace {

// The waitable behind a handle, kept alive in holders; null with ERROR_INVALID_HANDLE.
Waitable* ResolveWaitable(HANDLE handle, std::vector<std::shared_ptr<KernelObject>>& holders)
{
    // GetCurrentThread() gives a pseudo-handle, so it is resolved without the table.
    std::shared_ptr<KernelObject> object = handle == GetCurrentThread()
                                               ? std::shared_ptr<KernelObject>(CurrentThread().Self())
                                               : LookupHandle(handle);
    // A failed lookup gives a null pointer and the cast keeps it null, so unknown handles and
    // objects that cannot be waited on end in the same error.
    auto* waitable = dynamic_cast<Waitable*>(object.get());
    if (!waitable) {
        SetInvalidHandleError();
        return nullptr;
    }
    holders.push_back(std::move(object));
    return waitable;
}

}  // namespace

// Appends to both vectors and stops at the first bad handle, leaving the earlier ones in place. A
// count of 0 succeeds here and is refused by WaitForWaitables.
bool ResolveWaitables(DWORD count, const HANDLE* handles, std::vector<std::shared_ptr<KernelObject>>& holders,
                      std::vector<Waitable*>& waitables)
{
    if (count > 0 && !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    for (DWORD i = 0; i < count; ++i) {
        Waitable* waitable = ResolveWaitable(handles[i], holders);
        if (!waitable)
            return false;
        waitables.push_back(waitable);
    }
    return true;
}

}  // namespace win32

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    // Owns the objects until the wait returns, so another thread may close a handle meanwhile.
    std::vector<std::shared_ptr<win32::KernelObject>> holders;
    std::vector<win32::Waitable*> waitables;
    if (!win32::ResolveWaitables(count, handles, holders, waitables))
        return WAIT_FAILED;
    return win32::WaitForWaitables(waitables, waitAll != FALSE, milliseconds);
}
