// What the configuration server's frames do with their system commands: while the view of
// their document is busy with a transfer, restore, move, size, minimise, maximise and close
// are greyed, so that the window stays as it is until the transfer ends. UI thread.
#pragma once

class CFrameWnd;
class CView;

namespace corvane::corv {

// Greys the commands on frame while view (a configuration view) is busy, enables them
// otherwise; nothing for a view of another kind or none.
void EnableSystemCommandsForView(CFrameWnd& frame, CView* view);

}  // namespace corvane::corv
