/*
 * Tests a snapshot of the document's state in a fixed order, where the first condition that fails
 * gives the answer, so reordering the tests changes the status a caller hears. The mode bytes and
 * the two mirroring sequences come from constant tables. Nothing here keeps state between calls.
 */
#include "corvhw/core/mirroring/ControllerRules.h"

#include "shared/StatusCodes.h"

#include <iterator>

namespace corvane::corvhw {

namespace {

struct SModeMask {
    ELinkModeChange change;
    BYTE keep;  // ANDed with the last byte
    BYTE set;   // then ORed
};

// Bits outside a row's two masks keep their last value. From 0x00 in use and 0x11 released,
// enabling gives the mirror (0x11 & 0xF7) | 0x13 = 0x13 and the source (0x00 & 0xEC) | 0x08 =
// 0x08; disabling takes them back to 0x11 and 0x00.
constexpr SModeMask kModeMasks[] = {
    {ELinkModeChange::SelectController, 0xEE, 0x00},      {ELinkModeChange::ReleaseController, 0xFF, 0x11},
    {ELinkModeChange::EnableMirroringFirst, 0xF7, 0x13},  {ELinkModeChange::EnableMirroringLast, 0xEC, 0x08},
    {ELinkModeChange::DisableMirroringFirst, 0xF7, 0x00}, {ELinkModeChange::DisableMirroringSecond, 0xFD, 0x11},
    {ELinkModeChange::MirroringFailed, 0xF5, 0x00},
};

// Mirroring needs both controllers at this specification version at least.
constexpr WORD kMirroringVersion = 550;

using Step = SMirroringStep;

constexpr Step kEnableSteps[] = {
    {Step::EWork::BringUp, Step::SModeMessage{Step::ELink::Mirror, ELinkModeChange::EnableMirroringFirst}},
    {Step::EWork::StartMirroring, std::nullopt},
    {Step::EWork::InStep, Step::SModeMessage{Step::ELink::Source, ELinkModeChange::EnableMirroringLast}},
};

constexpr Step kDisableSteps[] = {
    {Step::EWork::BringUp, Step::SModeMessage{Step::ELink::Source, ELinkModeChange::DisableMirroringFirst}},
    {Step::EWork::None, Step::SModeMessage{Step::ELink::Mirror, ELinkModeChange::DisableMirroringSecond}},
};

SControllerDecision Answer(HRESULT status)
{
    return {SControllerDecision::EAction::Answer, status, 0};
}

BOOL HasLink(const SControllerState& state, SHORT controller)
{
    return controller == 1 ? state.hasPrimaryLink : state.hasBackUpLink;
}

}  // namespace

BYTE NextLinkMode(ELinkModeChange change, BYTE last)
{
    for (const SModeMask& mask : kModeMasks)
        if (mask.change == change)
            return static_cast<BYTE>((last & mask.keep) | mask.set);
    return last;
}

BOOL IsMirroringEnabled(const SControllerState& state)
{
    return state.dual && state.inUse != 0 && state.mirroringEnabled;
}

SControllerDecision DecideControllerInUse(const SControllerState& state, SHORT value)
{
    if (!state.valid || !state.dual)
        return Answer(kNotDualDocument);
    // Tests the stored flag, not IsMirroringEnabled, so the put is refused even when no controller
    // is in use.
    if (state.mirroringEnabled)
        return Answer(kMirroringIsEnabled);
    if (state.busy)
        return Answer(kControllerSwitchRunning);
    // Zero names no link, so it is settled before the link test. The decision's controller stays
    // 0: the one to release is state.inUse.
    if (value == 0)
        return state.inUse == 0 ? Answer(kPropertyResent) : SControllerDecision{SControllerDecision::EAction::Release};
    if (value != 1 && value != 2)
        return Answer(E_FAIL);
    if (!HasLink(state, value))
        return Answer(kControllerLinkMissing);
    // With 1 in use, a put of 1 is resent and a put of 2 refused; changing over takes a put of 0
    // first.
    if (state.inUse != 0)
        return Answer(state.inUse == value ? kPropertyResent : kOtherControllerInUse);
    return {SControllerDecision::EAction::Select, S_OK, value};
}

HRESULT DecideMirroringEnabled(const SControllerState& state, BOOL value)
{
    if (!state.valid || !state.dual)
        return kNotDualDocument;
    if (state.busy)
        return kControllerSwitchRunning;
    // The negations compare truth values, so a value of -1 equals TRUE. Disabling what is already
    // off ends here, even with a link missing.
    if (!value == !IsMirroringEnabled(state))
        return kPropertyResent;
    if (!state.hasPrimaryLink || !state.hasBackUpLink)
        return kControllerLinkMissing;
    if (state.inUse == 0)
        return kNoControllerInUse;
    if (!value)
        return S_OK;
    if (state.primaryVersion < kMirroringVersion || state.backUpVersion < kMirroringVersion)
        return kLinkDualNeedsNewerVersion;
    // Both versions have to match exactly: 550 with 560 passes the minimum but is refused.
    return state.primaryVersion == state.backUpVersion ? S_OK : kSpecificationVersionsDiffer;
}

std::span<const SMirroringStep> MirroringSteps(BOOL enable)
{
    if (enable)
        return kEnableSteps;
    return kDisableSteps;
}

}  // namespace corvane::corvhw
