/*
 * Builds the main window with its bars and pictures, keeps the status panes and commands in step
 * with the active document, and runs the closing sequence. The update handlers start from the
 * active child frame and its view's document; for the commands, ActiveDocumentState condenses
 * these into a plain state that CanTransfer and CanGoOnLine judge. LoadFrame has to succeed before
 * the pane handlers run, since they look up pane indexes and hand out pointers to the loaded
 * pictures.
 */
#include "corv/core/MainFrame.h"

#include "corv/core/BroadcastMessageDlg.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvView.h"
#include "corv/core/MainFrameState.h"
#include "corv/core/SystemCommands.h"
#include "corv/res/resource.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/OleLock.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"

#include <initializer_list>
#include <iterator>

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SUPERVISOR, OnUpdateSupervisorPane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_MODEL, OnUpdateModelPane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_STATUS, OnUpdateStatusPane)
    ON_UPDATE_COMMAND_UI(ID_DOWNLOAD, OnUpdateTransfer)
    ON_UPDATE_COMMAND_UI(ID_UPLOAD, OnUpdateTransfer)
    ON_UPDATE_COMMAND_UI(ID_GO_ON_LINE, OnUpdateGoOnLine)
    ON_COMMAND(ID_GO_ON_LINE, OnGoOnLine)
    ON_COMMAND(ID_BROADCAST, OnBroadcast)
END_MESSAGE_MAP()

namespace {

// The order must follow the images of the tool bar bitmap, which are dealt out from left to right;
// separators take no image.
constexpr UINT kToolBarButtons[] = {
    ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR,           ID_EDIT_CUT,   ID_EDIT_COPY,
    ID_EDIT_PASTE, ID_EDIT_UNDO, ID_SEPARATOR, ID_COMMUNICATION_SETUP, ID_GO_ON_LINE, ID_STATUS_DISPLAY,
    ID_SEPARATOR,  ID_DOWNLOAD,  ID_UPLOAD,    ID_SEPARATOR,           ID_HELP_INDEX, ID_CONTEXT_HELP,
};

// The leading separator is the pane for message texts. The others are found by id through
// CommandToIndex, so their positions are not fixed elsewhere.
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_SUPERVISOR, ID_INDICATOR_STATUS, ID_INDICATOR_MODEL};

struct PaneWidth {
    UINT id;
    int pixels;  // 0: the width of its text times 1.6
};

constexpr PaneWidth kPaneWidths[] = {{ID_INDICATOR_SUPERVISOR, 19}, {ID_INDICATOR_STATUS, 35}, {ID_INDICATOR_MODEL, 0}};
constexpr int kModelPaneStretchTenths = 16;

// A picture, and the points from which its magenta ground is filled with the button face.
struct PictureSource {
    UINT id;
    // A fill spreads over connected ground and stops at the drawing, so each enclosed patch needs
    // a point of its own.
    std::initializer_list<POINT> groundPoints;
};

// In each pair the picture for "off" comes first and the one for "on" second, the order by which
// PictureIn indexes.
const PictureSource kSupervisorSources[] = {
    {IDB_SUPERVISOR_NOT_ASSOCIATED, {{0, 0}}},
    {IDB_SUPERVISOR_ASSOCIATED, {{0, 0}, {0, 12}, {14, 0}, {14, 12}}},
};
const PictureSource kStatusSources[] = {
    {IDB_STATUS_DISABLED,
     {{6, 0},
      {1, 1},
      {1, 3},
      {5, 3},
      {10, 3},
      {1, 5},
      {5, 5},
      {10, 5},
      {1, 7},
      {5, 7},
      {10, 7},
      {1, 9},
      {5, 9},
      {10, 9},
      {1, 11},
      {5, 11},
      {10, 11}}},
    {IDB_STATUS_ENABLED, {{6, 0}}},
};
const PictureSource kLoggingSources[] = {
    {IDB_LOGGING_DISABLED, {{8, 0}, {1, 1}, {8, 2}}},
    {IDB_LOGGING_ENABLED, {{8, 0}}},
};
constexpr COLORREF kPictureGround = RGB(255, 0, 255);

// Where the pictures stand in their panes.
constexpr POINT kSupervisorAt = {5, 2};
constexpr POINT kStatusAt = {6, 2};
// Shares the status pane with the picture above: it starts 18 pixels further right, within a pane
// set to 35 pixels.
constexpr POINT kLoggingAt = {24, 2};

// The ground takes the button-face colour of the moment of loading, so the pictures match the
// status bar without being drawn transparently.
void LoadPicturePair(CBitmap (&pair)[2], const PictureSource (&sources)[2])
{
    for (int i = 0; i < 2; ++i) {
        pair[i].LoadBitmap(sources[i].id);
        for (const POINT& point : sources[i].groundPoints)
            pair[i].FloodFillSurface(point.x, point.y, kPictureGround, GetButtonFaceColor());
    }
}

// The result points into pair, which must therefore outlive its use by the status bar; the callers
// pass members of the frame.
PanePicture PictureIn(CBitmap (&pair)[2], const StatusPicture& choice, POINT at)
{
    return {&pair[choice.on ? 1 : 0], at.x, at.y, choice.tip};
}

constexpr LONG kMinimumWidth = 437;
constexpr LONG kMinimumHeight = 353;

}  // namespace

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context)
{
    // The caption is the program's alone: the active document's name is not added.
    if (!CMDIFrameWnd::LoadFrame(resourceId, defaultStyle & ~FWS_ADDTOTITLE, parent, context))
        return FALSE;
    // The pictures are loaded once both bars exist.
    if (CreateToolBar() && CreateStatusBar()) {
        LoadPictures();
        return TRUE;
    }
    // The frame window already exists when a bar fails, so it is taken down before FALSE is
    // returned.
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
        // Id and style are read back so that SetPaneInfo changes nothing but the width.
        m_wndStatusBar.GetPaneInfo(index, id, style, width);
        // Multiplying before dividing keeps the fraction in whole numbers: a text 33 pixels wide
        // gives 33 * 16 / 10 = 52.
        m_wndStatusBar.SetPaneInfo(index, id, style,
                                   pane.pixels != 0 ? pane.pixels : width * kModelPaneStretchTenths / 10);
    }
    return TRUE;
}

void CMainFrame::LoadPictures()
{
    LoadPicturePair(m_supervisorPictures, kSupervisorSources);
    LoadPicturePair(m_statusPictures, kStatusSources);
    LoadPicturePair(m_loggingPictures, kLoggingSources);
}

void CMainFrame::DestroyWindow()
{
    // The bars are children of the frame and go before it.
    m_wndToolBar.DestroyWindow();
    m_wndStatusBar.DestroyWindow();
    CMDIFrameWnd::DestroyWindow();
}

void CMainFrame::UpdateStatusBar()
{
    // Runs the pane handlers at once instead of at the next idle time; TRUE disables panes that
    // have no handler.
    m_wndStatusBar.OnUpdateCmdUI(this, TRUE);
}

void CMainFrame::OnClose()
{
    CDocument* document = GetActiveDocument();
    // An embedded document is held by a client, so closing the window does not ask about saving
    // it.
    if (document != nullptr && !document->m_bEmbedded && !document->CanCloseFrame(this))
        return;
    CWinApp* application = AfxGetApp();
    if (application != nullptr && application->m_pMainWnd == this) {
        // Without an active document nothing has been asked yet, so all modified documents are
        // offered for saving here; a refusal keeps the program open.
        if (document == nullptr && !application->SaveAllModified())
            return;
        application->HideApplication();
        application->CloseAllDocuments(FALSE);
        // Clients still hold objects: the program goes on serving them, hidden.
        if (!AfxOleCanExitApp()) {
            // With user control given up, the release of the last object can end the program. The
            // frame is not destroyed on this path.
            AfxOleSetUserCtrl(FALSE);
            return;
        }
    }
    if (document != nullptr && !ShownInOtherFrame(*document)) {
        document->OnCloseDocument();
        return;
    }
    // The document stays open in another frame and is told before this one goes.
    if (document != nullptr)
        document->PreCloseFrame(this);
    DestroyWindow();
}

// A single view with another parent frame is enough; a document without views gives FALSE.
BOOL CMainFrame::ShownInOtherFrame(CDocument& document) const
{
    for (POSITION position = document.GetFirstViewPosition(); position != nullptr;) {
        if (document.GetNextView(position)->GetParentFrame() != this)
            return TRUE;
    }
    return FALSE;
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // Limits how small the operator can drag the window.
    info->ptMinTrackSize = {kMinimumWidth, kMinimumHeight};
}

// Null when there is no child frame, when the child has no view, or when the document is of
// another class. Callers treat these cases alike.
CCorvDoc* CMainFrame::ActiveCorvDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    return view ? dynamic_cast<CCorvDoc*>(view->GetDocument()) : nullptr;
}

// Runs as a menu is about to open, so the commands fit the view active at that moment; with no
// child or view they are set for null.
void CMainFrame::OnInitMenu()
{
    CMDIChildWnd* child = MDIGetActive();
    EnableSystemCommandsForView(*this, child ? child->GetActiveView() : nullptr);
}

// Stricter than ActiveCorvDocument: the active view must be a CCorvView, otherwise the state says
// that there is no document. Each later field tests its pointer first and is false without one.
FrameDocumentState CMainFrame::ActiveDocumentState()
{
    FrameDocumentState state;
    CMDIChildWnd* child = MDIGetActive();
    auto* view = child ? dynamic_cast<CCorvView*>(child->GetActiveView()) : nullptr;
    auto* document = view ? dynamic_cast<CCorvDoc*>(view->GetDocument()) : nullptr;
    state.hasDocument = document != nullptr;
    state.onLine = document && document->IsOnLine();
    state.busy = view && view->IsBusy();
    state.goingOnLine = document && document->IsGoingOnLine();
    // Port number 0 counts as no port chosen.
    state.hasComPort = document && document->GetOnLineSetup().GetComPort() != 0;
    return state;
}

void CMainFrame::OnUpdateModelPane(CCmdUI* cmdUI)
{
    // A disabled pane does not show its text.
    cmdUI->Enable();
    const int index = m_wndStatusBar.CommandToIndex(ID_INDICATOR_MODEL);
    CCorvDoc* document = ActiveCorvDocument();
    if (!document) {
        // Without a document the pane returns to its indicator's own string, and the ground colour
        // of the last document is cleared.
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

void CMainFrame::OnUpdateSupervisorPane(CCmdUI*)
{
    const int index = m_wndStatusBar.CommandToIndex(ID_INDICATOR_SUPERVISOR);
    CCorvDoc* document = ActiveCorvDocument();
    if (!document) {
        // An empty list removes the pictures that the last document left in the pane.
        m_wndStatusBar.SetPanePictures(index, {});
        return;
    }
    const StatusPicture choice = SupervisorPictureOf(document->GetSystemModel(), document->IsWatchingSupervisor());
    // The choice decides which picture of the pair is shown and which tip goes with it.
    m_wndStatusBar.SetPanePictures(index, {PictureIn(m_supervisorPictures, choice, kSupervisorAt)});
}

void CMainFrame::OnUpdateStatusPane(CCmdUI*)
{
    const int index = m_wndStatusBar.CommandToIndex(ID_INDICATOR_STATUS);
    CCorvDoc* document = ActiveCorvDocument();
    CStatus* status = document ? document->GetStatus() : nullptr;
    // A document without a status object is treated like no document.
    if (!status) {
        m_wndStatusBar.SetPanePictures(index, {});
        return;
    }
    // Both pictures go in one call, as the list is the pane's whole content.
    m_wndStatusBar.SetPanePictures(
        index, {PictureIn(m_statusPictures, SystemStatusPictureOf(status->IsVisible()), kStatusAt),
                PictureIn(m_loggingPictures, EventLoggingPictureOf(status->IsLogging()), kLoggingAt)});
}

// Serves both ID_DOWNLOAD and ID_UPLOAD, which are thus enabled and disabled together.
void CMainFrame::OnUpdateTransfer(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanTransfer(ActiveDocumentState()));
}

void CMainFrame::OnUpdateGoOnLine(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanGoOnLine(ActiveDocumentState()));
}

void CMainFrame::OnGoOnLine()
{
    // The null sink and id 0 stand for a request from the user interface, with no automation
    // client waiting for the answer.
    if (CCorvDoc* document = ActiveCorvDocument())
        document->GoOnLine(nullptr, 0);
}

void CMainFrame::OnBroadcast()
{
    CCorvDoc* document = ActiveCorvDocument();
    if (document == nullptr)
        return;
    // The dialog gets the message length from the document's capacity. Any answer other than IDOK
    // leaves the document's message as it was.
    CBroadcastMessageDlg dialog(document->GetCapacity()->GetBroadcastMessageLength(), this);
    if (dialog.DoModal() == IDOK)
        document->SetMonitorBroadcastMessageMember(nullptr, 0, dialog.m_strMessage);
}

}  // namespace corvane::corv
