// CToolBar: a row of command buttons along the top of a frame's window. Each button sends its
// command to the frame as a menu item does, shows the text after the '\n' of its command's
// string as its tool tip and the text before it in the frame's status bar while the pointer is
// on it (fly-by help). Its enabling follows the command's update handler, refreshed while the
// program idles. GUI thread only.
#pragma once

#include "platform/mfc/CommandIds.h"
#include "platform/ui/Wnd.h"

#include <memory>

class CFrameWnd;
class QAction;
class QImage;
class QToolBar;

class CToolBar : public CWnd {
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar();
    ~CToolBar() override;

    // Makes the bar, control id id, at the top of frame's window. FALSE without a frame window.
    BOOL CreateEx(CFrameWnd* frame, UINT id = AFX_IDW_TOOLBAR);
    // The buttons' pictures: bitmap resource id, a strip of pictures kButtonWidth pixels wide.
    // FALSE when there is no such bitmap or it cannot be read.
    BOOL LoadBitmap(UINT id);
    // The buttons, in order: command ids, ID_SEPARATOR for a gap. The n-th button that is no
    // gap shows the n-th picture. FALSE before CreateEx.
    BOOL SetButtons(const UINT* ids, int count);
    // Each button asks its command's update handler through target whether it is enabled; one
    // no one answers or handles is disabled when disableIfNoHandler is set.
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
    // The button of command id, for tests that read or press it; null when there is none.
    QAction* FindButton(UINT id) const;

    void DestroyWindow() override;

    static constexpr int kButtonWidth = 16;

protected:
    void OnTimer(UINT_PTR id) override;

private:
    void Send(UINT id) const;

    CFrameWnd* m_pFrame = nullptr;
    QToolBar* m_pBar = nullptr;        // owned by the frame's window
    std::unique_ptr<QImage> m_pStrip;  // the pictures of LoadBitmap, side by side
};
