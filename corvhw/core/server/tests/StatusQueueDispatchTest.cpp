// The link's status queue served by the application's own dispatcher.
#include "corvhw/core/server/tests/ServerFixture.h"
#include "corvhw/link/document/tests/FakeDocument.h"

#include <thread>

namespace corvane::corvhw {

namespace {

using StatusQueueOnServer = ServerFixture;

TEST_F(StatusQueueOnServer, MessagesFromLinkThreadsAreHandledOnTheMainThread)
{
    CFakeDocument document;
    document.active = &document.link1;
    document.handlers[2]->consume = 2;
    std::vector<DWORD> threads;
    document.handlers[2]->onCall = [&threads] { threads.push_back(GetCurrentThreadId()); };
    std::thread link([&document] {
        for (std::uint8_t i = 0; i < 3; ++i)
            document.PostIncoming(Bytes{0x00, 0x21, i});
    });
    // The posting thread has ended before the main thread starts serving, so the messages must
    // outlast it in the queue.
    link.join();
    ASSERT_TRUE(ServeUntil([&document] { return document.calls.size() == 3; }));
    // Three equal ids show that each call ran on the main thread, which is also why the vector
    // needs no lock.
    EXPECT_EQ(threads, std::vector<DWORD>(3, GetCurrentThreadId()));
    EXPECT_EQ(document.references, 0);
}

}  // namespace

}  // namespace corvane::corvhw
