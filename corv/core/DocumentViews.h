// CDocumentViews: a document's views and their frames: showing and hiding them, and the
// visible lock by which the document holds itself while its views are visible. Part of
// CCorvDoc, which passes its members on to it; UI thread only.
#pragma once

#include "platform/win32/Types.h"

class CView;

namespace corvane::corv {

class CCorvDoc;

class CDocumentViews {
public:
    explicit CDocumentViews(CCorvDoc& document) : m_document(document) {}
    CDocumentViews(const CDocumentViews&) = delete;
    CDocumentViews& operator=(const CDocumentViews&) = delete;

    // The first view; null, after message 63865, when the document has none.
    CView* GetFirstView();
    // TRUE when a view of the document is visible.
    BOOL GetVisible() const;
    // Hiding destroys the view frames (HideViews), and the application hides itself when no
    // document is visible any more. Showing makes a frame and view when there is none, shows
    // the main window (the operator then controls the process) and every view, restored and
    // active; while its views are visible the document holds itself (the visible lock). A
    // document without a template (made by its class factory) first joins the application's
    // template as an embedded document.
    void ShowDocument(BOOL show);
    // Destroys every frame of the document's views without closing the document with its last
    // view. Views that were shown give up the visible lock, and with the main window hidden
    // the process goes back to COM; a document that nothing else holds then ends as the call
    // returns.
    void HideViews();
    // Gives up the visible lock when it is held: the views are gone without HideViews. The
    // document may end as the call returns.
    void ReleaseVisibleLock();
    // The visible lock is held.
    BOOL AreViewsVisible() const { return m_bViewsVisible; }
    // HideViews is destroying the frames.
    BOOL IsHidingViews() const { return m_bHidingViews; }

private:
    // A frame with a view of the document, from the template; the view, or null when there is
    // no template or the frame cannot be made.
    CView* MakeView();
    // Shows view in its MDI child, active and restored; TRUE when it was hidden before.
    BOOL ShowView(CView* view);
    // The visible lock: the document holds itself while its views are visible.
    void NoteViewsVisible();
    void NoteViewsHidden();

    CCorvDoc& m_document;
    BOOL m_bViewsVisible = FALSE;
    BOOL m_bHidingViews = FALSE;
};

}  // namespace corvane::corv
