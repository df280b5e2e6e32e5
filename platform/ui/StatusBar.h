// CStatusBar: the strip along the bottom of a frame's window. Its first pane (ID_SEPARATOR)
// stretches and shows menu prompts and messages (CFrameWnd::SetMessageText); each further
// pane is an indicator with a width, a text, a ground colour, a tool tip and pictures, each
// picture with a tip of its own, whose text and enabling its update handler may set,
// refreshed while the program idles. GUI thread only.
#pragma once

#include "platform/mfc/CommandIds.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CBitmap;
class CFrameWnd;
class QLabel;
class QStatusBar;

// A picture shown in a pane: its top-left corner in the pane's pixels, and the tool tip
// shown while the mouse is over it (empty for none). The bitmap belongs to the caller and
// must live while the pane shows it.
struct PanePicture {
    const CBitmap* bitmap;
    int left;
    int top;
    CString tip;
};

class CStatusBar : public CWnd {
    DECLARE_DYNAMIC(CStatusBar)

public:
    CStatusBar();
    ~CStatusBar() override;

    // Takes the bar of frame's window, control id id. FALSE without a frame window.
    BOOL Create(CFrameWnd* frame, UINT id = AFX_IDW_STATUS_BAR);
    // The panes: indicator ids, each showing its string at first (none for ID_SEPARATOR).
    // FALSE before Create.
    BOOL SetIndicators(const UINT* ids, int count);

    // The index of the pane of indicator id; -1 when there is none.
    int CommandToIndex(UINT id) const;
    // A pane's id, style (kept, not shown) and width in pixels; the first pane's width is
    // whatever the others leave.
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    // A pane's text; FALSE for an index that is no pane.
    BOOL SetPaneText(int index, LPCTSTR text);
    CString GetPaneText(int index) const;
    // A pane's ground, filled one pixel inside its edges behind its centred text.
    void SetPaneBackground(int index, COLORREF ground);
    // A pane's ground back to the bar's own.
    void ClearPaneBackground(int index);
    // A pane's tool tip; empty for none.
    void SetPaneTip(int index, LPCTSTR tip);
    // The pictures a pane shows over its ground, in place of those it showed; none clears
    // them.
    void SetPanePictures(int index, const std::vector<PanePicture>& pictures);
    // For tests: what a pane shows now, as it was given.
    std::vector<PanePicture> GetPanePictures(int index) const;

    // Each indicator asks its update handler through target; one no one answers or handles
    // is disabled when disableIfNoHandler is set.
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);

    void DestroyWindow() override;

protected:
    void OnTimer(UINT_PTR id) override;

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        QLabel* label;  // owned by the bar; null for the stretching first pane
        std::vector<PanePicture> pictures;
        std::vector<QLabel*> pictureLabels;  // owned by label, one per picture
    };

    QLabel* LabelOf(int index) const;

    CFrameWnd* m_pFrame = nullptr;
    QStatusBar* m_pBar = nullptr;  // owned by the frame's window
    std::vector<Pane> m_panes;
};
