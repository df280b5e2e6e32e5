// Changing the controller in use and switching mirroring on and off: which requests run and
// what the others are answered, and the mode bytes both links carry through a whole
// select, enable, disable and release.
#include "corvhw/core/mirroring/ControllerRules.h"

#include "shared/StatusCodes.h"

#include <gtest/gtest.h>

#include <map>

namespace corvane::corvhw {

namespace {

using Action = SControllerDecision::EAction;

// A valid dual document with both links, the primary in use, versions 600.
SControllerState Dual()
{
    // Mirroring can be switched on from this state as it stands, so a case changes just the fields
    // its rule turns on, and the status it expects can be traced to that change.
    SControllerState state;
    state.valid = TRUE;
    state.dual = TRUE;
    state.hasPrimaryLink = TRUE;
    state.hasBackUpLink = TRUE;
    state.inUse = 1;
    state.primaryVersion = 600;
    state.backUpVersion = 600;
    return state;
}

// One request to DecideControllerInUse: change edits the Dual() state, value is the controller
// asked for (0 releases), and the last three fields are the whole decision expected.
struct InUseCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture; what a case needs has
    // to be written in its body.
    void (*change)(SControllerState&);
    SHORT value;
    Action action;
    HRESULT status;
    // The controller the decision must name: 2 in the Select case, 0 for Release and for every
    // Answer.
    SHORT controller;
};

class ControllerInUseRequests : public ::testing::TestWithParam<InUseCase> {};

TEST_P(ControllerInUseRequests, RunOrAreAnswered)
{
    const InUseCase& c = GetParam();
    SControllerState state = Dual();
    c.change(state);
    const SControllerDecision decision = DecideControllerInUse(state, c.value);
    EXPECT_EQ(decision.action, c.action);
    EXPECT_EQ(decision.status, c.status);
    EXPECT_EQ(decision.controller, c.controller);
}

// Several rows break two rules at once and so pin the order of the checks. AnyWhileMirroring asks
// for 2 while 1 is in use and expects kMirroringIsEnabled, not kOtherControllerInUse; AMissingLink
// asks for the same and expects kControllerLinkMissing. AnyOfASingleDocument asks for 1, already
// in use, yet expects kNotDualDocument rather than kPropertyResent. The last lambda turns name
// into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerInUseRequests,
    ::testing::Values(
        InUseCase{"TheSameControllerIsAnsweredAtOnce", [](SControllerState&) {}, 1, Action::Answer, kPropertyResent, 0},
        InUseCase{"TheOtherOneWhileOneIsInUse", [](SControllerState&) {}, 2, Action::Answer, kOtherControllerInUse, 0},
        InUseCase{"AnyWhileMirroring", [](SControllerState& s) { s.mirroringEnabled = TRUE; }, 2, Action::Answer,
                  kMirroringIsEnabled, 0},
        InUseCase{"AnyWhileASwitchRuns", [](SControllerState& s) { s.busy = TRUE; }, 0, Action::Answer,
                  kControllerSwitchRunning, 0},
        InUseCase{"AnyOfASingleDocument", [](SControllerState& s) { s.dual = FALSE; }, 1, Action::Answer,
                  kNotDualDocument, 0},
        InUseCase{"AMissingLink", [](SControllerState& s) { s.hasBackUpLink = FALSE; }, 2, Action::Answer,
                  kControllerLinkMissing, 0},
        InUseCase{"SelectWhenNoneIsInUse", [](SControllerState& s) { s.inUse = 0; }, 2, Action::Select, S_OK, 2},
        InUseCase{"ReleaseTheOneInUse", [](SControllerState&) {}, 0, Action::Release, S_OK, 0},
        InUseCase{"ReleaseWhenNoneIsInUse", [](SControllerState& s) { s.inUse = 0; }, 0, Action::Answer,
                  kPropertyResent, 0},
        InUseCase{"AValueNoControllerHas", [](SControllerState&) {}, 3, Action::Answer, E_FAIL, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One request to DecideMirroringEnabled, which decides with a bare HRESULT: S_OK starts the
// operation, and another value is the answer to the request.
struct MirroringCase {
    const char* name;
    void (*change)(SControllerState&);
    BOOL value;
    HRESULT decision;
};

class MirroringRequests : public ::testing::TestWithParam<MirroringCase> {};

TEST_P(MirroringRequests, StartTheOperationOrAreAnswered)
{
    SControllerState state = Dual();
    GetParam().change(state);
    EXPECT_EQ(DecideMirroringEnabled(state, GetParam().value), GetParam().decision);
}

// AVersionBelow550 leaves backUpVersion at 600, so 549 against 600 breaks both version rules and
// kLinkDualNeedsNewerVersion has to win; DifferentVersions uses 560 and 570 to get past the lower
// limit. An old version doesn't stop a disable: with primaryVersion 500 it still gets S_OK. With
// inUse 0 mirroring counts as off, so a disable is then a resend.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirroringRequests,
    ::testing::Values(
        MirroringCase{"Enable", [](SControllerState&) {}, TRUE, S_OK},
        MirroringCase{"Disable", [](SControllerState& s) { s.mirroringEnabled = TRUE; }, FALSE, S_OK},
        MirroringCase{"TheStateThatHolds", [](SControllerState& s) { s.mirroringEnabled = TRUE; }, TRUE,
                      kPropertyResent},
        MirroringCase{"EnabledButNoneInUseReadsAsOff",
                      [](SControllerState& s) { s.mirroringEnabled = TRUE, s.inUse = 0; }, FALSE, kPropertyResent},
        MirroringCase{"WhileAnOperationRuns", [](SControllerState& s) { s.busy = TRUE; }, TRUE,
                      kControllerSwitchRunning},
        MirroringCase{"NotValid", [](SControllerState& s) { s.valid = FALSE; }, TRUE, kNotDualDocument},
        MirroringCase{"WithoutTheBackUpLink", [](SControllerState& s) { s.hasBackUpLink = FALSE; }, TRUE,
                      kControllerLinkMissing},
        MirroringCase{"WithNoneInUse", [](SControllerState& s) { s.inUse = 0; }, TRUE, kNoControllerInUse},
        MirroringCase{"AVersionBelow550", [](SControllerState& s) { s.primaryVersion = 549; }, TRUE,
                      kLinkDualNeedsNewerVersion},
        MirroringCase{"DifferentVersions", [](SControllerState& s) { s.primaryVersion = 560, s.backUpVersion = 570; },
                      TRUE, kSpecificationVersionsDiffer},
        MirroringCase{"OldVersionsMayStillDisable",
                      [](SControllerState& s) { s.mirroringEnabled = TRUE, s.primaryVersion = 500; }, FALSE, S_OK}),
    [](const auto& info) { return std::string(info.param.name); });

// Both links' mode bytes as a document would send them, from 0x00 on each.
class LinkModes {
public:
    void Send(SMirroringStep::ELink link, ELinkModeChange change)
    {
        // A reference, because NextLinkMode works from the mode the link has now and its result
        // must replace that mode for the next change.
        BYTE& mode = link == SMirroringStep::ELink::Source ? source : mirror;
        mode = NextLinkMode(change, mode);
    }
    void Run(BOOL enable)
    {
        // A step may carry no message; it leaves both modes as they are.
        for (const SMirroringStep& step : MirroringSteps(enable))
            if (step.message)
                Send(step.message->link, step.message->change);
    }

    BYTE source = 0x00;
    BYTE mirror = 0x00;
};

// The source and mirror bytes run 0x00/0x00 at first, 0x11/0x11 released, 0x00/0x11 with the
// source selected, 0x08/0x13 enabled and 0x00/0x11 disabled. Each stage starts from the modes the
// last one left, so the order of the calls is part of the test.
TEST(LinkModeTest, ALinkSelectedMirroredAndReleasedCarriesItsModeThroughEveryStep)
{
    LinkModes modes;
    modes.Send(SMirroringStep::ELink::Mirror, ELinkModeChange::ReleaseController);
    modes.Send(SMirroringStep::ELink::Source, ELinkModeChange::ReleaseController);
    EXPECT_EQ(std::make_pair(modes.source, modes.mirror), std::make_pair(BYTE{0x11}, BYTE{0x11}));
    modes.Send(SMirroringStep::ELink::Source, ELinkModeChange::SelectController);
    EXPECT_EQ(modes.source, 0x00);
    modes.Run(TRUE);
    EXPECT_EQ(std::make_pair(modes.source, modes.mirror), std::make_pair(BYTE{0x08}, BYTE{0x13}));
    modes.Run(FALSE);
    EXPECT_EQ(std::make_pair(modes.source, modes.mirror), std::make_pair(BYTE{0x00}, BYTE{0x11}));
    // MirroringFailed on links that are no longer mirrored must change nothing: 0x00 and 0x11
    // stay.
    modes.Send(SMirroringStep::ELink::Source, ELinkModeChange::MirroringFailed);
    modes.Send(SMirroringStep::ELink::Mirror, ELinkModeChange::MirroringFailed);
    EXPECT_EQ(std::make_pair(modes.source, modes.mirror), std::make_pair(BYTE{0x00}, BYTE{0x11}));
}

}  // namespace

}  // namespace corvane::corvhw
