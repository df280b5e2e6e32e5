#include "TransportTestSupport.h"

#include "platform/ole/HandleCarrier.h"
#include "platform/win32/Kernel.h"

#include <cstring>
#include <thread>

using namespace transport_test;

namespace {

class HandlesAcrossProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(helper.NextLine(), "ready");
        helperProcess = OpenProcess(PROCESS_DUP_HANDLE, FALSE, static_cast<DWORD>(helper.pid()));
        ASSERT_NE(helperProcess, nullptr);
    }
    void TearDown() override { CloseHandle(helperProcess); }

    HRESULT Call(const Bytes& payload, ole::Reply& reply)
    {
        return endpoint.Request(helper.id(), ole::MessageKind::Call, payload, {}, reply);
    }

    // The helper's handle for one of ours.
    HANDLE IntoHelper(HANDLE ours)
    {
        HANDLE theirs = nullptr;
        EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), ours, helperProcess, &theirs, 0, FALSE, DUPLICATE_SAME_ACCESS))
            << GetLastError();
        return theirs;
    }

    // Our handle for one of the helper's, made by the helper on request op.
    HANDLE FromHelper(char op)
    {
        ole::Reply reply;
        EXPECT_EQ(Call(Bytes{static_cast<std::uint8_t>(op)}, reply), S_OK);
        theirs = HandleIn(reply);
        HANDLE ours = nullptr;
        EXPECT_TRUE(DuplicateHandle(helperProcess, theirs, GetCurrentProcess(), &ours, 0, FALSE, DUPLICATE_SAME_ACCESS))
            << GetLastError();
        return ours;
    }

    PrivateRoot root;
    RecordingHandler handler;
    ole::Endpoint endpoint{handler};
    ole::CrossProcessHandles handles{endpoint};
    HelperProcess helper;
    HANDLE helperProcess = nullptr;
    HANDLE theirs = nullptr;
};

TEST_F(HandlesAcrossProcesses, MappingIntoAnotherProcessSharesItsMemory)
{
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::strcpy(view, "from test");
    HANDLE duplicate = IntoHelper(mapping);
    ASSERT_NE(duplicate, nullptr);
    ole::Reply reply;
    ASSERT_EQ(Call(WithHandle('r', duplicate), reply), S_OK);
    EXPECT_EQ(AsText(reply.payload), "from test");
    EXPECT_STREQ(view, "written by helper");
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST_F(HandlesAcrossProcesses, MappingOutOfAnotherProcessSharesItsMemory)
{
    HANDLE mapping = FromHelper('m');
    ASSERT_NE(mapping, nullptr);
    char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view, "from helper");
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST_F(HandlesAcrossProcesses, EventSetThereIsSeenHere)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE duplicate = IntoHelper(event);
    ASSERT_NE(duplicate, nullptr);
    ole::Reply reply;
    ASSERT_EQ(Call(WithHandle('s', duplicate), reply), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "auto-reset across processes too";
    CloseHandle(event);
}

TEST_F(HandlesAcrossProcesses, EventSetHereWakesAWaiterThere)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE duplicate = IntoHelper(event);
    ASSERT_NE(duplicate, nullptr);
    std::thread setter([&] {
        if (helper.NextLine() == "waiting")
            SetEvent(event);
    });
    ole::Reply reply;
    EXPECT_EQ(Call(WithHandle('w', duplicate), reply), S_OK);
    setter.join();
    CloseHandle(event);
}

TEST_F(HandlesAcrossProcesses, EventOutOfAnotherProcessIsTheSameEvent)
{
    HANDLE event = FromHelper('v');
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ole::Reply reply;
    ASSERT_EQ(Call(WithHandle('s', theirs), reply), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST_F(HandlesAcrossProcesses, ObjectsThatCannotTravelAreRefused)
{
    HANDLE semaphore = CreateSemaphore(nullptr, 0, 1, nullptr);
    HANDLE duplicate = nullptr;
    SetLastError(0);
    EXPECT_FALSE(
        DuplicateHandle(GetCurrentProcess(), semaphore, helperProcess, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    CloseHandle(semaphore);
}

TEST_F(HandlesAcrossProcesses, OtherThreadsAreRefused)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    BOOL done = TRUE;
    DWORD error = 0;
    std::thread other([&] {
        HANDLE duplicate = nullptr;
        done = DuplicateHandle(GetCurrentProcess(), event, helperProcess, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS);
        error = GetLastError();
    });
    other.join();
    EXPECT_FALSE(done);
    EXPECT_EQ(error, ERROR_INVALID_THREAD_ID);
    CloseHandle(event);
}

TEST_F(HandlesAcrossProcesses, CloseSourceClosesTheOtherProcesssHandle)
{
    HANDLE event = FromHelper('v');
    ASSERT_NE(event, nullptr);
    HANDLE again = nullptr;
    ASSERT_TRUE(DuplicateHandle(helperProcess, theirs, GetCurrentProcess(), &again, 0, FALSE, DUPLICATE_CLOSE_SOURCE));
    CloseHandle(again);
    ole::Reply reply;
    EXPECT_EQ(Call(WithHandle('s', theirs), reply), E_HANDLE) << "the helper's handle is closed";
    EXPECT_FALSE(DuplicateHandle(helperProcess, theirs, GetCurrentProcess(), &again, 0, FALSE, DUPLICATE_SAME_ACCESS));
    CloseHandle(event);
}

}  // namespace
