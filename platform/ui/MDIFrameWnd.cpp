/*
 * Runs a main window whose client is a QMdiArea full of child frames. m_children keeps the
 * children in the order they were added, and m_pActiveChild is the one that commands, title and
 * menu follow. Children enter and leave through AddChild and RemoveChild, called from their own
 * LoadFrame and DestroyWindow. Activation by Qt, by MDIActivate or by the loss of the active child
 * ends in OnChildActivated, which switches views, menu and caption together.
 */
#include "platform/ui/MDIFrameWnd.h"

#include "platform/mfc/CommandIds.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + AFX_MDI_WINDOW_LIST_COUNT - 1, OnWindowListCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext*)
{
    // The context is dropped: views belong to the children, and the MDI area takes the client
    // place a view would have had.
    if (!CFrameWnd::LoadFrame(resourceId, defaultStyle, parent, nullptr))
        return FALSE;
    m_pMdiArea = new QMdiArea;
    SetViewWidget(m_pMdiArea);
    QObject::connect(m_pMdiArea, &QMdiArea::subWindowActivated, m_pMdiArea, [this](QMdiSubWindow* window) {
        // A window that is not in m_children changes nothing. That covers a new child, which its
        // LoadFrame puts into the area before calling AddChild.
        if (CMDIChildWnd* child = ChildOf(window))
            OnChildActivated(child);
    });
    return TRUE;
}

void CMDIFrameWnd::DestroyWindow()
{
    // Each child's DestroyWindow calls RemoveChild, which shortens m_children and so ends the
    // loop; an iterator over the vector would not survive that.
    while (!m_children.empty())
        m_children.back()->DestroyWindow();
    m_pMdiArea = nullptr;
    // Comes last, because the frame is deleted along with its window.
    CFrameWnd::DestroyWindow();
}

CMDIChildWnd* CMDIFrameWnd::ChildOf(const QMdiSubWindow* window) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [window](const CMDIChildWnd* child) { return child->GetSubWindow() == window; });
    return found == m_children.end() ? nullptr : *found;
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child)
{
    m_children.push_back(child);
}

void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    if (m_pActiveChild != child)
        return;
    // The leaving child has already destroyed its views, so it is forgotten first and
    // OnChildActivated sends it no deactivation. With A, B and C added in that order and C closed
    // while active, B takes over, even if A was used more recently.
    m_pActiveChild = nullptr;
    OnChildActivated(m_children.empty() ? nullptr : m_children.back());
}

void CMDIFrameWnd::OnChildActivated(CMDIChildWnd* child)
{
    // Only a repeated child is skipped. Null passes even when no child is active, since
    // RemoveChild counts on it to bring back the frame's own menu and title.
    if (child == m_pActiveChild && child)
        return;
    CView* previousView = m_pActiveChild ? m_pActiveChild->GetActiveView() : nullptr;
    // Set before the views are told, so that a view asking for the active child from
    // OnActivateView gets the new one.
    m_pActiveChild = child;
    CView* view = child ? child->GetActiveView() : nullptr;
    if (previousView)
        previousView->OnActivateView(FALSE, view, previousView);
    if (view)
        view->OnActivateView(TRUE, view, previousView);
    CFrameMenu* menu = child ? child->GetFrameMenu() : nullptr;
    // A child without a menu leaves the frame's own in the bar.
    ShowMenu(menu && menu->HasMenu() ? menu : GetFrameMenu());
    OnUpdateFrameTitle(TRUE);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    if (maximized)
        *maximized = m_pActiveChild && m_pActiveChild->GetSubWindow()->isMaximized();
    return m_pActiveChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    auto* frame = dynamic_cast<CMDIChildWnd*>(child);
    if (!frame || !ChildOf(frame->GetSubWindow()))
        return;
    m_pMdiArea->setActiveSubWindow(frame->GetSubWindow());
    // Qt need not signal when the window is already its active one, so the switch is also made
    // here; if the signal did arrive, this call returns at once.
    OnChildActivated(frame);
}

void CMDIFrameWnd::MDICascade()
{
    m_pMdiArea->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile(UINT)
{
    // Both tiling commands give the same layout, as QMdiArea has a single tiling.
    m_pMdiArea->tileSubWindows();
}

void CMDIFrameWnd::MDIIconArrange()
{
    for (CMDIChildWnd* child : m_children) {
        if (child->IsIconic())
            child->GetSubWindow()->showMinimized();
    }
}

void CMDIFrameWnd::MDIMaximize(CWnd* child)
{
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(child))
        frame->MDIMaximize();
}

void CMDIFrameWnd::MDIRestore(CWnd* child)
{
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(child))
        frame->MDIRestore();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    if (m_pActiveChild)
        return m_pActiveChild;
    return this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* document = m_pActiveChild ? m_pActiveChild->GetActiveDocument() : nullptr;
    // A null name stands for the title without a document.
    UpdateFrameTitleForDocument(addToTitle && document ? static_cast<LPCTSTR>(document->GetTitle()) : nullptr);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The active child comes first, so its view and document can take a command before this
    // frame's message map sees it.
    if (m_pActiveChild && m_pActiveChild->OnCmdMsg(nID, nCode, extra, handlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, extra, handlerInfo);
}

void CMDIFrameWnd::OnWindowNew()
{
    CDocument* document = m_pActiveChild ? m_pActiveChild->GetActiveDocument() : nullptr;
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return;
    // Opens a second frame on the same document, with the active child passed as the frame to
    // start from.
    CFrameWnd* frame = docTemplate->CreateNewFrame(document, m_pActiveChild);
    if (frame)
        docTemplate->InitialUpdateFrame(frame, document);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT id)
{
    switch (id) {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        return TRUE;
    default:
        // FALSE tells the message map that the command was not handled, so it goes on to the next
        // target.
        return FALSE;
    }
}

BOOL CMDIFrameWnd::OnWindowListCmd(UINT id)
{
    // The message map's range keeps id at or above the first one, so the unsigned subtraction
    // cannot wrap. The first id plus 2 picks m_children[2], the third child, and an id beyond the
    // children is left unhandled.
    const std::size_t index = id - AFX_IDM_FIRST_MDICHILD;
    if (index >= m_children.size())
        return FALSE;
    MDIActivate(m_children[index]);
    return TRUE;
}
