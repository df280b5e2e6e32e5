/*
 * Builds lists of counted payloads and checks the two levels of counting in CSharedList: shares of
 * a whole list, and the count a node holds on its payload. Attach adds a share, Detach swaps a
 * shared list for a private copy, and Release gives a share up. These functions work on the
 * caller's pointer by reference and may change it.
 */
#include "shared/automation/SharedList.h"

#include <gtest/gtest.h>

namespace corvane {

namespace {

class CPayload : public CCountedObject {};

class SharedListTest : public testing::Test {
protected:
    SharedListTest()
    {
        for (CPayload*& payload : m_payloads)
            payload = new CPayload;
    }
    ~SharedListTest() override
    {
        // A result of 0 proves that no node still holds the payload, so a test must release its
        // lists before the fixture ends.
        for (CPayload* payload : m_payloads)
            EXPECT_EQ(payload->Release(), 0);
    }

    // Returns a list with one share, which the caller must release; the list takes over the new
    // nodes.
    CSharedList* NewListOfAll()
    {
        auto* list = new CSharedList;
        for (CPayload* payload : m_payloads)
            list->AddTail(new CSharedListNode(payload));
        return list;
    }

    CPayload* m_payloads[2];
};

TEST_F(SharedListTest, NodesHoldOneCountOfTheirPayload)
{
    CSharedList* list = NewListOfAll();
    EXPECT_EQ(m_payloads[0]->GetRefCount(), 2);
    CSharedList::Release(list);
    // Release also clears the caller's pointer, so it cannot be used by mistake afterwards.
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(m_payloads[0]->GetRefCount(), 1);
}

TEST_F(SharedListTest, DetachOfASharedListGivesAPrivateCopy)
{
    CSharedList* first = NewListOfAll();
    CSharedList* second = nullptr;
    CSharedList::Attach(second, first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetShareCount(), 2);

    CSharedList::Detach(second);
    ASSERT_NE(second, first);
    EXPECT_EQ(first->GetShareCount(), 1);
    EXPECT_EQ(second->GetShareCount(), 1);
    EXPECT_EQ(second->GetCount(), 2);
    EXPECT_EQ(second->Find(m_payloads[1]), second->GetHead()->m_pNext);
    // The copy has nodes of its own but the same payloads: one count from the fixture and one from
    // a node in either list make 3.
    EXPECT_EQ(m_payloads[0]->GetRefCount(), 3);

    // Remove only unlinks the node and returns it, so the caller deletes it. The other list keeps
    // both of its nodes.
    delete second->Remove(m_payloads[0]);
    EXPECT_EQ(first->GetCount(), 2);
    CSharedList::Release(first);
    CSharedList::Release(second);
    EXPECT_EQ(m_payloads[1]->GetRefCount(), 1);
}

TEST_F(SharedListTest, DetachOfAnUnsharedListKeepsIt)
{
    CSharedList* list = NewListOfAll();
    CSharedList* before = list;
    // With a single share there is nobody to separate from, so no copy is made and the payload
    // count stays at 2.
    CSharedList::Detach(list);
    EXPECT_EQ(list, before);
    EXPECT_EQ(m_payloads[0]->GetRefCount(), 2);
    CSharedList::Release(list);
}

}  // namespace

}  // namespace corvane
