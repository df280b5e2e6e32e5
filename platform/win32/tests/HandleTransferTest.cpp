/*
 * Exports handles as descriptors and imports them again within one process, to show that both ends
 * reach the same mapping or event and that other kinds are refused. The second half installs a
 * duplicator that fails on purpose and records its arguments in g_seen, which shows when
 * DuplicateHandle calls the hook and what it does with the source afterwards.
 */
#include "KernelTestSupport.h"

#include "platform/win32/HandleTransfer.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>

namespace {

// What ExportHandle gives, taken in again as if by another process (a copy of the descriptor).
HANDLE RoundTrip(HANDLE handle)
{
    // A refused export becomes a null handle, which the callers' ASSERT_NE catches.
    win32::ExportedHandle exported;
    if (!win32::ExportHandle(handle, exported))
        return nullptr;
    return win32::ImportHandle(exported.kind, exported.writable, dup(exported.descriptor), win32::kThisProcess);
}

// A view length of 0 maps the whole object. Asking for 101 bytes of a 100-byte mapping must fail
// although they would fit in the same page, so the exact size has to travel with the descriptor.
TEST(HandleTransfer, MappingTakenInSharesTheMemory)
{
    ScopedHandle mapping(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr));
    ScopedHandle copy(RoundTrip(mapping.get()));
    ASSERT_NE(copy.get(), nullptr);
    char* original = static_cast<char*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, 0));
    char* other = static_cast<char*>(MapViewOfFile(copy.get(), FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(other, nullptr);
    std::strcpy(original, "shared");
    EXPECT_STREQ(other, "shared");
    EXPECT_EQ(MapViewOfFile(copy.get(), FILE_MAP_READ, 0, 0, 101), nullptr) << "the size is the memfd's";
    UnmapViewOfFile(original);
    UnmapViewOfFile(other);
}

// One SetEvent through the copy allows one wait in total: the wait on the original uses it up and
// the wait on the copy times out. The wait-all is refused although the two handles differ, because
// the duplicate check compares the objects' state and not the handles.
TEST(HandleTransfer, EventTakenInIsTheSameEvent)
{
    ScopedHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    ScopedHandle copy(RoundTrip(event.get()));
    ASSERT_NE(copy.get(), nullptr);
    ASSERT_TRUE(SetEvent(copy.get()));
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(copy.get(), 0), WAIT_TIMEOUT) << "one auto-reset state";
    const HANDLE both[] = {event.get(), copy.get()};
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_FAILED) << "one object twice in a wait-all";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The event is refused for its name and the semaphore for its kind.
TEST(HandleTransfer, OnlyUnnamedMappingsAndEventsGo)
{
    ScopedHandle named(CreateEvent(nullptr, FALSE, FALSE, UniqueName("transfer").c_str()));
    ScopedHandle semaphore(CreateSemaphore(nullptr, 0, 1, nullptr));
    for (HANDLE handle : {named.get(), semaphore.get()}) {
        win32::ExportedHandle exported;
        SetLastError(0);
        EXPECT_FALSE(win32::ExportHandle(handle, exported));
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    }
}

TEST(HandleTransfer, DescriptorOfAnotherKindIsRefused)
{
    // An empty file holds no event state, so the import has to look at the descriptor and not
    // trust the kind it is told.
    const int empty = memfd_create("empty", MFD_CLOEXEC);
    SetLastError(0);
    EXPECT_EQ(win32::ImportHandle(win32::TransferKind::Event, false, empty, win32::kThisProcess), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

// ---- DuplicateHandle's hook ------------------------------------------------------------------

struct Seen {
    // Stays 0 until the hook runs; no real caller has process id 0.
    std::int32_t sourcePid = 0;
    std::int32_t targetPid = 0;
    DWORD options = 0;
    bool sourceOpen = false;
};
// Global because the hook is a plain function pointer and cannot carry state of its own.
Seen g_seen;

BOOL FailingDuplicator(std::int32_t sourcePid, HANDLE source, std::int32_t targetPid, LPHANDLE, DWORD options)
{
    // A wait of 0 ms probes the source: any result but WAIT_FAILED means the handle is still open.
    // The error is set after it, so the probe cannot overwrite the code the test expects.
    g_seen = {sourcePid, targetPid, options, WaitForSingleObject(source, 0) != WAIT_FAILED};
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
}

// Removes the hook after each test, as it is process-wide and would change the result of tests
// that expect ERROR_NOT_SUPPORTED.
class DuplicatorInstalled : public ::testing::Test {
protected:
    void SetUp() override { win32::SetCrossProcessDuplicator(&FailingDuplicator); }
    void TearDown() override { win32::SetCrossProcessDuplicator(nullptr); }
};

// The hook's own error must reach the caller unchanged, even though DuplicateHandle still closes
// the source after the hook returns.
TEST_F(DuplicatorInstalled, IsAskedForAnotherProcessAndItsFailureStands)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ScopedHandle parent(OpenProcess(PROCESS_DUP_HANDLE, FALSE, static_cast<DWORD>(getppid())));
    HANDLE copy = nullptr;
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), event, parent.get(), &copy, 0, FALSE, DUPLICATE_CLOSE_SOURCE));
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
    EXPECT_EQ(g_seen.sourcePid, getpid());
    EXPECT_EQ(g_seen.targetPid, getppid());
    EXPECT_TRUE(g_seen.sourceOpen) << "closed only after the copy was tried";
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED) << "the source goes even when the copy failed";
}

TEST_F(DuplicatorInstalled, IsNotAskedBetweenTwoOtherProcesses)
{
    // Clears what an earlier test recorded; otherwise a process id left there would look like a
    // call.
    g_seen = {};
    ScopedHandle parent(OpenProcess(PROCESS_DUP_HANDLE, FALSE, static_cast<DWORD>(getppid())));
    HANDLE copy = nullptr;
    EXPECT_FALSE(DuplicateHandle(parent.get(), parent.get(), parent.get(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(g_seen.sourcePid, 0);
}

}  // namespace
