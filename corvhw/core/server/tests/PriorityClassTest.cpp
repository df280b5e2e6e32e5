// The counted priority raise: nesting, a refused raise, and the configured value's bounds.
#include "corvhw/core/server/PriorityClass.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::corvhw {

namespace {

class PriorityClassTest : public ::testing::Test {
protected:
    // The setter and getter capture this, so the returned object must not outlive the fixture.
    // Together they stand in for the system's nice value.
    CPriorityClass MakePriority(int raised)
    {
        return CPriorityClass(
            raised,
            [this](int nice) {
                // Recorded before the refusal check, so m_sets holds refused attempts as well as
                // those that took.
                m_sets.push_back(nice);
                if (!m_allowed)
                    return FALSE;
                m_nice = nice;
                return TRUE;
            },
            [this] { return m_nice; });
    }

    int m_nice = 3;
    BOOL m_allowed = TRUE;
    std::vector<int> m_sets;
};

TEST_F(PriorityClassTest, OnlyTheLastOfNestedRaisesPutsThePriorityBack)
{
    CPriorityClass priority = MakePriority(-7);
    priority.Lower();
    EXPECT_TRUE(m_sets.empty()) << "nothing counted, nothing lowered";

    priority.Raise();
    priority.Raise();
    EXPECT_EQ(m_sets, std::vector<int>{-7});
    // The count goes from 2 to 1 here and from 1 to 0 at the next Lower, which alone writes back
    // the 3 read at the first raise.
    priority.Lower();
    EXPECT_EQ(m_nice, -7) << "one raise still counted";
    priority.Lower();
    EXPECT_EQ(m_sets, (std::vector<int>{-7, 3}));
    EXPECT_EQ(m_nice, 3);
    EXPECT_EQ(priority.GetCount(), 0);
}

TEST_F(PriorityClassTest, ARefusedRaiseRunsOnAsBeforeAndStillCounts)
{
    m_allowed = FALSE;
    CPriorityClass priority = MakePriority(-10);
    priority.Raise();
    EXPECT_FALSE(priority.IsRaised());
    EXPECT_EQ(priority.GetCount(), 1);
    // The count drops to 0, but with no raise in force Lower makes no second call to the setter.
    priority.Lower();
    EXPECT_EQ(m_sets, std::vector<int>{-10}) << "nothing to put back";
    EXPECT_EQ(m_nice, 3);
}

TEST(PriorityClassSetting, IsBoundedToRaisingNiceValues)
{
    // The text -40 parses and is clamped, -99999999999 overflows int and takes the bound its sign
    // selects, and -5x is rejected because parsing stops before the end.
    const std::pair<const char*, int> cases[] = {
        {nullptr, CPriorityClass::kDefaultRaisedNice},
        {"-5", -5},
        {"-40", CPriorityClass::kHighestNice},
        {"-99999999999", CPriorityClass::kHighestNice},
        {"7", 0},
        {"", CPriorityClass::kDefaultRaisedNice},
        {"-5x", CPriorityClass::kDefaultRaisedNice},
        {"high", CPriorityClass::kDefaultRaisedNice},
    };
    for (const auto& [text, nice] : cases)
        EXPECT_EQ(CPriorityClass::ParseRaisedNice(text), nice) << (text ? text : "(none)");
}

}  // namespace

}  // namespace corvane::corvhw
