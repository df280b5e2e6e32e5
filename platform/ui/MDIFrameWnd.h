// CMDIFrameWnd: the main window of a program with several documents open at once: a frame
// whose client is an MDI area (QMdiArea) holding the documents' child frames
// (CMDIChildWnd). Commands go to the active child frame first (and so to its view and
// document), then to the main frame and the application. Its message map answers the
// Window menu: ID_WINDOW_NEW (another frame on the active document), ID_WINDOW_CASCADE,
// ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT and ID_WINDOW_ARRANGE, and the commands of its list
// of child frames (AFX_IDM_FIRST_MDICHILD on). GUI thread only.
#pragma once

#include "platform/ui/FrameMenu.h"
#include "platform/ui/FrameWnd.h"

class CMDIChildWnd;
class QMdiArea;
class QMdiSubWindow;

inline constexpr UINT MDITILE_VERTICAL = 0x0000;
inline constexpr UINT MDITILE_HORIZONTAL = 0x0001;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)

public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // As CFrameWnd's, with the MDI area as the client. A context is not used: child frames
    // carry the views.
    BOOL LoadFrame(UINT resourceId, DWORD defaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    // Destroys the child frames first.
    void DestroyWindow() override;

    // The active child frame, or null; *maximized (when given) tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDICascade();
    // Qt's MDI area tiles one way only, so how is not told apart.
    void MDITile(UINT how = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    void MDIMaximize(CWnd* child);
    void MDIRestore(CWnd* child);

    // The active child frame, or the frame itself without one.
    CFrameWnd* GetActiveFrame() override;
    // The caption: "<title> - <active document's title>" (with FWS_ADDTOTITLE and an active
    // child), else the title.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // Active child frame, then as CFrameWnd (own map; application).
    BOOL OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    // Window menu commands.
    void OnWindowNew();
    BOOL OnMDIWindowCmd(UINT id);
    // The child frame of the list's item id comes to the front.
    BOOL OnWindowListCmd(UINT id);

    // For the child frames: the MDI area they live in, and their coming and going. A child
    // that goes hands the activation to the next one.
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    void AddChild(CMDIChildWnd* child);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // The child frames in the order they were made (the Window menu's list).
    CMDIChildWnd* GetChild(int index) const { return m_children[static_cast<std::size_t>(index)]; }
    void RemoveChild(CMDIChildWnd* child);
    // child (null for none) is now the active one: its menu (or the frame's own) is shown,
    // the caption follows its document.
    void OnChildActivated(CMDIChildWnd* child);

    DECLARE_MESSAGE_MAP()

private:
    CMDIChildWnd* ChildOf(const QMdiSubWindow* window) const;

    QMdiArea* m_pMdiArea = nullptr;  // owned by the main window
    std::vector<CMDIChildWnd*> m_children;
    CMDIChildWnd* m_pActiveChild = nullptr;
};
