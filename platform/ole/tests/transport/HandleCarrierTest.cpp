/*
 * Checks that kernel handles work across a process boundary, by running each scenario against a
 * live helper process. Objects cross through DuplicateHandle in either direction. One-letter
 * requests over the endpoint then make the helper use its handle, and the effect is checked on
 * this side. The later tests cover ownership: a handle that was handed over but not yet used can
 * still be closed from outside, while one its new owner has used stays with that owner, even after
 * the peer is gone.
 */
#include "TransportTestSupport.h"

#include "platform/ole/HandleCarrier.h"
#include "platform/win32/Kernel.h"

#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

using namespace transport_test;

namespace {

class HandlesAcrossProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The helper prints this line once it is up; waiting for it keeps the first request from
        // racing its start.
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
        // This local hides the member of the same name, so a test that needs the helper's value
        // later must keep the returned one.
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
        // Kept in the member because the value means something only inside the helper: a test
        // sends it back to name the helper's own handle, next to ours for the same object.
        theirs = HandleIn(reply);
        HANDLE ours = nullptr;
        EXPECT_TRUE(DuplicateHandle(helperProcess, theirs, GetCurrentProcess(), &ours, 0, FALSE, DUPLICATE_SAME_ACCESS))
            << GetLastError();
        return ours;
    }

    // Declaration order matters. The root sets CORVANE_ROOT before the endpoint is made and before
    // the helper is spawned with a copy of this environment. Destruction runs backwards, so the
    // helper is killed first and the directory is removed last.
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
    // Written before the hand-over, so the helper's reply proves it reads our memory; the text
    // found in the view afterwards proves that its writes come back.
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
    // Auto-reset and initially unset: the first wait below consumes the one signal, so the second
    // must time out.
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
    // Call keeps this thread busy until the helper has answered, and the helper answers only after
    // its wait, so the event has to be set from a second thread. NextLine gives up after its time
    // limit, which lets the join return even when the line never comes.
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
    // Unset at first, so the signal seen further down can only come from the request in between.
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
    // Cleared so that the code checked below is known to come from the refused call.
    SetLastError(0);
    EXPECT_FALSE(
        DuplicateHandle(GetCurrentProcess(), semaphore, helperProcess, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    CloseHandle(semaphore);
}

TEST_F(HandlesAcrossProcesses, OtherThreadsAreRefused)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Starts as TRUE, the failing value, so the test passes only if the call on the other thread
    // really returned FALSE.
    BOOL done = TRUE;
    DWORD error = 0;
    std::thread other([&] {
        HANDLE duplicate = nullptr;
        done = DuplicateHandle(GetCurrentProcess(), event, helperProcess, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS);
        // The last error is kept per thread, so it must be read here and carried out in a
        // variable.
        error = GetLastError();
    });
    other.join();
    EXPECT_FALSE(done);
    EXPECT_EQ(error, ERROR_INVALID_THREAD_ID);
    CloseHandle(event);
}

// The helper's own handle, and ours handed over to it, before and after it took that.
struct CloseSourceCase {
    const char* name;
    char source;  // 'v': made by the helper; 'o': handed over by us; 't': that, then taken
    // Whether a fetch with DUPLICATE_CLOSE_SOURCE succeeds and ends the helper's handle; otherwise
    // it is refused and the handle lives on.
    bool closes;
};

constexpr CloseSourceCase kCloseSourceCases[] = {
    {"HandleTheHelperMadeItself", 'v', false},
    {"HandleWeHandedOver", 'o', true},
    {"HandleWeHandedOverThatTheHelperTook", 't', false},
};

TEST_F(HandlesAcrossProcesses, CloseSourceReachesOnlyHandlesThePeerHandedOverAndTheOwnerDidNotTake)
{
    for (const CloseSourceCase& c : kCloseSourceCases) {
        SCOPED_TRACE(c.name);
        HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        ole::Reply reply;
        if (c.source == 'v') {
            ASSERT_EQ(Call(Bytes{'v'}, reply), S_OK);
            theirs = HandleIn(reply);
        } else {
            theirs = IntoHelper(event);
        }
        // Using the handle is what takes it: once the helper has set the event through it, the
        // handle counts as the helper's own and can no longer be closed from here.
        if (c.source == 't') {
            ASSERT_EQ(Call(WithHandle('s', theirs), reply), S_OK);
        }
        HANDLE again = nullptr;
        SetLastError(0);
        EXPECT_EQ(DuplicateHandle(helperProcess, theirs, GetCurrentProcess(), &again, 0, FALSE, DUPLICATE_CLOSE_SOURCE),
                  c.closes ? TRUE : FALSE);
        if (!c.closes) {
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
        EXPECT_EQ(again != nullptr, c.closes) << "a refused fetch copies nothing either";
        // Asks the helper to use the handle once more, which shows its state there: E_HANDLE when
        // the fetch closed it, S_OK when the refusal left it alone.
        EXPECT_EQ(Call(WithHandle('s', theirs), reply), c.closes ? E_HANDLE : S_OK);
        CloseHandle(again);
        CloseHandle(event);
    }
}

// Reading the directory takes a descriptor itself, so each count is one too high; that cancels out
// as long as counts are only compared with each other.
std::size_t OpenDescriptors()
{
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

class HandOversOfAPeerThatLeaves : public HandlesAcrossProcesses {
protected:
    // Handles of one mapping of the helper's, handed over to us by the helper.
    std::vector<HANDLE> HandedOver(std::uint8_t count)
    {
        ole::Reply reply;
        EXPECT_EQ(Call(Bytes{'f', count}, reply), S_OK);
        std::vector<HANDLE> handles;
        // The reply packs eight bytes per handle: for a count of 2 it has 16 bytes, read at
        // offsets 0 and 8.
        for (std::size_t offset = 0; offset + 8 <= reply.payload.size(); offset += 8)
            handles.push_back(
                reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(ole::ReadU64(reply.payload, offset))));
        EXPECT_EQ(handles.size(), count);
        return handles;
    }

    void HelperLeaves()
    {
        ole::Reply reply;
        // The helper exits instead of answering, so the pending request ends with the disconnect
        // error. The handler must have been told of the loss, once, by the time the call returns.
        EXPECT_EQ(Call(Bytes{'x'}, reply), RPC_E_DISCONNECTED);
        EXPECT_EQ(handler.gone.size(), 1u);
    }
};

TEST_F(HandOversOfAPeerThatLeaves, LeaveNoDescriptorsOpenHereWhenNotTaken)
{
    const std::size_t before = OpenDescriptors();
    EXPECT_EQ(HandedOver(100).size(), 100u);
    // A lower bound, since the exchange may open descriptors besides the hundred handed over; the
    // check after the helper has left is exact.
    EXPECT_GE(OpenDescriptors(), before + 100);
    HelperLeaves();
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(HandOversOfAPeerThatLeaves, StayWhenTakenAndAreClosedOtherwise)
{
    const std::vector<HANDLE> handles = HandedOver(2);
    ASSERT_EQ(handles.size(), 2u);
    // Mapping a view takes the first handle, and unmapping does not undo that. The second is
    // deliberately left unused, so it must go when the helper does.
    void* taken = MapViewOfFile(handles[0], FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(taken, nullptr);
    UnmapViewOfFile(taken);
    HelperLeaves();
    char* view = static_cast<char*>(MapViewOfFile(handles[0], FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr) << "a handle this process took is its own";
    EXPECT_STREQ(view, "handed over");
    UnmapViewOfFile(view);
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(handles[1], FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(handles[0]);
}

}  // namespace
