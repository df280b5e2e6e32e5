#include "corv/core/MainFrame.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/CorvView.h"
#include "corv/core/MainFrameState.h"
#include "corv/res/resource.h"

#include "platform/mfc/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"

#include <iterator>

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_MODEL, OnUpdateModelPane)
    ON_UPDATE_COMMAND_UI(ID_DOWNLOAD, OnUpdateTransfer)
    ON_UPDATE_COMMAND_UI(ID_UPLOAD, OnUpdateTransfer)
END_MESSAGE_MAP()

namespace {

constexpr UINT kToolBarButtons[] = {
    ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR,           ID_EDIT_CUT,   ID_EDIT_COPY,
    ID_EDIT_PASTE, ID_EDIT_UNDO, ID_SEPARATOR, ID_COMMUNICATION_SETUP, ID_GO_ON_LINE, ID_STATUS_DISPLAY,
    ID_SEPARATOR,  ID_DOWNLOAD,  ID_UPLOAD,    ID_SEPARATOR,           ID_HELP_INDEX, ID_CONTEXT_HELP,
};

constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_SUPERVISOR, ID_INDICATOR_STATUS, ID_INDICATOR_MODEL};

struct PaneWidth {
    UINT id;
    int pixels;  // 0: the width of its text times 1.6
};

constexpr PaneWidth kPaneWidths[] = {{ID_INDICATOR_SUPERVISOR, 19}, {ID_INDICATOR_STATUS, 35}, {ID_INDICATOR_MODEL, 0}};
constexpr int kModelPaneStretchTenths = 16;

constexpr LONG kMinimumWidth = 437;
constexpr LONG kMinimumHeight = 353;

}  // namespace

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context)
{
    // The caption is the program's alone: the active document's name is not added.
    if (!CMDIFrameWnd::LoadFrame(resourceId, defaultStyle & ~FWS_ADDTOTITLE, parent, context))
        return FALSE;
    if (CreateToolBar() && CreateStatusBar())
        return TRUE;
    DestroyWindow();
    return FALSE;
}

BOOL CMainFrame::CreateToolBar()
{
    return m_wndToolBar.CreateEx(this, AFX_IDW_TOOLBAR) && m_wndToolBar.LoadBitmap(IDB_MAINFRAME_TOOLBAR) &&
           m_wndToolBar.SetButtons(kToolBarButtons, static_cast<int>(std::size(kToolBarButtons)));
}

BOOL CMainFrame::CreateStatusBar()
{
    if (!m_wndStatusBar.Create(this, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return FALSE;
    for (const PaneWidth& pane : kPaneWidths) {
        const int index = m_wndStatusBar.CommandToIndex(pane.id);
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        m_wndStatusBar.GetPaneInfo(index, id, style, width);
        m_wndStatusBar.SetPaneInfo(index, id, style,
                                   pane.pixels != 0 ? pane.pixels : width * kModelPaneStretchTenths / 10);
    }
    return TRUE;
}

void CMainFrame::DestroyWindow()
{
    m_wndToolBar.DestroyWindow();
    m_wndStatusBar.DestroyWindow();
    CMDIFrameWnd::DestroyWindow();
}

void CMainFrame::UpdateStatusBar()
{
    m_wndStatusBar.OnUpdateCmdUI(this, TRUE);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize = {kMinimumWidth, kMinimumHeight};
}

FrameDocumentState CMainFrame::ActiveDocumentState()
{
    FrameDocumentState state;
    CMDIChildWnd* child = MDIGetActive();
    auto* view = child ? dynamic_cast<CCorvView*>(child->GetActiveView()) : nullptr;
    state.hasDocument = view && dynamic_cast<CCorvDoc*>(view->GetDocument());
    state.busy = view && view->IsBusy();
    return state;
}

void CMainFrame::OnUpdateModelPane(CCmdUI* cmdUI)
{
    cmdUI->Enable();
    const int index = m_wndStatusBar.CommandToIndex(ID_INDICATOR_MODEL);
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    auto* document = view ? dynamic_cast<CCorvDoc*>(view->GetDocument()) : nullptr;
    if (!document) {
        CString blanks;
        blanks.LoadString(ID_INDICATOR_MODEL);
        cmdUI->SetText(blanks);
        m_wndStatusBar.ClearPaneBackground(index);
        return;
    }
    const ModelStatePane pane = ModelStatePaneOf(document->GetSystemModel(), ActiveDocumentState().onLine);
    cmdUI->SetText(pane.text);
    m_wndStatusBar.SetPaneBackground(index, pane.ground);
}

void CMainFrame::OnUpdateTransfer(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanTransfer(ActiveDocumentState()));
}
