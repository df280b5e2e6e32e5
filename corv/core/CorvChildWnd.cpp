/*
 * Sets up a document's window and decides what closing it does to the document. OnClose reads the
 * document's hold flag once, lets an unheld document refuse, then looks for other frames before it
 * destroys the frame alone or closes the document.
 */
#include "corv/core/CorvChildWnd.h"

#include "corv/core/SystemCommands.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CCorvChildWnd, CMDIChildWnd)

namespace {

constexpr LONG kMinimumWidth = 432;
constexpr LONG kMinimumHeight = 260;

}  // namespace

BOOL CCorvChildWnd::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context)
{
    // Read before the base creates this frame, which may itself become the active one.
    auto* mainFrame = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    BOOL activeMaximized = FALSE;
    const bool maximize = !mainFrame || !mainFrame->MDIGetActive(&activeMaximized) || activeMaximized;
    if (!CMDIChildWnd::LoadFrame(resourceId, defaultStyle, parent, context))
        return FALSE;
    if (maximize)
        MDIMaximize();
    return TRUE;
}

void CCorvChildWnd::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize = {kMinimumWidth, kMinimumHeight};
}

void CCorvChildWnd::OnInitMenu()
{
    EnableSystemCommandsForView(*this, GetActiveView());
}

BOOL CCorvChildWnd::DocumentHasOtherFrame(CDocument& document) const
{
    for (POSITION position = document.GetFirstViewPosition(); position;) {
        // Several views inside this frame do not count; one view in another frame is enough.
        if (document.GetNextView(position)->GetParentFrame() != this)
            return TRUE;
    }
    return FALSE;
}

void CCorvChildWnd::OnClose()
{
    CDocument* document = GetActiveDocument();
    if (!document) {
        DestroyWindow();
        return;
    }
    const BOOL held = document->m_bEmbedded;
    if (!held && !document->CanCloseFrame(this))
        return;
    if (DocumentHasOtherFrame(*document)) {
        document->PreCloseFrame(this);
        DestroyWindow();
        return;
    }
    if (!held) {
        // This can delete both document and frame, so nothing may touch either afterwards.
        document->OnCloseDocument();
        return;
    }
    // The document outlives its last view: its clients end it with their last reference.
    const BOOL autoDelete = document->m_bAutoDelete;
    // With auto-delete on, losing its last view would make the document close itself; the old
    // setting returns once the views are gone.
    document->m_bAutoDelete = FALSE;
    DestroyWindow();
    document->m_bAutoDelete = autoDelete;
}

}  // namespace corvane::corv
