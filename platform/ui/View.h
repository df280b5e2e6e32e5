// CView: a window that shows a document inside a frame. A view is made by its frame from the
// view class of the creation context (CCreateContext, FrameWnd.h), joins the document then,
// leaves it when its window is destroyed, and is deleted with its window (PostNcDestroy).
// Commands reach the view first and then its document. GUI thread only.
#pragma once

#include "platform/ui/Wnd.h"

struct CCreateContext;
class CDocument;
class CFrameWnd;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame the view lives in; null before Create.
    CFrameWnd* GetParentFrame() const { return m_pFrame; }

    // Makes the view's window (CreateViewWidget) as the client of frame, with control id id,
    // and adds it to context's document (when there is one). FALSE when the widget cannot be
    // made.
    virtual BOOL Create(CFrameWnd* frame, UINT id, CCreateContext* context);
    // Destroys the window; the view leaves its document and is deleted (PostNcDestroy).
    void DestroyWindow() override;

    // After the frame and its views exist: OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed (UpdateAllViews); the base repaints the view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // The view became (activate TRUE) or stopped being the frame's active view.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);

    // The view's own message map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    // The widget that shows the view, as a child of parent (which owns it). The base makes an
    // empty one; views with contents override it. Null fails Create.
    virtual QWidget* CreateViewWidget(QWidget* parent);
    // After the window is gone: deletes the view.
    virtual void PostNcDestroy();

    CDocument* m_pDocument = nullptr;

private:
    friend class CDocument;  // joins and leaves through m_pDocument

    CFrameWnd* m_pFrame = nullptr;
};
