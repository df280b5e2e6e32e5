/*
 * Brings a frame's system commands into line with its configuration view's busy state at the
 * moment of the call.
 */
#include "corv/core/SystemCommands.h"

#include "corv/core/CorvView.h"

#include "platform/ui/FrameWnd.h"

namespace corvane::corv {

namespace {

constexpr UINT kTransferGreyedCommands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};

}  // namespace

void EnableSystemCommandsForView(CFrameWnd& frame, CView* view)
{
    // The cast gives null for a null view too, so one test covers both cases.
    auto* corvView = dynamic_cast<CCorvView*>(view);
    if (!corvView)
        return;
    const BOOL enable = !corvView->IsBusy();
    for (UINT command : kTransferGreyedCommands)
        frame.EnableSystemCommand(command, enable);
}

}  // namespace corvane::corv
