// The queue's order, its event, and what clearing does to the buffers.
#include "corvhw/link/serial/SerialQueue.h"
#include "corvhw/link/serial/tests/SerialTestSupport.h"

namespace corvane::corvhw {

namespace {

// The zero time-out makes this a poll: it reports the event's state at once and does not block the
// test.
bool Signalled(const CSerialQueue& queue)
{
    return WaitForSingleObject(queue.GetEvent(), 0) == WAIT_OBJECT_0;
}

// Empties the queue from its head and joins the payloads, so the string shows the order. The data
// is copied before OnComplete because completing a buffer may delete it, as CRecordingBuffer does.
CString TakeAll(CSerialQueue& queue)
{
    CString all;
    while (CSerialBuffer* buffer = queue.Take()) {
        all += buffer->m_data;
        buffer->OnComplete(TRUE);
    }
    return all;
}

TEST(SerialQueueTest, AddHeadGoesBeforeEverythingQueued)
{
    CSerialQueue queue;
    queue.AddTail(std::make_unique<CSerialBuffer>(Data("b"), 1).release());
    queue.AddTail(std::make_unique<CSerialBuffer>(Data("c"), 1).release());
    queue.AddHead(std::make_unique<CSerialBuffer>(Data("a"), 1).release());
    EXPECT_EQ(TakeAll(queue), "abc");
    EXPECT_TRUE(queue.IsIdle());
}

TEST(SerialQueueTest, TheEventFollowsTheContentWhileSignallingIsEnabled)
{
    CSerialQueue queue;
    EXPECT_FALSE(Signalled(queue));
    queue.EnableSignalling(FALSE);
    queue.AddTail(std::make_unique<CSerialBuffer>(Data("a"), 1).release());
    EXPECT_FALSE(Signalled(queue));
    queue.EnableSignalling(TRUE);
    EXPECT_TRUE(Signalled(queue));
    // ResetSignal clears only the event: "a" stays queued, so the queue is not idle and TakeAll
    // still returns it.
    queue.ResetSignal();
    EXPECT_FALSE(Signalled(queue));
    EXPECT_FALSE(queue.IsIdle());
    EXPECT_EQ(TakeAll(queue), "a");
    EXPECT_FALSE(Signalled(queue));
}

TEST(SerialQueueTest, ClearingCancelsEveryBuffer)
{
    // Declared outside the block because the buffers hold references to them, and the queue's
    // destructor still writes through those.
    Outcome first, second;
    {
        CSerialQueue queue;
        queue.AddTail(CRecordingBuffer::Make("1", first));
        queue.Clear();
        EXPECT_FALSE(Signalled(queue));
        queue.AddTail(CRecordingBuffer::Make("2", second));
    }  // the destructor clears too
    for (Outcome* outcome : {&first, &second}) {
        // Checked first, since an Outcome that was never recorded also reports Succeeded() as
        // FALSE.
        ASSERT_TRUE(outcome->Completed());
        EXPECT_FALSE(outcome->Succeeded());
        EXPECT_EQ(outcome->Status(), kSerialBufferCancelled);
    }
}

}  // namespace

}  // namespace corvane::corvhw
