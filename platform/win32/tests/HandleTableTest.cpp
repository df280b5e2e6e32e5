/*
 * Pins down what callers may rely on in a handle value and when a handle stops working. The tests
 * go through the public calls, and for held handles straight to the table: InsertHeldHandle
 * records a holder, PeekHandle reports it, LookupHandle takes the handle over for this process.
 * The later tests cover DuplicateHandle and OpenProcess. Many checks set the last error to 0
 * first, so that a code left by an earlier call cannot satisfy them.
 */
#include "platform/win32/HandleTable.h"
#include "platform/win32/Kernel.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

// A value below 2^31 survives a trip through a 32-bit field whether that field is signed or not.
TEST(HandleTable, HandlesAreSmallNonZeroMultiplesOfFour)
{
    ScopedHandle a(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle b(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    for (HANDLE handle : {a.get(), b.get()}) {
        const auto value = reinterpret_cast<std::uintptr_t>(handle);
        EXPECT_NE(handle, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(value % 4, 0u);
        EXPECT_LT(value, std::uintptr_t{1} << 31) << "fits the 32-bit fields handles travel in";
    }
    EXPECT_NE(a.get(), b.get());
}

// The event was created signalled, so a wait that still reached it would return WAIT_OBJECT_0
// instead of WAIT_FAILED.
TEST(HandleTable, ClosedHandleIsRefusedEverywhere)
{
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(event));

    SetLastError(0);
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A handle value must not come back while its slot is reused, or old copies of it would act on a
// stranger's object.
TEST(HandleTable, StaleHandleDoesNotReachTheObjectThatReusedItsSlot)
{
    HANDLE stale = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(stale));
    // Enough new handles that the freed slot is in use again.
    std::vector<HANDLE> handles;
    for (int i = 0; i < 64; ++i)
        handles.push_back(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(std::set<HANDLE>(handles.begin(), handles.end()).count(stale), 0u);
    EXPECT_FALSE(SetEvent(stale));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // All were created unsignalled, so a time-out on each shows that the stale SetEvent reached
    // none of them.
    for (HANDLE handle : handles)
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_TIMEOUT);
    for (HANDLE handle : handles)
        CloseHandle(handle);
}

TEST(HandleTable, ForgedAndWrongKindHandlesAreRefused)
{
    ScopedHandle semaphore(CreateSemaphore(nullptr, 1, 1, nullptr));
    int local = 0;
    // A null handle, the address of a local, a value that is no multiple of four, and two that are
    // multiples of four below 2^31 but were never handed out.
    const HANDLE forged[] = {nullptr, reinterpret_cast<HANDLE>(&local), reinterpret_cast<HANDLE>(6),
                             reinterpret_cast<HANDLE>(std::uintptr_t{0x40000004}),
                             reinterpret_cast<HANDLE>(std::uintptr_t{0x3FFFFFFC})};
    for (HANDLE handle : forged) {
        SetLastError(0);
        EXPECT_FALSE(SetEvent(handle)) << handle;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << handle;
    }
    SetLastError(0);
    EXPECT_FALSE(SetEvent(semaphore.get()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The count of 1 can still be taken, so the refused SetEvent changed nothing.
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0) << "the semaphore itself is untouched";
}

// The wait resolves its handle once and then holds the object itself, so closing that handle
// neither ends nor breaks it. The copy is there to signal the same event afterwards.
TEST(HandleTable, ClosingTheHandleAThreadWaitsOnIsSafe)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE copy = nullptr;
    ASSERT_TRUE(
        DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    ScopedHandle waiting(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    // Written by the waiter and read only after the join, so it needs no lock.
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] {
        SetEvent(waiting.get());
        result = WaitForSingleObject(event, INFINITE);
    });
    ASSERT_EQ(WaitForSingleObject(waiting.get(), 10000), WAIT_OBJECT_0);
    // If the close came before the wait had resolved the handle, the wait would return WAIT_FAILED
    // and the test would fail without cause.
    Sleep(300);  // a few instructions from there to the start of its wait
    ASSERT_TRUE(CloseHandle(event));
    ASSERT_TRUE(SetEvent(copy));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    CloseHandle(copy);
}

// What happens to the handle between its insertion and the attempt to release it.
enum class Use { None, Peek, Lookup };

// One row of the table below; released is the expected outcome when releasedBy asks for the handle
// back.
struct HeldCase {
    const char* name;
    win32::HandleHolder holder;  // inserted for
    Use use;
    win32::HandleHolder releasedBy;
    bool released;
};

// Any holder will do as long as it and the next number, used in a row below, both differ from
// kThisProcess.
constexpr win32::HandleHolder kPeer = 7;

// Peeking leaves a handle releasable and a lookup ends that. The last row shows that a handle
// belonging to this process is not released even when this process is named as the holder.
constexpr HeldCase kHeldCases[] = {
    {"Untaken", kPeer, Use::None, kPeer, true},
    {"OnlyPeekedAt", kPeer, Use::Peek, kPeer, true},
    {"TakenByALookup", kPeer, Use::Lookup, kPeer, false},
    {"AnotherHolders", kPeer, Use::None, kPeer + 1, false},
    {"OwnHandle", win32::kThisProcess, Use::None, win32::kThisProcess, false},
};

TEST(HandleTable, HeldHandleIsReleasedOnlyForItsHolderAndUntilTaken)
{
    using Remove = bool (*)(HANDLE, win32::HandleHolder);
    // The two ways to release, by single handle and by holder, brought to one signature so that
    // each row runs against both. The second ignores the handle and reports whether anything was
    // released.
    const Remove removals[] = {
        [](HANDLE handle, win32::HandleHolder holder) { return win32::RemoveHeldHandle(handle, holder) != nullptr; },
        [](HANDLE, win32::HandleHolder holder) { return !win32::RemoveHeldHandles(holder).empty(); },
    };
    for (const HeldCase& c : kHeldCases) {
        for (const Remove remove : removals) {
            SCOPED_TRACE(c.name);
            HANDLE handle = win32::InsertHeldHandle(std::make_shared<win32::KernelObject>(), c.holder);
            // Starts as a value no row uses, so the check further down passes only if PeekHandle
            // wrote the holder.
            win32::HandleHolder seen = ~win32::HandleHolder{0};
            if (c.use == Use::Peek) {
                EXPECT_NE(win32::PeekHandle(handle, seen), nullptr);
            }
            if (c.use == Use::Lookup) {
                EXPECT_NE(win32::LookupHandle(handle), nullptr);
            }
            EXPECT_EQ(remove(handle, c.releasedBy), c.released);
            EXPECT_EQ(win32::PeekHandle(handle, seen) == nullptr, c.released);
            if (!c.released) {
                // A lookup moves the handle to this process, which is why its former holder can no
                // longer release it.
                EXPECT_EQ(seen, c.use == Use::Lookup ? win32::kThisProcess : c.holder);
            }
            // Cleans up the rows that were not released. For the others the handle is already gone
            // and the ignored call just fails.
            CloseHandle(handle);
        }
    }
}

// Names this process once by a real handle and once by the pseudo-handle; both must count as the
// same process. Releasing 2 through the copy reports a previous count of 0, the count the source
// was created with.
TEST(DuplicateHandle, SameProcessCopySharesTheObject)
{
    HANDLE semaphore = CreateSemaphore(nullptr, 0, 5, nullptr);
    HANDLE self = OpenProcess(PROCESS_DUP_HANDLE, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(self, semaphore, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    EXPECT_NE(copy, semaphore);
    EXPECT_FALSE(CloseHandle(semaphore)) << "DUPLICATE_CLOSE_SOURCE closed the source";
    LONG previous = -1;
    ASSERT_TRUE(ReleaseSemaphore(copy, 2, &previous));
    EXPECT_EQ(previous, 0);
    CloseHandle(copy);
    CloseHandle(self);
}

// A pseudo-handle means whichever thread uses it, so code that passes its thread to another one
// needs this real handle.
TEST(DuplicateHandle, PseudoHandlesBecomeRealOnes)
{
    HANDLE thread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetThreadId(thread), GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT) << "this thread still runs";
    CloseHandle(thread);
}

// Runs with no cross-process duplicator installed. The closing wait tells an open, unsignalled
// event (WAIT_TIMEOUT) from a closed handle (WAIT_FAILED).
TEST(DuplicateHandle, IntoAnotherProcessIsNotSupportedYet)
{
    ScopedHandle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    ScopedHandle parent(OpenProcess(PROCESS_DUP_HANDLE, FALSE, static_cast<DWORD>(getppid())));
    ASSERT_NE(parent.get(), nullptr);
    HANDLE copy = nullptr;
    SetLastError(0);
    EXPECT_FALSE(
        DuplicateHandle(GetCurrentProcess(), event.get(), parent.get(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "the source stays open";
}

TEST(OpenProcess, MissingProcessIsAnInvalidParameter)
{
    // 0x7FFFFFF0 is far above the highest process id Linux hands out, so no running process can
    // have it.
    for (DWORD pid : {DWORD{0}, DWORD{0x7FFFFFF0}}) {
        SetLastError(0);
        EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid), nullptr) << pid;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << pid;
    }
}

}  // namespace
