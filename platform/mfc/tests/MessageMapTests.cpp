// Message maps: which handler a command or an update finds, from the derived class's map to
// CCmdTarget's.
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CmdUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The values are arbitrary but must stay distinct, and kUnknown has to lie outside the range 110
// to 113, or the range handler would take it.
constexpr UINT kBaseOnly = 100;
constexpr UINT kOverridden = 101;
constexpr UINT kDeclined = 102;
constexpr UINT kRangeFirst = 110;
constexpr UINT kRangeLast = 113;
constexpr UINT kUnknown = 120;
constexpr UINT kPassedOn = 130;

class CBaseTarget : public CCmdTarget {
public:
    // Handlers of both classes append here, so one list shows which handler ran, in what order,
    // and that no second one followed.
    std::vector<std::string> m_calls;

    void OnBaseOnly() { m_calls.push_back("base:only"); }
    void OnBaseOverridden() { m_calls.push_back("base:overridden"); }
    void OnBaseDeclined() { m_calls.push_back("base:declined"); }

    DECLARE_MESSAGE_MAP()
};

// This map has command entries but no update entries. The update test depends on that for
// kBaseOnly, which has a command handler and nothing to answer its update.
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_COMMAND(kBaseOnly, OnBaseOnly)
    ON_COMMAND(kOverridden, OnBaseOverridden)
    ON_COMMAND(kDeclined, OnBaseDeclined)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    void OnOverridden() { m_calls.push_back("derived:overridden"); }
    // An ON_COMMAND_EX handler decides by its result whether the command is finished. FALSE makes
    // OnCmdMsg report it as unhandled, yet the base class's entry for the same id is not tried:
    // the expected calls lack "base:declined".
    BOOL OnDeclined(UINT id)
    {
        m_calls.push_back("derived:declined " + std::to_string(id));
        return FALSE;
    }
    void OnRange(UINT id) { m_calls.push_back("derived:range " + std::to_string(id)); }
    void OnUpdateDisabled(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }
    // ContinueRouting makes the update count as unanswered although a handler ran, so DoUpdate
    // returns FALSE for kPassedOn.
    void OnUpdatePassedOn(CCmdUI* cmdUI) { cmdUI->ContinueRouting(); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_COMMAND(kOverridden, OnOverridden)
    ON_COMMAND_EX(kDeclined, OnDeclined)
    ON_COMMAND_RANGE(kRangeFirst, kRangeLast, OnRange)
    ON_UPDATE_COMMAND_UI(kOverridden, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(kPassedOn, OnUpdatePassedOn)
END_MESSAGE_MAP()

struct CommandCase {
    UINT id;
    BOOL handled;
    std::vector<std::string> calls;
};

class MessageMapCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Each case gets a fresh target, so the call list holds the calls of this one command.
TEST_P(MessageMapCommandTest, FirstHandlerFromTheDerivedClassDecides)
{
    CDerivedTarget target;
    EXPECT_EQ(target.OnCmdMsg(GetParam().id, CN_COMMAND, nullptr, nullptr), GetParam().handled);
    EXPECT_EQ(target.m_calls, GetParam().calls);
}

// Both ends of a range entry belong to it: 110 and 113 reach OnRange with their own id, while 114
// finds no handler and leaves the list empty.
INSTANTIATE_TEST_SUITE_P(Commands, MessageMapCommandTest,
                         ::testing::Values(CommandCase{kBaseOnly, TRUE, {"base:only"}},
                                           CommandCase{kOverridden, TRUE, {"derived:overridden"}},
                                           // A declining handler leaves the command to the next target of the route.
                                           CommandCase{kDeclined, FALSE, {"derived:declined 102"}},
                                           CommandCase{kRangeFirst, TRUE, {"derived:range 110"}},
                                           CommandCase{kRangeLast, TRUE, {"derived:range 113"}},
                                           CommandCase{kRangeLast + 1, FALSE, {}}, CommandCase{kUnknown, FALSE, {}}));

class CRecordingCmdUI final : public CCmdUI {
public:
    // Records the state after passing it to the base class, so the base behaviour stays in effect
    // and the test can read the last value set.
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        m_bEnabled = on;
    }
    // Disabled by an earlier update, so that only this one can enable it.
    BOOL m_bEnabled = FALSE;
};

struct UpdateCase {
    UINT id;
    BOOL answered;  // an update handler took it
    BOOL enabled;   // after DoUpdate with items disabled when nobody handles them
};

class MessageMapUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(MessageMapUpdateTest, ItemsWithoutHandlersAreDisabled)
{
    CDerivedTarget target;
    CRecordingCmdUI item;
    item.m_nID = GetParam().id;
    // TRUE asks DoUpdate to disable items that nobody handles. Return value and enabled state are
    // separate results, which is why each case lists both.
    EXPECT_EQ(item.DoUpdate(&target, TRUE), GetParam().answered);
    EXPECT_EQ(item.m_bEnabled, GetParam().enabled);
    EXPECT_TRUE(target.m_calls.empty());
}

// kBaseOnly is unanswered but enabled, because a command handler exists for it. kPassedOn is
// unanswered and has no command handler, so it ends up disabled like kUnknown.
INSTANTIATE_TEST_SUITE_P(Updates, MessageMapUpdateTest,
                         ::testing::Values(UpdateCase{kOverridden, TRUE, FALSE}, UpdateCase{kBaseOnly, FALSE, TRUE},
                                           UpdateCase{kPassedOn, FALSE, FALSE}, UpdateCase{kUnknown, FALSE, FALSE}));

TEST(MessageMapLookupTest, HandlerInfoFindsTheTargetWithoutCalling)
{
    CDerivedTarget target;
    AFX_CMDHANDLERINFO info{nullptr};
    // A non-null info pointer turns the call into a lookup: it returns TRUE and fills in the
    // target, but the handler does not run, as the empty list confirms.
    EXPECT_TRUE(target.OnCmdMsg(kBaseOnly, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_TRUE(target.m_calls.empty());
}

}  // namespace
