// The rules by which a dual hardware document changes the controller in use and switches
// mirroring on and off: the link mode byte each change sends, whether a ControllerInUse or
// ControllerMirroringEnabled request runs or is answered at once, and the steps of the
// mirroring operation. Pure functions of the state that the request finds; the document
// sends the messages and keeps the state. Any thread.
#pragma once

#include "platform/win32/Errors.h"
#include "platform/win32/Types.h"

#include <optional>
#include <span>

namespace corvane::corvhw {

// The occasions on which a link is sent a new mode byte (message 0x08).
enum class ELinkModeChange {
    SelectController,        // the link selected
    ReleaseController,       // the active link
    EnableMirroringFirst,    // the mirror link
    EnableMirroringLast,     // the source link
    DisableMirroringFirst,   // the source link
    DisableMirroringSecond,  // the mirror link
    MirroringFailed,         // each surviving link
};

// The mode byte a link sends for change, derived from the one it sent last.
BYTE NextLinkMode(ELinkModeChange change, BYTE last);

// What a request of a dual document finds. Controllers are 1 (primary) and 2 (back-up).
struct SControllerState {
    BOOL valid = FALSE;
    BOOL dual = FALSE;
    BOOL mirroringEnabled = FALSE;
    // A controller switch or a mirroring operation runs.
    BOOL busy = FALSE;
    BOOL hasPrimaryLink = FALSE;
    BOOL hasBackUpLink = FALSE;
    // The controller in use; 0 for none.
    SHORT inUse = 0;
    // The two controllers' specification versions.
    WORD primaryVersion = 0;
    WORD backUpVersion = 0;
};

// ControllerMirroringEnabled as clients read it: dual, a controller in use, and enabled.
BOOL IsMirroringEnabled(const SControllerState& state);

struct SControllerDecision {
    enum class EAction {
        Answer,   // the caller hears status (with the current value); nothing is sent
        Select,   // make controller the pending link and send it the select mode
        Release,  // release the controller in use
    };
    EAction action = EAction::Answer;
    HRESULT status = S_OK;
    SHORT controller = 0;
};

// A ControllerInUse put of value: refused (kNotDualDocument, kMirroringIsEnabled,
// kControllerSwitchRunning, kControllerLinkMissing, kOtherControllerInUse, E_FAIL for a value
// other than 0 to 2), answered kPropertyResent when the value already holds, or run.
SControllerDecision DecideControllerInUse(const SControllerState& state, SHORT value);

// A ControllerMirroringEnabled put of value: S_OK to start the mirroring operation, else
// the answer: kNotDualDocument, kControllerSwitchRunning, kPropertyResent when the value
// already holds, kControllerLinkMissing, kNoControllerInUse, and when enabling
// kLinkDualNeedsNewerVersion (a version below 550) or kSpecificationVersionsDiffer.
HRESULT DecideMirroringEnabled(const SControllerState& state, BOOL value);

// One step of the mirroring operation: its work, then its link mode message, if any.
struct SMirroringStep {
    enum class EWork {
        None,
        BringUp,         // set the bring-up flag (enabling: first clear the check-wanted flag)
        StartMirroring,  // record the partners, mark mirroring pending, start every table's
                         // mirror copy, and let a sync marker through the active link's queue
        InStep,          // clear the bring-up flag, set the in-step flag
    };
    // The link in use (the source) or the other one (the mirror).
    enum class ELink { Source, Mirror };
    struct SModeMessage {
        ELink link;
        ELinkModeChange change;
    };

    EWork work;
    std::optional<SModeMessage> message;
};

// The steps of enabling (TRUE) or disabling mirroring in order; each runs when the one
// before succeeded.
std::span<const SMirroringStep> MirroringSteps(BOOL enable);

}  // namespace corvane::corvhw
