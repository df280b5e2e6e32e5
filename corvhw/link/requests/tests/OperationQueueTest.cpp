/*
 * Tests how the queue runs transfer operations one at a time. The fixture is the queue's host and
 * only counts its signals and status requests, so a test plays the signalled thread itself:
 * OperationDone ends the active operation, then OnSignalled starts the next. Aborted operations
 * show up in the fake table's notifications, and its reference count shows whether the operations
 * were let go.
 */
#include "corvhw/link/requests/OperationQueue.h"

#include "corvhw/link/requests/tests/FakeRequestOwner.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::corvhw {

namespace {

using Notes = std::vector<CFakeRequestOwner::SNotification>;

enum class StartBehaviour { Run, Throw, FinishAtOnce };

// Records its start; runs until the test says it is done, unless told otherwise.
class CQueuedOperation final : public CTransferOperation {
public:
    CQueuedOperation(CFakeRequestOwner& table, LONG id, std::vector<LONG>& started, StartBehaviour behaviour)
        : CTransferOperation(table, nullptr, 0, nullptr, id), m_started(started), m_behaviour(behaviour)
    {
    }

    void Start() override
    {
        m_started.push_back(GetId());
        if (m_behaviour == StartBehaviour::Throw)
            throw std::runtime_error("cannot start");
        // Ends the operation while the queue is still inside its Start call.
        if (m_behaviour == StartBehaviour::FinishAtOnce)
            Abort();
    }
    std::unique_ptr<CTransferRequest> CreateNextRequest() override { return nullptr; }

private:
    std::vector<LONG>& m_started;
    StartBehaviour m_behaviour;
};

class OperationQueueTest : public ::testing::Test, public IOperationQueueHost {
protected:
    OperationQueueTest() { queue.SetSequential(TRUE); }

    BOOL IsOnLine() override { return onLine; }
    void SendStatusRequest() override { ++statusRequests; }
    void SignalQueue() override { ++signals; }

    void Submit(LONG id, StartBehaviour behaviour = StartBehaviour::Run)
    {
        // The creator's reference goes to the queue; the tests do not release it, yet expect the
        // table's references to return to 0.
        queue.Submit(new CQueuedOperation(table, id, started, behaviour));
    }

    CFakeRequestOwner table;
    BOOL onLine = TRUE;
    int statusRequests = 0;
    int signals = 0;
    std::vector<LONG> started;
    // Declared last so that it is destroyed first: operations it still holds refer to the table
    // and to started.
    COperationQueue queue{*this};
};

TEST_F(OperationQueueTest, RunsOperationsOneAfterAnother)
{
    Submit(1);
    Submit(2);
    EXPECT_EQ(started, std::vector<LONG>{1});
    EXPECT_EQ(queue.GetActive()->GetId(), 1);
    EXPECT_EQ(queue.GetQueuedCount(), 1);

    queue.OperationDone();
    EXPECT_EQ(signals, 1);
    queue.OnSignalled();
    EXPECT_EQ(started, (std::vector<LONG>{1, 2}));

    queue.OperationDone();
    queue.OnSignalled();
    EXPECT_EQ(queue.GetActive(), nullptr);
    // The second signal finds nothing waiting, and the queue asks for a status instead of starting
    // an operation.
    EXPECT_EQ(statusRequests, 1);
    EXPECT_TRUE(table.notifications.empty());
    EXPECT_EQ(table.references, 0);
}

TEST_F(OperationQueueTest, SignalWhileOneIsActiveStartsNothing)
{
    Submit(1);
    Submit(2);
    queue.OnSignalled();
    EXPECT_EQ(started, std::vector<LONG>{1});
    EXPECT_EQ(statusRequests, 0);
}

TEST_F(OperationQueueTest, OperationsAreAbortedOffLineOrOutOfSequentialMode)
{
    for (BOOL sequential : {TRUE, FALSE}) {
        table.notifications.clear();
        // Makes one condition fail per pass: first off line in sequential mode, then on line
        // outside it. Either alone must abort the operation.
        onLine = !sequential;
        queue.SetSequential(sequential);
        Submit(3);
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(queue.GetActive(), nullptr);
        EXPECT_EQ(table.notifications, (Notes{{3, E_FAIL}}));
        EXPECT_EQ(table.references, 0);
    }
}

TEST_F(OperationQueueTest, AnOperationThatDoesNotStartMakesWayForTheNext)
{
    for (StartBehaviour behaviour : {StartBehaviour::Throw, StartBehaviour::FinishAtOnce}) {
        started.clear();
        signals = 0;
        Submit(1, behaviour);
        EXPECT_EQ(queue.GetActive(), nullptr);
        EXPECT_EQ(signals, 1);
        Submit(2);
        EXPECT_EQ(started, (std::vector<LONG>{1, 2}));
        // Clears the active operation 2, so that the next pass begins with an idle queue.
        queue.OperationDone();
    }
}

TEST_F(OperationQueueTest, LeavingSequentialModeAbortsWhatWaits)
{
    Submit(1);
    Submit(2);
    Submit(3);
    queue.SetSequential(FALSE);
    EXPECT_EQ(signals, 1);
    queue.OnSignalled();
    // Operation 1 is missing here because it was already active: leaving the mode lets it run on
    // until OperationDone.
    EXPECT_EQ(table.notifications, (Notes{{2, E_FAIL}, {3, E_FAIL}}));
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_EQ(statusRequests, 1);
    queue.OperationDone();
    EXPECT_EQ(table.references, 0);
}

TEST_F(OperationQueueTest, DestructionReleasesWhatWaits)
{
    {
        COperationQueue local(*this);
        local.SetSequential(TRUE);
        local.Submit(new CQueuedOperation(table, 1, started, StartBehaviour::Run));
        local.Submit(new CQueuedOperation(table, 2, started, StartBehaviour::Run));
    }
    EXPECT_EQ(table.references, 0);
}

}  // namespace

}  // namespace corvane::corvhw
