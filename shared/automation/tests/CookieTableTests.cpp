/*
 * Registers dispatch objects in a cookie table, looks them up by cookie, revokes them and fills
 * the table to its limit. The fixture owns the nodes through their first reference, while the
 * table holds none, so m_dwRef shows exactly what Lookup adds. Zero is the answer for "no cookie",
 * and issued cookies are positive.
 */
#include "shared/automation/tests/TestObjects.h"

#include "shared/automation/CookieTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace corvane {

namespace {

// A private table over nodes, which also hold cookies of the process table of their own.
class CookieTableTest : public testing::Test {
protected:
    ~CookieTableTest() override
    {
        for (CTestNode* node : m_nodes)
            node->ReleaseNode();
    }

    CTestNode* Node()
    {
        // The fixture keeps the creation reference and gives it back in its destructor, so a test
        // releases only what Lookup handed it.
        m_nodes.push_back(new CTestNode);
        return m_nodes.back();
    }

    CCookieTable m_table;
    std::vector<CTestNode*> m_nodes;
};

TEST_F(CookieTableTest, AnObjectKeepsItsCookieAndLookupHandsItOutWithAReference)
{
    CTestNode* node = Node();
    const LONG cookie = m_table.Register(node->Dispatch());
    EXPECT_GT(cookie, 0);
    EXPECT_EQ(m_table.Register(node->Dispatch()), cookie);
    EXPECT_EQ(m_table.Find(node->Dispatch()), cookie);
    EXPECT_NE(m_table.Register(Node()->Dispatch()), cookie);

    LPDISPATCH found = m_table.Lookup(cookie);
    EXPECT_EQ(found, node->Dispatch());
    // One reference from creation and one added by Lookup make 2; the caller has to release the
    // second.
    EXPECT_EQ(node->m_dwRef, 2);
    found->Release();
    EXPECT_EQ(node->m_dwRef, 1) << "the table itself holds no reference";
}

TEST_F(CookieTableTest, ObjectsNeverRegisteredHaveNoCookie)
{
    EXPECT_EQ(m_table.Find(Node()->Dispatch()), 0);
    // Null is refused with 0 and leaves no entry behind, so Find on null answers 0 as well.
    EXPECT_EQ(m_table.Register(nullptr), 0);
    EXPECT_EQ(m_table.Find(nullptr), 0);
}

enum class Presented { Zero, Negative, NeverIssued, Revoked };

class UnknownCookie : public CookieTableTest, public testing::WithParamInterface<Presented> {};

// The slot of a revoked object serves the next object under a new generation: the old
// cookie must not reach it.
TEST_P(UnknownCookie, FindsNothing)
{
    CTestNode* first = Node();
    const LONG revoked = m_table.Register(first->Dispatch());
    // Revoking before the second registration frees the slot, so that the second object can take
    // it over.
    m_table.Revoke(first->Dispatch());
    CTestNode* second = Node();
    const LONG current = m_table.Register(second->Dispatch());

    LONG presented = 0;
    switch (GetParam()) {
    case Presented::Zero:
        presented = 0;
        break;
    case Presented::Negative:
        // Cookies are positive, so this is a negative number with the magnitude of a live cookie;
        // a lookup that dropped the sign would reach the second object.
        presented = -current;
        break;
    case Presented::NeverIssued:
        // The largest LONG, which two registrations do not reach.
        presented = 0x7FFFFFFF;
        break;
    case Presented::Revoked:
        presented = revoked;
        break;
    }
    EXPECT_NE(current, revoked);
    EXPECT_EQ(m_table.Lookup(presented), nullptr);
    EXPECT_EQ(m_table.Find(first->Dispatch()), 0);
    // Both counts still at 1 show that the failed lookup added no reference to either object.
    EXPECT_EQ(first->m_dwRef, 1);
    EXPECT_EQ(second->m_dwRef, 1);
}

INSTANTIATE_TEST_SUITE_P(Values, UnknownCookie,
                         testing::Values(Presented::Zero, Presented::Negative, Presented::NeverIssued,
                                         Presented::Revoked));

TEST_F(CookieTableTest, NoCookieIsEverIssuedTwice)
{
    LPDISPATCH object = Node()->Dispatch();
    std::set<LONG> issued;
    for (int i = 0; i < 5000; ++i) {
        const LONG cookie = m_table.Register(object);
        ASSERT_GT(cookie, 0);
        // insert reports false in second for a value already in the set, so one repeated cookie
        // among the 5000 stops the test.
        ASSERT_TRUE(issued.insert(cookie).second) << "registration " << i;
        m_table.Revoke(object);
    }
}

// Register never calls the object, so addresses inside a block stand for a million objects.
TEST_F(CookieTableTest, AFullTableGivesNoCookieUntilASlotIsFree)
{
    // 1u << 20 is 1,048,576 elements, one per slot of the table. Their addresses are distinct but
    // lead to no object, so they must never be passed to Lookup, which would call AddRef on them.
    std::vector<std::uint64_t> block(1u << 20);
    const auto object = [&](size_t i) { return reinterpret_cast<LPDISPATCH>(&block[i]); };
    for (size_t i = 0; i < block.size(); ++i)
        ASSERT_GT(m_table.Register(object(i)), 0);

    LPDISPATCH late = Node()->Dispatch();
    EXPECT_EQ(m_table.Register(late), 0);
    // One revoked entry is enough: the object refused just before now gets a cookie.
    m_table.Revoke(object(17));
    EXPECT_GT(m_table.Register(late), 0);
}

}  // namespace

}  // namespace corvane
