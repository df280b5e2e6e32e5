/*
 * Checks when a document is destroyed as its link users, deferred closes and automation clients go
 * away. The fixture joins three parts: services that make the test's thread the main thread, a
 * fake document that owns the users under test and records its destruction, and a gate in place of
 * the worker's delay. A test changes the counts, then serves the main thread until the destruction
 * shows or a while has passed. No test waits out the real 30 seconds, as the gate opens on demand.
 */
#include "corvhw/link/document/DocumentLinkUsers.h"
#include "corvhw/link/document/tests/DispatchingServices.h"
#include "corvhw/link/document/tests/FakeDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace corvane::corvhw {

namespace {

class CLifetimeDocument final : public IDocumentLifetime {
public:
    // A flag reads as set for as many queries as busy gives it.
    BOOL IsBusyFlagSet(unsigned flag) override
    {
        // Logged before the answer, so a flag with busy count n shows up n + 1 times when it is
        // asked until it reads clear.
        queries.push_back(flag);
        if (busy[flag] == 0)
            return FALSE;
        --busy[flag];
        return TRUE;
    }
    BOOL HasAutomationReferences() override { return automationReferences; }
    void DestroyDocument() override
    {
        destroyedOnThread = GetCurrentThreadId();
        // Must be read before users is reset on the next line.
        deferredAtDestruction = users->GetDeferredCloseCount();
        users.reset();
        // Counted last, so a test that sees the count also finds the other records filled in and
        // the users gone.
        ++destroyed;
    }

    std::unique_ptr<CDocumentLinkUsers> users;
    std::array<int, kBusyFlagCount> busy{};
    std::vector<unsigned> queries;
    std::atomic<BOOL> automationReferences{TRUE};
    std::atomic<int> destroyed{0};
    DWORD destroyedOnThread = 0;
    LONG deferredAtDestruction = -1;
};

// Stands in for the worker's wait on its stop event: tells what delay was asked for and
// lets the delay run out only when the test says so. A deaf gate does not hear the stop.
class CDelayGate {
public:
    CDelayedDestruction::DelayWait Wait()
    {
        return [this](HANDLE stopEvent, DWORD ms) {
            askedMs = ms;
            HANDLE handles[] = {m_expired.Get(), stopEvent};
            const DWORD count = deaf ? 1 : 2;
            // The results are swapped on purpose: the gate's event, at index 0, is reported as
            // WAIT_TIMEOUT, as if the delay had run out, and the stop event as WAIT_OBJECT_0. With
            // a count of 1 the stop event is not waited on.
            return WaitForMultipleObjects(count, handles, FALSE, INFINITE) == WAIT_OBJECT_0 ? WAIT_TIMEOUT
                                                                                            : WAIT_OBJECT_0;
        };
    }
    void Expire() { SetEvent(m_expired.Get()); }

    std::atomic<DWORD> askedMs{0};
    std::atomic<bool> deaf{false};

private:
    CEventHandle m_expired{TRUE, FALSE};
};

class DocumentLinkUsers : public ::testing::Test {
protected:
    DocumentLinkUsers() { document.users = std::make_unique<CDocumentLinkUsers>(document, gate.Wait()); }
    ~DocumentLinkUsers() override
    {
        // The users hold a wait function that points into gate, and gate, declared last, is
        // destroyed first; so they must go here. Only then can the server locks be expected back
        // at 0.
        document.users.reset();
        EXPECT_EQ(services.locks, 0);
    }

    bool Destroyed()
    {
        return services.ServeUntil([this] { return document.destroyed == 1; });
    }
    // Serves a while and answers whether the document is still alive.
    bool StillAliveAfterServing()
    {
        // Ten rounds of at most 10 ms of waiting each; a signalled handle ends its round early.
        for (int i = 0; i < 10; ++i)
            services.WaitWithDispatch(10);
        return document.destroyed == 0;
    }

    CDispatchingServices services;
    CLifetimeDocument document;
    CDelayGate gate;
};

TEST_F(DocumentLinkUsers, LastUserWithDeferredCloseDestroysOnlyAfterTheDelay)
{
    CDocumentLinkUsers& users = *document.users;
    ASSERT_EQ(users.AddLinkReference(), 1);
    ASSERT_EQ(users.AddLinkReference(), 1);
    // Taken while clients still hold the document, since a deferral without clients does not
    // count.
    users.HoldDeferredClose();
    document.automationReferences = FALSE;
    users.ReleaseLinkReference();
    EXPECT_FALSE(users.IsClosing());
    users.ReleaseLinkReference();
    EXPECT_TRUE(users.IsClosing());
    // Both earlier calls answered 1, so the result tells whether the user was accepted, not how
    // many there are; once closing, new users are refused.
    EXPECT_EQ(users.AddLinkReference(), 0);

    // A value other than 0 shows that the worker has reached its delay, where the closed gate now
    // keeps it.
    ASSERT_TRUE(services.ServeUntil([this] { return gate.askedMs != 0; }));
    EXPECT_EQ(gate.askedMs, CDelayedDestruction::kDelayMs);
    EXPECT_EQ(CDelayedDestruction::kDelayMs, 30000u);
    EXPECT_TRUE(StillAliveAfterServing());

    gate.Expire();
    ASSERT_TRUE(Destroyed());
    EXPECT_EQ(document.destroyedOnThread, GetCurrentThreadId());
    // The test never gave its deferral back, yet none is left by the time the document is
    // destroyed.
    EXPECT_EQ(document.deferredAtDestruction, 0);
}

TEST_F(DocumentLinkUsers, DestructionWithoutDeferralIsImmediate)
{
    struct Step {
        const char* name;
        std::function<void(CLifetimeDocument&)> run;
    };
    // Each leaves the document to be destroyed now, without the delay.
    const Step steps[] = {
        {"LastUserWithoutDeferral",
         [](CLifetimeDocument& d) {
             d.users->AddLinkReference();
             d.users->ReleaseLinkReference();
         }},
        {"LastDeferralWithoutClients",
         [](CLifetimeDocument& d) {
             d.users->HoldDeferredClose();
             d.automationReferences = FALSE;
             d.users->ReleaseDeferredClose();
         }},
    };
    for (const Step& step : steps) {
        // The previous round's destruction reset the users, and Destroyed() waits for a count of
        // exactly 1, so both start afresh.
        document.users = std::make_unique<CDocumentLinkUsers>(document, gate.Wait());
        document.destroyed = 0;
        document.automationReferences = TRUE;
        step.run(document);
        ASSERT_TRUE(Destroyed()) << step.name;
        // The gate is shared by the rounds and never reset, so 0 shows that no round so far
        // entered the delay.
        EXPECT_EQ(gate.askedMs, 0u) << step.name;
    }
}

TEST_F(DocumentLinkUsers, TheLastDeferralLeavesTheDestructionToALinkUserStillAtWork)
{
    CDocumentLinkUsers& users = *document.users;
    users.AddLinkReference();
    users.HoldDeferredClose();
    document.automationReferences = FALSE;
    // The count of deferrals drops to 0 with no clients left, but one link user remains, so
    // nothing is destroyed until that user goes.
    users.ReleaseDeferredClose();
    ASSERT_TRUE(StillAliveAfterServing());
    users.ReleaseLinkReference();
    ASSERT_TRUE(Destroyed());
    EXPECT_EQ(gate.askedMs, 0u) << "no deferral is left to wait for";
}

TEST_F(DocumentLinkUsers, DestructionWaitsOutEachBusyFlagInTurn)
{
    document.busy = {0, 2, 0, 1};
    document.users->AddLinkReference();
    document.users->ReleaseLinkReference();
    ASSERT_TRUE(Destroyed());
    // Flag 1 is asked three times (busy, busy, clear) and flag 3 twice, while 0 and 2 are clear at
    // once. Flags already passed are not asked again.
    EXPECT_EQ(document.queries, (std::vector<unsigned>{0, 1, 1, 1, 2, 3, 3}));
}

// The worker is kept in its delay past the time the users give it to stop; they are freed
// only once it has ended.
TEST_F(DocumentLinkUsers, DestructionOutwaitsAWorkerSlowToStop)
{
    gate.deaf = true;
    CDocumentLinkUsers& users = *document.users;
    users.AddLinkReference();
    users.HoldDeferredClose();
    users.ReleaseLinkReference();
    ASSERT_TRUE(services.ServeUntil([this] { return gate.askedMs != 0; }));
    std::promise<void> destroyed;
    std::future<void> destruction = destroyed.get_future();
    // Needs a thread of its own, because the reset below blocks the test's thread until the worker
    // ends.
    std::future<bool> gateExpired = std::async(std::launch::async, [&] {
        const auto pastTheStop = std::chrono::milliseconds(CDelayedDestruction::kStopTimeoutMs) +
                                 std::chrono::seconds(3);
        // Ready within the stop timeout plus 3 seconds would mean that the reset returned while
        // the worker was still held at the gate.
        const bool destroyedFirst = destruction.wait_for(pastTheStop) == std::future_status::ready;
        // Opened whatever the outcome, as a deaf worker has no other way to end.
        gate.Expire();
        return destroyedFirst;
    });
    document.users.reset();
    destroyed.set_value();
    EXPECT_FALSE(gateExpired.get()) << "the users were freed under their worker";
}

TEST_F(DocumentLinkUsers, DeferralsCountOnlyWhileClientsHoldTheDocument)
{
    CDocumentLinkUsers& users = *document.users;
    users.HoldDeferredClose();
    users.HoldDeferredClose();
    EXPECT_EQ(users.GetDeferredCloseCount(), 2);
    users.ReleaseDeferredClose();
    users.ReleaseDeferredClose();
    // One release more than was held: the count stays at 0 instead of going negative, and the
    // clients keep the document alive.
    users.ReleaseDeferredClose();
    EXPECT_EQ(users.GetDeferredCloseCount(), 0);
    EXPECT_TRUE(StillAliveAfterServing());

    document.automationReferences = FALSE;
    users.HoldDeferredClose();
    EXPECT_EQ(users.GetDeferredCloseCount(), 0);
}

}  // namespace

}  // namespace corvane::corvhw
