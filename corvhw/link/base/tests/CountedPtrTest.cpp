/*
 * Runs the same ownership checks of the counted pointer over two kinds of object, one counted by
 * CCountedObject and one by MFC's CCmdTarget. The Count and Drop overloads hide the difference, so
 * each typed case reads alike. Every object reports its end to an SFate declared before the
 * pointers, which must outlive them because their destructors may cause that end.
 */
#include "corvhw/link/base/CountedPtr.h"

#include "shared/CountedObject.h"
#include "shared/ThreadExitCode.h"

#include "platform/mfc/CmdTarget.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::corvhw {

namespace {

// What became of a counted object; kept outside it, since the last release deletes it.
struct SFate {
    int deleted = 0;
};

class CCountedThing final : public CCountedObject {
public:
    explicit CCountedThing(SFate& fate) : m_fate(fate) {}
    ~CCountedThing() override { ++m_fate.deleted; }

private:
    SFate& m_fate;
};

class CTargetThing final : public CCmdTarget {
public:
    explicit CTargetThing(SFate& fate) : m_fate(fate) {}

protected:
    void OnFinalRelease() override
    {
        // Counted first, because the base version deletes the object and m_fate goes with it.
        ++m_fate.deleted;
        CCmdTarget::OnFinalRelease();
    }

private:
    SFate& m_fate;
};

LONG Count(CCountedThing* thing)
{
    return thing->GetRefCount();
}

LONG Count(CTargetThing* thing)
{
    return thing->m_dwRef;
}

// Gives back the creator's reference.
void Drop(CCountedThing* thing)
{
    thing->Release();
}

void Drop(CTargetThing* thing)
{
    thing->ExternalRelease();
}

template <typename T>
class CountedPtrTest : public ::testing::Test {
};

using Kinds = ::testing::Types<CCountedThing, CTargetThing>;
TYPED_TEST_SUITE(CountedPtrTest, Kinds);

TYPED_TEST(CountedPtrTest, HoldsOneReferenceUntilReleased)
{
    SFate fate;
    auto* thing = new TypeParam(fate);
    {
        CCountedPtr<TypeParam> held(thing);
        // The creator's reference and the pointer's own make two; Release gives back only the
        // second.
        EXPECT_EQ(Count(thing), 2);
        held.Release();
        EXPECT_EQ(held.Get(), nullptr);
        EXPECT_EQ(Count(thing), 1);
        held.Assign(thing);
    }
    EXPECT_EQ(Count(thing), 1);
    EXPECT_EQ(fate.deleted, 0);
    CCountedPtr<TypeParam> last;
    last.Assign(thing);
    Drop(thing);
    EXPECT_EQ(fate.deleted, 0);
    last.Release();
    EXPECT_EQ(fate.deleted, 1);
}

TYPED_TEST(CountedPtrTest, AssigningTheObjectHeldKeepsItAlive)
{
    SFate fate;
    CCountedPtr<TypeParam> held;
    {
        auto* thing = new TypeParam(fate);
        held.Assign(thing);
        Drop(thing);
    }
    // The pointer holds the sole reference here. Letting go of the old object before taking the
    // new one would drop the count from 1 to 0 and delete it.
    held.Assign(held.Get());
    EXPECT_EQ(fate.deleted, 0);
    EXPECT_EQ(Count(held.Get()), 1);
}

TYPED_TEST(CountedPtrTest, AssigningAnotherReleasesTheOld)
{
    SFate first;
    SFate second;
    CCountedPtr<TypeParam> held;
    for (SFate* fate : {&first, &second}) {
        auto* thing = new TypeParam(*fate);
        // On the second round this replaces the sole reference to the first object, which ends it.
        held.Assign(thing);
        Drop(thing);
    }
    EXPECT_EQ(first.deleted, 1);
    EXPECT_EQ(second.deleted, 0);
    held.Assign(nullptr);
    EXPECT_EQ(second.deleted, 1);
}

// Its last release throws, as a failing peer's might.
class CThrowingThing final : public CCountedObject {
public:
    explicit CThrowingThing(bool endThread) : m_bEndThread(endThread) {}
    LONG Release() override
    {
        // Copied beforehand, since the base release may delete this object.
        const bool endThread = m_bEndThread;
        CCountedObject::Release();
        if (endThread)
            ThrowThreadExit(7);
        throw std::runtime_error("peer gone");
    }

private:
    bool m_bEndThread;
};

TEST(CountedPtr, ReleasesThatThrowAreSwallowedButTheEndOfTheThread)
{
    CCountedPtr<CThrowingThing> failing(new CThrowingThing(false));
    // The qualified call bypasses the throwing override and gives back the creator's reference
    // quietly, so the pointer's release is the last one and the one that throws.
    failing->CCountedObject::Release();
    EXPECT_NO_THROW(failing.Release());

    CCountedPtr<CThrowingThing> ending(new CThrowingThing(true));
    ending->CCountedObject::Release();
    EXPECT_THROW(ending.Release(), CThreadExitCode);
}

}  // namespace

}  // namespace corvane::corvhw
