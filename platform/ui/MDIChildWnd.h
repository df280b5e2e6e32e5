// CMDIChildWnd: the frame of one view of a document inside the main window's MDI area
// (a QMdiSubWindow). Its caption is the document's title, followed by ":<n>" when the
// document has several frames. Closing it (OnClose) asks its document (CanCloseFrame) and
// closes the document with its last frame. Made on the heap by the document template; deleted with its
// window. GUI thread only.
#pragma once

#include "platform/ui/FrameWnd.h"

class CMDIFrameWnd;
class QMdiSubWindow;

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)

public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Makes the child in the MDI area of the main window (parent when given, else the
    // application's main window, which must be a CMDIFrameWnd), with the context's view.
    // The child takes the next place of a cascade in the MDI area, sized to leave room for
    // the view whatever the view's own size hint. FALSE when there is no MDI frame or the view
    // cannot be made.
    BOOL LoadFrame(UINT resourceId, DWORD defaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    void DestroyWindow() override;
    // The view's widget is the sub-window's.
    void SetViewWidget(QWidget* widget) override;

    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    void MDIActivate();
    // The class library's MDI destroy: the child's window goes (and with it the frame).
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    // TRUE when the child is minimised.
    BOOL IsIconic() const;

    // Shows the child (nCmdShow -1: normally) and activates it.
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    // The sub-window behind the child; null before LoadFrame.
    QMdiSubWindow* GetSubWindow() const { return m_pSubWindow; }

private:
    class ChildWindow;

    // The default rectangle of a new child in the MDI area, the staggered-th of a cascade.
    void PlaceByDefault(int staggered);

    CMDIFrameWnd* m_pMDIFrame = nullptr;
    QMdiSubWindow* m_pSubWindow = nullptr;  // owned by the MDI area
};
