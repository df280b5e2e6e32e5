// CView: a window that shows a document inside a frame. A view is made by its frame from the
// view class of the creation context (CCreateContext, FrameWnd.h), joins the document then,
// leaves it when its window is destroyed, and is deleted with its window (PostNcDestroy).
// Commands reach the view first and then its document. GUI thread only.
#pragma once

#include "platform/ui/Wnd.h"

#include <memory>

struct CCreateContext;
class CDC;
class CDocument;
class CFrameWnd;
class CPrintInfo;
class CPrintPreview;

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

    // Printing (ViewPrinting.cpp), for the views whose message maps take ID_FILE_PRINT and
    // ID_FILE_PRINT_PREVIEW. A job runs OnPreparePrinting, OnBeginPrinting, then for each page
    // OnPrepareDC (which may end the job) and OnPrint, and last OnEndPrinting; a job that
    // cannot start, or fails on the way, is reported with the system's reason and leaves
    // nothing behind. The preview (PrintPreview.h) draws the same pages into a window; its
    // Print... runs the view's ID_FILE_PRINT command (OnFilePrint when the view has none).
    void OnFilePrint();
    void OnFilePrintPreview();
    // Before each page. The base lets a job with a known last page run up to it, and any
    // other one print its first page only.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);

protected:
    // The widget that shows the view, as a child of parent (which owns it). The base makes an
    // empty one; views with contents override it. Null fails Create.
    virtual QWidget* CreateViewWidget(QWidget* parent);
    // After the window is gone: deletes the view.
    virtual void PostNcDestroy();
    // The view's window has the new client size cx by cy; the base does nothing.
    virtual void OnSize(UINT type, int cx, int cy);
    // The view's window took the focus; the base does nothing.
    virtual void OnSetFocus();

    // The view's picture on pDC; the base draws nothing.
    virtual void OnDraw(CDC* pDC);
    // FALSE cancels the job. The base: DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // Takes the application's printer set-up; printing (not previewing) asks the user first
    // (pInfo->m_pPD), and the printer chosen becomes the application's. FALSE on Cancel or
    // when the dialog fails.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // One page, pInfo->m_nCurPage in pInfo->m_rectDraw. The base: OnDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

    CDocument* m_pDocument = nullptr;

private:
    friend class CDocument;      // joins and leaves through m_pDocument
    friend class CPrintPreview;  // runs the printing road for its pages

    class WindowWatch;

    CFrameWnd* m_pFrame = nullptr;
    std::unique_ptr<WindowWatch> m_pWatch;
};
