/*
 * Checks the order, count and ends of CIntrusiveList, whose nodes carry their own links. Nodes
 * come from the heap: one taken out by Remove or PopFront is deleted by the test, while those
 * still linked are handed to RemoveAll, which disposes of them.
 */
#include "shared/IntrusiveList.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {

namespace {

class CNumberNode : public CListNode {
public:
    CNumberNode(int number, std::vector<int>* disposed = nullptr) : m_number(number), m_pDisposed(disposed) {}

    // The list passes the key through untyped, so callers must give the address of an int.
    BOOL Match(const void* key) override { return *static_cast<const int*>(key) == m_number; }
    void Dispose() override
    {
        // Noted before the base call, so that nothing of the node is used after it.
        if (m_pDisposed)
            m_pDisposed->push_back(m_number);
        CListNode::Dispose();
    }

    int m_number;

private:
    // Null when a test does not care about disposal; otherwise it must outlive the node.
    std::vector<int>* m_pDisposed;
};

std::vector<int> Numbers(const CIntrusiveList& list)
{
    std::vector<int> numbers;
    for (CListNode* node = list.GetHead(); node; node = node->m_pNext)
        numbers.push_back(static_cast<CNumberNode*>(node)->m_number);
    return numbers;
}

void Fill(CIntrusiveList& list, std::initializer_list<int> numbers, std::vector<int>* disposed = nullptr)
{
    for (int number : numbers)
        list.AddTail(new CNumberNode(number, disposed));
}

struct RemoveCase {
    int key;
    std::vector<int> left;
};

// Runs once each for the first, middle and last node.
class IntrusiveListRemoveTest : public testing::TestWithParam<RemoveCase> {};

// Appending after a removal shows that the tail still points at the right link.
TEST_P(IntrusiveListRemoveTest, UnlinksTheMatchAndKeepsTheTail)
{
    CIntrusiveList list;
    Fill(list, {1, 2, 3});
    const int key = GetParam().key;
    CListNode* removed = list.Remove(&key);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(static_cast<CNumberNode*>(removed)->m_number, key);
    delete removed;
    // Removing 3 from {1, 2, 3} and appending 9 must give {1, 2, 9}. With a stale tail, the 9
    // would hang on the removed node.
    Fill(list, {9});
    EXPECT_EQ(Numbers(list), GetParam().left);
    // Three nodes, less one, plus one.
    EXPECT_EQ(list.GetCount(), 3);
    list.RemoveAll();
}

INSTANTIATE_TEST_SUITE_P(Positions, IntrusiveListRemoveTest,
                         testing::Values(RemoveCase{1, {2, 3, 9}}, RemoveCase{2, {1, 3, 9}}, RemoveCase{3, {1, 2, 9}}));

TEST(IntrusiveList, PopsInOrderAndEmptiesCleanly)
{
    CIntrusiveList list;
    EXPECT_EQ(list.PopFront(), nullptr);
    Fill(list, {1, 2});
    for (int expected : {1, 2}) {
        CListNode* node = list.PopFront();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(static_cast<CNumberNode*>(node)->m_number, expected);
        delete node;
    }
    EXPECT_EQ(list.GetCount(), 0);
    // Once the last node is popped, an append has to set the head again as well as the tail.
    Fill(list, {7});
    EXPECT_EQ(Numbers(list), std::vector<int>{7});
    list.RemoveAll();
}

TEST(IntrusiveList, FindLeavesTheNodeLinkedAndMissesReturnNull)
{
    CIntrusiveList list;
    Fill(list, {4, 5, 5});
    const int five = 5;
    const int six = 6;
    // With two matching nodes, the first one after the head is found.
    EXPECT_EQ(list.Find(&five), list.GetHead()->m_pNext);
    EXPECT_EQ(list.Find(&six), nullptr);
    // A miss returns null and must leave the count at 3.
    EXPECT_EQ(list.Remove(&six), nullptr);
    EXPECT_EQ(list.GetCount(), 3);
    list.RemoveAll();
}

TEST(IntrusiveList, RemoveAllDisposesEveryNodeInOrder)
{
    CIntrusiveList list;
    std::vector<int> disposed;
    Fill(list, {1, 2, 3}, &disposed);
    list.RemoveAll();
    // Being complete and in order also shows that each node's successor was reached although the
    // node itself was disposed of.
    EXPECT_EQ(disposed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace

}  // namespace corvane
