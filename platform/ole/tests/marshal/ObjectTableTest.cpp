/*
 * Checks that an ObjectTable gives each exported object one id, counts per peer how often it was
 * handed out, and keeps a single reference of its own until the last peer lets go. The tests read
 * that reference from CountedObject, whose counter stays readable after the last Release because
 * it doesn't delete the object. TearDown empties the table and expects both counters back at zero.
 */
#include "MarshalTestSupport.h"

#include "platform/ole/ObjectTable.h"

#include <gtest/gtest.h>

using namespace marshal_test;

namespace {

class ObjectTableTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Has to come before the checks: several tests end with objects still exported.
        table.Clear();
        EXPECT_EQ(first.references, 0u);
        EXPECT_EQ(second.references, 0u);
    }

    CountedObject first;
    CountedObject second;
    ole::ObjectTable table;
    const ole::EndpointId peerA{100, 1};
    const ole::EndpointId peerB{200, 2};
};

TEST_F(ObjectTableTest, OneIdPerObjectWithCountsPerPeer)
{
    const std::uint64_t id = table.Export(&first, peerA);
    EXPECT_EQ(table.Export(&first, peerA), id);
    EXPECT_EQ(table.Export(&first, peerB), id);
    EXPECT_NE(table.Export(&second, peerA), id);
    EXPECT_EQ(table.HeldBy(id, peerA), 2u);
    EXPECT_EQ(table.HeldBy(id, peerB), 1u);
    EXPECT_EQ(first.references, 1u) << "the table holds one reference, however many peers do";
}

TEST_F(ObjectTableTest, OnlyHoldersFindTheObject)
{
    const std::uint64_t id = table.Export(&first, peerA);
    EXPECT_EQ(table.Find(id, peerA).Get(), &first);
    EXPECT_FALSE(table.Find(id, peerB));
    EXPECT_FALSE(table.Find(id + 1, peerA));
}

TEST_F(ObjectTableTest, ReleasingMoreThanHeldChangesNothing)
{
    const std::uint64_t id = table.Export(&first, peerA);
    // A request for 2 with 1 held is refused whole, not cut down to 1, as the later count shows.
    EXPECT_FALSE(table.Release(id, peerA, 2));
    EXPECT_FALSE(table.Release(id, peerB, 1));
    EXPECT_FALSE(table.Release(id + 1, peerA, 1));
    EXPECT_EQ(table.HeldBy(id, peerA), 1u);
    EXPECT_TRUE(table.Release(id, peerA, 1));
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(first.references, 0u);
}

TEST_F(ObjectTableTest, ObjectLivesWhileAnyPeerHoldsIt)
{
    const std::uint64_t id = table.Export(&first, peerA);
    table.Export(&first, peerB);
    table.Export(&second, peerA);
    table.DropPeer(peerA);
    EXPECT_EQ(second.references, 0u);
    EXPECT_EQ(table.Find(id, peerB).Get(), &first);
    EXPECT_FALSE(table.Find(id, peerA));
    table.DropPeer(peerB);
    EXPECT_EQ(table.Size(), 0u);
}

TEST_F(ObjectTableTest, AWithdrawnObjectIsLostToEveryPeer)
{
    const std::uint64_t id = table.Export(&first, peerA);
    table.Export(&first, peerB);
    const std::uint64_t other = table.Export(&second, peerA);
    CComPtr<IUnknown> withdrawn = table.Withdraw(&first);
    EXPECT_EQ(withdrawn.Get(), &first);
    // The table gave up its reference to withdrawn, so emptying that pointer drops the last one.
    withdrawn = CComPtr<IUnknown>();
    EXPECT_EQ(first.references, 0u);
    EXPECT_FALSE(table.Find(id, peerA));
    EXPECT_FALSE(table.Find(id, peerB));
    EXPECT_FALSE(table.Release(id, peerB, 1)) << "a late release finds nothing";
    EXPECT_EQ(table.Find(other, peerA).Get(), &second);
    EXPECT_FALSE(table.Withdraw(&first)) << "no peer holds it any more";
}

TEST_F(ObjectTableTest, IdsAreNotReused)
{
    const std::uint64_t id = table.Export(&first, peerA);
    // Drops the only hold and with it the entry. Exporting the same object again then makes a new
    // one, so a peer's late message with the old id can't reach it.
    table.Release(id, peerA, 1);
    const std::uint64_t again = table.Export(&first, peerA);
    EXPECT_NE(again, id);
    EXPECT_FALSE(table.Find(id, peerA)) << "a stale id misses";
}

}  // namespace
