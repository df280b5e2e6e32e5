#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/model/EventFiring.h"
#include "corv/res/resource.h"
#include "shared/SinkDispids.h"

#include "platform/mfc/OleLock.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/win32/Kernel.h"

#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace corvane::corv {

namespace {

constexpr char kDeviceControlClipboardFormat[] = "Mireth device control 2";

CWnd* MainWindow()
{
    CCorvApp* app = CCorvApp::GetApp();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

BOOL IsMainWindowShown()
{
    CWnd* main = MainWindow();
    return main != nullptr && main->IsWindowVisible();
}

void RestoreIfIconic(CWnd* window)
{
    if (window != nullptr && window->IsIconic())
        window->ShowWindow(SW_RESTORE);
}

}  // namespace

UINT CCorvDoc::GetDeviceControlClipboardFormat()
{
    static const UINT format = RegisterClipboardFormat(kDeviceControlClipboardFormat);
    return format;
}

CView* CCorvDoc::GetFirstView()
{
    POSITION position = GetFirstViewPosition();
    if (position == nullptr) {
        AfxMessageBox(IDS_NO_VIEWS);
        return nullptr;
    }
    return GetNextView(position);
}

BOOL CCorvDoc::BeginViewBusy()
{
    // A document that automation made has no view: its transfers run without one, silently.
    POSITION position = GetFirstViewPosition();
    auto* view = position != nullptr ? dynamic_cast<CCorvView*>(GetNextView(position)) : nullptr;
    if (view == nullptr)
        return FALSE;
    view->BeginBusy();
    return TRUE;
}

BOOL CCorvDoc::IsControllerHostLocal() const
{
    const CString& host = m_onLineSetup->GetHost();
    if (host.IsEmpty())
        return TRUE;
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    if (!GetComputerName(computer, &size))
        return FALSE;
    return ::strcasecmp(host, computer) == 0;
}

BOOL CCorvDoc::GetVisible() const
{
    POSITION position = GetFirstViewPosition();
    while (position != nullptr) {
        if (GetNextView(position)->IsWindowVisible())
            return TRUE;
    }
    return FALSE;
}

void CCorvDoc::ShowDocument(BOOL show)
{
    CCorvApp* app = CCorvApp::GetApp();
    if (m_pDocTemplate == nullptr && app != nullptr && app->m_pDocTemplate != nullptr) {
        m_bEmbedded = TRUE;
        app->m_pDocTemplate->AddDocument(this);
    }
    if (!show) {
        // The document may end here, when nothing but its views held it.
        HideViews();
        if (app != nullptr)
            app->HideIfNoVisibleDocument();
        return;
    }
    // A frame made here may show at once, in the main window's MDI area: its view counts as
    // shown by this call all the same.
    CView* firstShown = GetFirstViewPosition() == nullptr ? MakeView() : nullptr;
    POSITION position = GetFirstViewPosition();
    while (position != nullptr) {
        CView* view = GetNextView(position);
        if (CWnd* main = MainWindow())
            main->BringWindowToTop();
        if (ShowView(view) && firstShown == nullptr)
            firstShown = view;
        RestoreIfIconic(MainWindow());
        if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()); child != nullptr && child->IsIconic())
            child->MDIRestore();
    }
    if (firstShown == nullptr)
        return;
    if (CFrameWnd* frame = firstShown->GetParentFrame())
        frame->ActivateFrame();
    if (!m_bViewsVisible)
        NoteViewsVisible();
}

CView* CCorvDoc::MakeView()
{
    if (m_pDocTemplate == nullptr)
        return nullptr;
    // A frame that fails half way must not take the document with its view.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    CFrameWnd* frame = m_pDocTemplate->CreateNewFrame(this, nullptr);
    m_bAutoDelete = autoDelete;
    if (frame == nullptr)
        return nullptr;
    m_pDocTemplate->InitialUpdateFrame(frame, this, FALSE);
    POSITION position = GetFirstViewPosition();
    return position != nullptr ? GetNextView(position) : nullptr;
}

BOOL CCorvDoc::ShowView(CView* view)
{
    if (view->IsWindowVisible())
        return FALSE;
    if (CWnd* main = MainWindow(); main != nullptr && !main->IsWindowVisible()) {
        CCorvApp::GetApp()->ShowMainWindow();
        AfxOleSetUserCtrl(TRUE);
    }
    CFrameWnd* frame = view->GetParentFrame();
    auto* child = dynamic_cast<CMDIChildWnd*>(frame);
    if (child != nullptr) {
        child->ActivateFrame();
        if (child->IsIconic())
            child->MDIRestore();
    }
    if (frame != nullptr)
        frame->SetActiveView(view);
    view->ShowWindow(SW_SHOW);
    return TRUE;
}

void CCorvDoc::HideViews()
{
    InternalAddRef();
    m_bHidingViews = TRUE;
    POSITION position = GetFirstViewPosition();
    while (position != nullptr) {
        CView* view = GetNextView(position);
        // Destroying the child takes its views out of the list: start again from its head.
        if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) {
            child->MDIDestroy();
            position = GetFirstViewPosition();
        }
    }
    m_bHidingViews = FALSE;
    if (m_bViewsVisible && !GetVisible()) {
        NoteViewsHidden();
        if (!IsMainWindowShown())
            AfxOleSetUserCtrl(FALSE);
    }
    InternalRelease();
}

void CCorvDoc::OnChangedViewList()
{
    if (m_bHidingViews) {
        UpdateFrameCounts();
        return;
    }
    COleDocument::OnChangedViewList();
}

void CCorvDoc::NoteViewsVisible()
{
    m_bViewsVisible = TRUE;
    ExternalAddRef();
}

void CCorvDoc::NoteViewsHidden()
{
    m_bViewsVisible = FALSE;
    ExternalRelease();
}

void CCorvDoc::Activate()
{
    CWnd* main = MainWindow();
    if (main != nullptr && main->IsWindowVisible()) {
        main->SetForegroundWindow();
        main->SetFocus();
        if (!GetVisible())
            ShowDocument(TRUE);
    } else {
        // Shows the document at its first table page.
        JumpToTable(0, 1);
    }
    if (main != nullptr && !main->IsZoomed())
        main->ShowWindow(SW_RESTORE);
}

void CCorvDoc::OnFileClose()
{
    if (!m_bEmbedded) {
        COleDocument::OnFileClose();
        return;
    }
    if (IsReferencedEmbedded()) {
        m_alarmGuide.ReleaseAlarmGuide();
        HideViews();
        return;
    }
    OnCloseDocument();
}

void CCorvDoc::CloseFromFrame()
{
    if (!m_bEmbedded) {
        if (!SaveModified() || m_bEmbedded)
            return;
        OnCloseDocument();
        return;
    }
    if (IsReferencedEmbedded()) {
        m_alarmGuide.ReleaseAlarmGuide();
        HideViews();
        return;
    }
    OnCloseDocument();
}

void CCorvDoc::OnCloseDocument()
{
    // With auto-delete on, the document is gone when the close returns.
    const BOOL survives = !m_bAutoDelete;
    m_bClosing = TRUE;
    COleDocument::OnCloseDocument();
    if (survives)
        m_bClosing = FALSE;
}

BOOL CCorvDoc::Save()
{
    if (!m_strPathName.IsEmpty() && ::access(m_strPathName, F_OK) == 0)
        return DoFileSave();
    const CString path = m_strPathName;
    m_strPathName.Empty();
    return DoSave(path, TRUE);
}

void CCorvDoc::SetPathName(LPCTSTR path, BOOL addToMRU)
{
    if (std::strcmp(m_strPathName, path) == 0)
        return;
    const BOOL embedded = m_bEmbedded;
    COleDocument::SetPathName(path, addToMRU);
    m_bEmbedded = embedded;
    if (m_bEmbedded)
        FireSameToAll(m_adviseList, ConfigurationDocumentEventDispid::ChangeServerDocumentName,
                      reinterpret_cast<const BYTE*>(VTS_BSTR), path);
}

}  // namespace corvane::corv
