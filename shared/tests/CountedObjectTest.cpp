/*
 * Checks that a CCountedObject starts with one reference and is destroyed exactly when the last
 * one goes, on one thread and under contention. A probe reports its destruction through a counter
 * that outlives it.
 */
#include "shared/CountedObject.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corvane {

namespace {

class CProbe : public CCountedObject {
public:
    explicit CProbe(int& deletions) : m_deletions(deletions) {}
    ~CProbe() override { ++m_deletions; }

private:
    // Refers to the test's local variable, so it can still be read after the object is gone.
    int& m_deletions;
};

TEST(CountedObject, StartsAtOneAndDeletesOnceAtZero)
{
    int deletions = 0;
    auto* object = new CProbe(deletions);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(deletions, 1);
}

TEST(CountedObject, ConcurrentCountingDeletesOnce)
{
    int deletions = 0;
    auto* object = new CProbe(deletions);
    constexpr int kThreads = 8;
    constexpr int kRounds = 10000;
    // Takes 80000 references up front, giving 80001, so the threads' 8 times 10000 releases must
    // leave exactly 1.
    for (int i = 0; i < kThreads * kRounds; ++i)
        object->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([object] {
            for (int i = 0; i < kRounds; ++i)
                object->Release();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // A lost decrement would leave the count above 1, and a doubled one would delete too early.
    // Joining first makes both reads free of races.
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_EQ(deletions, 1);
}

}  // namespace

}  // namespace corvane
