/*
 * Runs a frame window from its creation to its deletion: menu, icon, views, caption, command
 * routing and closing. LoadFrame builds the Qt window and attaches it before the menu and views
 * that need it. Commands come in through SendMessage, which asks for the command's state before
 * OnCmdMsg offers it to the active view, the frame and the application. Closing goes through
 * OnClose, which asks the document first, and DestroyWindow ends by deleting the frame, so a
 * caller must not use the frame after either. The active view decides which document names the
 * caption and is asked on closing.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CommandIds.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/OleLock.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommandFailure.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameMenu.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/View.h"
#include "platform/ui/VirtualKeys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

namespace {

// What an update handler says about a command that is about to run.
class CEnabledState final : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        m_bEnabled = on;
    }

    // Starts as TRUE, so a command that no update handler speaks for counts as enabled.
    BOOL m_bEnabled = TRUE;
};

}  // namespace

// The top-level window of a frame: its close button asks the frame, and its caption is the
// frame's alone (Qt would add a maximised child window's title to it).
class CFrameWnd::FrameWindow final : public QMainWindow {
public:
    explicit FrameWindow(CFrameWnd& frame) : m_frame(frame) {}

    void SetCaption(const QString& caption)
    {
        // Stored before the title is set, because setWindowTitle calls changeEvent at once; with
        // the old caption still stored, the new title would be undone.
        m_caption = caption;
        setWindowTitle(caption);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The frame decides, and destroys the window itself when it goes.
        event->ignore();
        m_frame.OnSystemClose();
    }

    void changeEvent(QEvent* event) override
    {
        QMainWindow::changeEvent(event);
        // Puts back a title set by anyone else. This raises a second change event, which finds the
        // title equal to m_caption and ends the exchange.
        if (event->type() == QEvent::WindowTitleChange && windowTitle() != m_caption)
            setWindowTitle(m_caption);
    }

private:
    CFrameWnd& m_frame;
    QString m_caption;
};

CFrameWnd::CFrameWnd() = default;

// Defined here, where FrameWindow is complete and can be deleted by the pointer that owns it.
CFrameWnd::~CFrameWnd() = default;

// Takes the part of the resource string before the first line break: for "Editor\nSheet" Find
// gives 6 and the title is "Editor". A string without a break is taken whole.
void CFrameWnd::TakeResourceTitle(UINT resourceId, DWORD style)
{
    m_dwStyle = style;
    CString text;
    text.LoadString(resourceId);
    const int end = text.Find('\n');
    m_strTitle = end < 0 ? text : text.Left(end);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd*, CCreateContext* context)
{
    // Qt needs its application object before the first widget is made.
    EnsureUiApplication();
    TakeResourceTitle(resourceId, defaultStyle);
    m_pMainWindow = std::make_unique<FrameWindow>(*this);
    Attach(m_pMainWindow.get(), 0);
    BuildMenu(resourceId, m_pMainWindow.get());
    ShowIcon(resourceId);
    ShowMenu(m_pMenu.get());
    // A context without a view class is no error: the frame then starts without a view. When a
    // view is asked for and cannot be made, the window and menu are taken down again and FALSE is
    // returned; the frame object itself is not deleted.
    if (context && context->m_pNewViewClass && !CreateView(context, 0)) {
        DestroyViews();
        Detach();
        m_pMenu.reset();
        m_pMainWindow.reset();
        return FALSE;
    }
    ApplyMinTrackSize();
    // Comes after CreateView, since the caption may name the document of the view that became
    // active there.
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

// Leaves the structure at zero, which ApplyMinTrackSize reads as no minimum size.
void CFrameWnd::OnGetMinMaxInfo(MINMAXINFO*) {}

void CFrameWnd::OnInitMenu() {}

// Only the greyed commands are stored, so a command never mentioned here is enabled, and repeating
// a call changes nothing.
void CFrameWnd::EnableSystemCommand(UINT command, BOOL enable)
{
    if (enable)
        m_greyedSystemCommands.erase(command);
    else
        m_greyedSystemCommands.insert(command);
}

BOOL CFrameWnd::IsSystemCommandEnabled(UINT command) const
{
    return m_greyedSystemCommands.count(command) == 0;
}

void CFrameWnd::OnSystemClose()
{
    // Runs before the test, so that a change it makes to SC_CLOSE counts for this very close. A
    // WM_CLOSE message goes straight to OnClose and skips the test.
    OnInitMenu();
    if (IsSystemCommandEnabled(SC_CLOSE))
        OnClose();
}

void CFrameWnd::ShowIcon(UINT resourceId)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    if (const FileResource* icon = FindIconResource(resourceId)) {
        const std::filesystem::path path = std::filesystem::path(icon->folder) / icon->path;
        widget->setWindowIcon(QIcon(QString::fromLocal8Bit(path.c_str())));
        return;
    }
    // A frame without an icon of its own shows the program's, the main window's.
    CWnd* mainWindow = AfxGetMainWnd();
    if (mainWindow && mainWindow != this && mainWindow->GetWidget())
        widget->setWindowIcon(mainWindow->GetWidget()->windowIcon());
}

void CFrameWnd::ApplyMinTrackSize()
{
    MINMAXINFO info{};
    OnGetMinMaxInfo(&info);
    QWidget* widget = GetWidget();
    // Both sides must be positive; a minimum given for one side alone is not applied.
    if (widget && info.ptMinTrackSize.x > 0 && info.ptMinTrackSize.y > 0)
        widget->setMinimumSize(info.ptMinTrackSize.x, info.ptMinTrackSize.y);
}

void CFrameWnd::BuildMenu(UINT resourceId, QWidget* shortcutHost)
{
    m_pMenu = std::make_unique<CFrameMenu>(resourceId, shortcutHost);
    // Set at once, so the accelerators work even if this menu is never installed in a bar.
    m_pMenu->SetRouter(this);
}

// Does nothing for a frame without a main window of its own; a null menu empties the bar.
void CFrameWnd::ShowMenu(CFrameMenu* menu)
{
    if (!m_pMainWindow)
        return;
    QMenuBar* bar = m_pMainWindow->menuBar();
    if (menu) {
        menu->Install(bar, this);
        return;
    }
    bar->clear();
}

void CFrameWnd::SetViewWidget(QWidget* widget)
{
    // The main window takes ownership of the widget and deletes a central widget that it replaces.
    if (m_pMainWindow)
        m_pMainWindow->setCentralWidget(widget);
}

CView* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    CRuntimeClass* viewClass = context->m_pNewViewClass;
    // Checked before the cast below, which would not notice a class of another kind.
    if (!viewClass->IsDerivedFrom(RUNTIME_CLASS(CView)))
        return nullptr;
    std::unique_ptr<CView> view(static_cast<CView*>(viewClass->CreateObject()));
    if (!view || !view->Create(this, id, context))
        return nullptr;
    // From here the view ends with its window.
    CView* created = view.release();
    m_views.push_back(created);
    // The first view made becomes the active one, without a call to OnActivateView.
    if (!m_pViewActive)
        m_pViewActive = created;
    return created;
}

// The active view is forgotten first and each view leaves the list before its window goes, so code
// that runs during DestroyWindow finds no dying view through the frame. The newest view goes
// first.
void CFrameWnd::DestroyViews()
{
    m_pViewActive = nullptr;
    while (!m_views.empty()) {
        CView* view = m_views.back();
        m_views.pop_back();
        view->DestroyWindow();
    }
}

void CFrameWnd::DestroyWindow()
{
    // The views and the menu go while the main window still stands, and the handle is detached
    // before the widget it belongs to is deleted.
    DestroyViews();
    m_pMenu.reset();
    Detach();
    m_pMainWindow.reset();
    CWinApp* application = AfxGetApp();
    if (application && application->m_pMainWnd == this) {
        application->m_pMainWnd = nullptr;
        // Objects that clients still hold keep the program running without its window.
        if (AfxOleCanExitApp())
            PostQuitMessage(0);
    }
    // Has to stay last, as the frame is deleted in it.
    PostNcDestroy();
}

// Requires the frame to have been made with new.
void CFrameWnd::PostNcDestroy()
{
    delete this;  // a frame ends with its window, as the class library's frames do
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* previous = m_pViewActive;
    if (view == previous)
        return;
    // Stored before the notices, so a view that asks the frame from OnActivateView already gets
    // the new one. The old view is told first, then the new one.
    m_pViewActive = view;
    if (!notify)
        return;
    if (previous)
        previous->OnActivateView(FALSE, view, previous);
    if (view)
        view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    if (nCmdShow == -1 || nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL)
        widget->show();
    else
        ShowWindow(nCmdShow);
    widget->raise();
    widget->activateWindow();
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible)
{
    for (CView* view : m_views) {
        // A null document selects every view of the frame.
        if (!document || view->GetDocument() == document)
            view->OnInitialUpdate();
    }
    OnUpdateFrameTitle(TRUE);
    if (makeVisible)
        ActivateFrame();
}

void CFrameWnd::SetTitle(LPCTSTR title)
{
    m_strTitle = title;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* document = GetActiveDocument();
    // The document is named only if the caller asks for it, the style allows it and the active
    // view has one; otherwise the caption is the frame's title alone.
    if (addToTitle && (m_dwStyle & FWS_ADDTOTITLE) && document) {
        UpdateFrameTitleForDocument(document->GetTitle());
        return;
    }
    UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR documentName)
{
    if (!documentName || !(m_dwStyle & FWS_ADDTOTITLE)) {
        SetCaption(m_strTitle);
        return;
    }
    CString name(documentName);
    // Numbers the windows of one document. With title "Editor", document "Plan" and m_nWindow 2
    // the caption is "Plan:2 - Editor" with FWS_PREFIXTITLE and "Editor - Plan:2" without; at 0 no
    // number is added.
    if (m_nWindow > 0) {
        CString number;
        number.Format(":%d", m_nWindow);
        name += number;
    }
    if (m_strTitle.IsEmpty())
        SetCaption(name);
    else if (m_dwStyle & FWS_PREFIXTITLE)
        SetCaption(name + " - " + m_strTitle);
    else
        SetCaption(m_strTitle + " - " + name);
}

void CFrameWnd::SetCaption(const CString& caption)
{
    const QString text = QString::fromLocal8Bit(static_cast<LPCTSTR>(caption));
    // A main window must be given its caption through FrameWindow, since changeEvent would undo a
    // title set directly on the widget.
    if (m_pMainWindow)
        m_pMainWindow->SetCaption(text);
    else if (QWidget* widget = GetWidget())
        widget->setWindowTitle(text);
}

void CFrameWnd::SetMessageText(LPCTSTR text)
{
    if (m_pMainWindow)
        m_pMainWindow->statusBar()->showMessage(QString::fromLocal8Bit(text == nullptr ? "" : text));
}

// Asks before it changes anything: the active document can refuse, and a main frame without one
// asks for all modified documents. Only then does a main frame hide the application and close its
// documents.
void CFrameWnd::OnClose()
{
    CDocument* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return;
    CWinApp* application = AfxGetApp();
    if (application && application->m_pMainWnd == this) {
        if (!document && !application->SaveAllModified())
            return;
        ShowWindow(SW_HIDE);
        application->HideApplication();
        application->CloseAllDocuments(FALSE);
        // Clients still hold objects: the program goes on serving them.
        if (!AfxOleCanExitApp()) {
            AfxOleSetUserCtrl(FALSE);
            return;
        }
    }
    if (document && document->m_bAutoDelete) {
        // Looks for a view of the document in another frame. If there is none, the document itself
        // is closed and DestroyWindow is not called from here; if there is one, the document stays
        // open and only this frame goes.
        const bool otherFrame = [&] {
            for (POSITION position = document->GetFirstViewPosition(); position;) {
                if (document->GetNextView(position)->GetParentFrame() != this)
                    return true;
            }
            return false;
        }();
        if (!otherFrame) {
            document->OnCloseDocument();
            return;
        }
        document->PreCloseFrame(this);
    }
    DestroyWindow();
}

LRESULT CFrameWnd::SendMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_CLOSE) {
        OnClose();
        return 0;
    }
    if (message == WM_KEYDOWN)
        return TranslateAcceleratorKey(static_cast<UINT>(wParam));
    if (message != WM_COMMAND)
        return 0;
    // The command id is the low 16 bits of wParam; the notification code above them is dropped.
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    CEnabledState state;
    state.m_nID = id;
    // The state is asked for again at delivery, because shortcuts are not updated as menu items
    // are and a queued command may have been disabled meanwhile.
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled)
        return 0;
    // Commands are often delivered from Qt's event loop, which exceptions must not pass through. A
    // failed command is reported and still counts as handled, so 1 is returned.
    try {
        return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) ? 1 : 0;
    } catch (CException* e) {
        ReportCommandFailure(*e);
        e->Delete();
        return 1;
    }
}

LRESULT CFrameWnd::TranslateAcceleratorKey(UINT key)
{
    // The frame's own accelerators win over the main frame's. A match ends the search even if its
    // command is disabled, and the result is then 0.
    if (const UINT id = m_pMenu ? m_pMenu->GetAcceleratorCommand(key) : 0; id != 0)
        return SendMessage(WM_COMMAND, id);
    auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // The main frame sends its command through its own route. The test against this ends the
    // recursion there.
    return mainFrame != nullptr && mainFrame != this ? mainFrame->TranslateAcceleratorKey(key) : 0;
}

BOOL CFrameWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND target = m_hWnd;
    // The modifier keys are read now and restored around the delivery, since the user may have let
    // them go by then and GetAcceleratorCommand looks at them.
    const BOOL shift = GetKeyState(VK_SHIFT) < 0;
    const BOOL control = GetKeyState(VK_CONTROL) < 0;
    const BOOL alt = GetKeyState(VK_MENU) < 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, message, wParam, lParam, shift, control, alt] {
            const CKeyStateScope keys(shift, control, alt);
            if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(target)))
                frame->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    // Says only that the message was queued; a frame gone before delivery receives nothing.
    return TRUE;
}

// The first target that handles the command ends the search, so a view can override its frame, and
// a frame the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, extra, handlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, extra, handlerInfo))
        return TRUE;
    CWinApp* application = AfxGetApp();
    return application && application->OnCmdMsg(nID, nCode, extra, handlerInfo);
}

QAction* CFrameWnd::FindMenuItem(UINT id) const
{
    return m_pMenu ? m_pMenu->FindItem(id) : nullptr;
}

void CFrameWnd::OnAppExit()
{
    // Exit closes the main frame, whichever frame received the command, and so asks the same
    // questions as closing its window.
    if (auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        mainFrame->OnClose();
}

BOOL CFrameWnd::OnBarCheck(UINT id)
{
    // The command id is also the bar's child id, which lets one handler serve the toolbar and the
    // status bar.
    CWnd* bar = GetDlgItem(static_cast<int>(id));
    if (bar == nullptr || bar->GetWidget() == nullptr)
        return FALSE;
    // isHidden tells whether the bar itself was hidden, so a bar within a frame that is not shown
    // still counts as on.
    bar->ShowWindow(bar->GetWidget()->isHidden() ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    CWnd* bar = GetDlgItem(static_cast<int>(cmdUI->m_nID));
    if (bar == nullptr || bar->GetWidget() == nullptr) {
        // Without such a bar here the update is left to the next target, as OnBarCheck leaves the
        // command by returning FALSE.
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck(bar->GetWidget()->isHidden() ? 0 : 1);
}
