// Named objects: one process, and shared with a second (helper) process.
#include "platform/win32/NamedObject.h"
#include "platform/win32/Kernel.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace {

// Upper limit in milliseconds for waits that another thread or process should end long before.
constexpr DWORD kLong = 10000;

// The second call asks for an auto-reset event that starts signalled. As the name exists, both
// wishes are ignored and the call returns another handle to the first event. GetLastError is read
// right after each create, because that is the one way to tell new from existing.
TEST(NamedObject, CreateTwiceGivesTheSameObjectAndSaysSo)
{
    const std::string name = UniqueName("event");
    ScopedHandle first(CreateEvent(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    ScopedHandle second(CreateEvent(nullptr, FALSE, TRUE, name.c_str()));
    ASSERT_NE(second.get(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_TIMEOUT) << "the creator's initial state holds";
    ASSERT_TRUE(SetEvent(second.get()));
    EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0) << "manual reset, as created";
}

// Kinds share one set of names: while the semaphore lives, asking for an event or mutex of that
// name gives ERROR_INVALID_HANDLE, not ERROR_FILE_NOT_FOUND.
TEST(NamedObject, OpenFindsOnlyLiveObjectsOfItsKind)
{
    const std::string name = UniqueName("semaphore");
    SetLastError(0);
    EXPECT_EQ(OpenSemaphore(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE semaphore = CreateSemaphore(nullptr, 0, 2, name.c_str());
    ASSERT_NE(semaphore, nullptr);
    SetLastError(0);
    EXPECT_EQ(OpenEvent(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CreateMutex(nullptr, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    ScopedHandle opened(OpenSemaphore(SYNCHRONIZE, FALSE, name.c_str()));
    ASSERT_NE(opened.get(), nullptr);
    // The count starts at 0, so the wait on the opened handle can succeed only if both handles
    // reach the same semaphore.
    ASSERT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
    EXPECT_EQ(WaitForSingleObject(opened.get(), 0), WAIT_OBJECT_0);

    CloseHandle(semaphore);
    // release() gives up ownership before the close, so the destructor does not close the handle a
    // second time. Both handles must be closed before the name disappears.
    CloseHandle(opened.release());
    SetLastError(0);
    EXPECT_EQ(OpenSemaphore(SYNCHRONIZE, FALSE, name.c_str()), nullptr) << "gone with its last handle";
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The user id in the prefix keeps users apart. Characters such as dot, slash, backslash and space
// become % and two hex digits, so "../" turns into "%2E%2E%2F" and cannot lead to another folder.
// The percent sign is encoded too, which keeps a literal "%2F" distinct from an encoded slash.
TEST(NamedObject, NamesStayInsideTheUsersSharedMemoryFolder)
{
    const std::string uid = std::to_string(getuid());
    struct Case {
        std::string name;
        std::string shm;
    };
    const Case cases[] = {
        {"Plain-name_1", "/corvane." + uid + ".Plain-name_1"},
        {"../../etc/passwd", "/corvane." + uid + ".%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"},
        {"Global\\A B", "/corvane." + uid + ".Global%5CA%20B"},
        {"100%", "/corvane." + uid + ".100%25"},
        {"", ""},
        {std::string(300, 'x'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::SharedMemoryName(c.name), c.shm) << c.name;
    // The over-long name from the table must also fail through the public call, with an error and
    // no object.
    SetLastError(0);
    EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, std::string(300, 'x').c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(NamedObject, MutexCreatedOwnedIsOwnedOnlyWhenNew)
{
    const std::string name = UniqueName("mutex");
    ScopedHandle mutex(CreateMutex(nullptr, TRUE, name.c_str()));
    // This release matters for the check below. If the thread still owned the mutex, releasing it
    // through the second handle would succeed and prove nothing.
    ASSERT_TRUE(ReleaseMutex(mutex.get()));
    ScopedHandle again(CreateMutex(nullptr, TRUE, name.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(ReleaseMutex(again.get())) << "an existing mutex is not taken by CreateMutex";
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
}

// Creates and opens do not wait for one another inside the process; those of one name still
// end up with one object, made once.
TEST(NamedObject, ThreadsCreatingOneNameAtOnceShareOneObjectMadeOnce)
{
    constexpr int kThreads = 8;
    const std::string name = UniqueName("event");
    std::vector<HANDLE> handles(kThreads);
    std::vector<DWORD> errors(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Each thread spins until all 8 have arrived, so that the creates overlap as much as
            // possible. The index is captured by value because the loop variable changes while the
            // threads start.
            ++ready;
            while (ready < kThreads)
                std::this_thread::yield();
            handles[i] = CreateEvent(nullptr, TRUE, FALSE, name.c_str());
            // The last error belongs to the calling thread, so it must be read here and not after
            // the join. Each thread writes its own elements, which needs no lock.
            errors[i] = GetLastError();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // ScopedHandle can be neither copied nor moved. A deque builds its elements in place and does
    // not relocate them when it grows at the end, unlike a vector.
    std::deque<ScopedHandle> held;
    for (HANDLE handle : handles) {
        ASSERT_NE(handle, nullptr);
        held.emplace_back(handle);
    }
    // One thread makes the object and the other 7 find it. Setting the event through one handle
    // must then satisfy waits on all of them; manual reset keeps the first wait from using up the
    // signal.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), DWORD{ERROR_SUCCESS}), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), DWORD{ERROR_ALREADY_EXISTS}), kThreads - 1);
    ASSERT_TRUE(SetEvent(handles[0]));
    for (HANDLE handle : handles)
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_OBJECT_0);
}

TEST(FileMapping, AnonymousViewsShareTheMemory)
{
    ScopedHandle mapping(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 200000, nullptr));
    ASSERT_NE(mapping.get(), nullptr);
    // A length of 0 maps from the offset to the end, here all 200000 bytes. The second view starts
    // at 65536, the granularity of view offsets, so tail[0] and whole[65536] are the same byte.
    auto* whole = static_cast<char*>(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* tail = static_cast<char*>(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 65536, 1000));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(tail, nullptr);
    std::strcpy(whole + 65536, "shared");
    EXPECT_STREQ(tail, "shared");
    CloseHandle(mapping.release());
    whole[199999] = 1;  // the view keeps the mapping after its handle is closed
    EXPECT_TRUE(UnmapViewOfFile(whole));
    EXPECT_TRUE(UnmapViewOfFile(tail));
    SetLastError(0);
    // The address no longer starts a view after the first unmap, so a second one is an error.
    EXPECT_FALSE(UnmapViewOfFile(tail));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST(FileMapping, BadViewsAndMappingsAreRefused)
{
    ScopedHandle mapping(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
    struct Case {
        DWORD offset;
        SIZE_T bytes;
        DWORD error;
    };
    // The mapping has 4096 bytes. Offset 100 is not a multiple of 65536, a length of 4097 is one
    // byte too long, and offset 65536 is aligned but lies past the end.
    for (Case c : {Case{100, 0, ERROR_MAPPED_ALIGNMENT}, Case{0, 4097, ERROR_ACCESS_DENIED},
                   Case{65536, 0, ERROR_ACCESS_DENIED}}) {
        SetLastError(0);
        EXPECT_EQ(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, c.offset, c.bytes), nullptr) << c.offset;
        EXPECT_EQ(GetLastError(), c.error) << c.offset;
    }
    ScopedHandle readOnly(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 4096, nullptr));
    // A view cannot ask for more access than the mapping was created with.
    EXPECT_EQ(MapViewOfFile(readOnly.get(), FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // With no file behind the mapping there is nothing to take a size from, so 0 is refused.
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// ---- with a second process -----------------------------------------------------------------

TEST(SharedWithAProcess, NamedSemaphoreWakesAWaitTogetherWithALocalEvent)
{
    const std::string name = UniqueName("supervisor");
    ScopedHandle semaphore(CreateSemaphore(nullptr, 0, 1, name.c_str()));
    ScopedHandle stop(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    const HANDLE handles[] = {semaphore.get(), stop.get()};
    // Shows that neither object is signalled yet, so the success of the later wait must come from
    // the helper.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 20), WAIT_TIMEOUT);

    HelperProcess helper({"release-semaphore", name, "1"});
    ASSERT_TRUE(helper.Started());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, kLong), WAIT_OBJECT_0);
    EXPECT_LT(MsSince(start), kLong);
    EXPECT_EQ(helper.Wait(), 0);

    // The wait above took the one count, so the semaphore is back at 0 with a maximum of 1.
    // Releasing 2 must be refused, which the helper reports as exit code 2.
    HelperProcess tooMany({"release-semaphore", name, "2"});
    EXPECT_EQ(tooMany.Wait(), 2) << "the maximum holds across processes";
}

// Both processes map the same name. The helper is waited for before the view is read again, so its
// reply is complete by then.
TEST(SharedWithAProcess, NamedMappingCarriesDataBothWays)
{
    const std::string name = UniqueName("mapping");
    ScopedHandle mapping(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, name.c_str()));
    ASSERT_NE(mapping.get(), nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::strcpy(view, "hello");
    HelperProcess helper({"answer-mapping", name, "hello"});
    ASSERT_EQ(helper.Wait(), 0);
    EXPECT_STREQ(view, "reply:hello");
    UnmapViewOfFile(view);
}

TEST(SharedWithAProcess, LeftoverOfAKilledProcessDoesNotExist)
{
    const std::string name = UniqueName("leftover");
    HelperProcess holder({"hold-event", name});
    ASSERT_TRUE(holder.Started());
    HANDLE seen = nullptr;
    // The helper needs time to make its event, so this tries up to 1000 times, 10 ms apart, about
    // 10 seconds in all.
    for (int i = 0; i < 1000 && !seen; ++i) {
        seen = OpenEvent(SYNCHRONIZE, FALSE, name.c_str());
        if (!seen)
            Sleep(10);
    }
    ASSERT_NE(seen, nullptr) << "the helper made its event";
    EXPECT_EQ(WaitForSingleObject(seen, 0), WAIT_OBJECT_0);
    // Closed before the kill, so that no handle in this process keeps the object alive.
    CloseHandle(seen);
    // SIGKILL gives the helper no chance to clean up, and Kill() reaps it, so the name has no
    // living holder when it is opened next.
    holder.Kill();

    SetLastError(0);
    EXPECT_EQ(OpenEvent(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ScopedHandle fresh(CreateEvent(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_NE(fresh.get(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // The helper's event was signalled, so a timeout here shows that none of its state was taken
    // over.
    EXPECT_EQ(WaitForSingleObject(fresh.get(), 0), WAIT_TIMEOUT) << "a new object, not the dead one's";
}

TEST(SharedWithAProcess, MutexOfADeadProcessIsAbandonedToTheNextWaiter)
{
    const std::string name = UniqueName("mutex");
    const std::string readyName = UniqueName("ready");
    ScopedHandle mutex(CreateMutex(nullptr, FALSE, name.c_str()));
    ScopedHandle ready(CreateEvent(nullptr, TRUE, FALSE, readyName.c_str()));
    ScopedHandle other(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    HelperProcess helper({"abandon-mutex", name, readyName});
    // Without this wait the process could ask for the mutex before the helper has had it, and get
    // it as a free one, not an abandoned one.
    ASSERT_EQ(WaitForSingleObject(ready.get(), kLong), WAIT_OBJECT_0);
    const HANDLE handles[] = {other.get(), mutex.get()};
    // The other event is never set, so only the mutex at index 1 can end the wait.
    // WAIT_ABANDONED_0 + 1 names that index and still grants ownership.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, kLong), WAIT_ABANDONED_0 + 1);
    EXPECT_EQ(helper.Wait(), 0);
    EXPECT_TRUE(ReleaseMutex(mutex.get())) << "the waiter owns it now";
    // Once the new owner has released it, the mutex behaves normally again and the abandonment is
    // not reported a second time.
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

}  // namespace
