/*
 * Shows and hides a document's views, and keeps one external reference on the document while they
 * are visible. ShowDocument leads either to HideViews or, through MakeView when there is no view,
 * to ShowView for each one. m_bViewsVisible records whether the reference is held, which keeps
 * taking and giving it back in pairs. User control of the process follows the main window: it is
 * set when ShowView has to show that window, and cleared when the last visible view goes while the
 * window is hidden.
 */
#include "corv/core/DocumentViews.h"

#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/res/resource.h"

#include "platform/mfc/OleLock.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"

namespace corvane::corv {

namespace {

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

CView* CDocumentViews::GetFirstView()
{
    POSITION position = m_document.GetFirstViewPosition();
    if (position == nullptr) {
        AfxMessageBox(IDS_NO_VIEWS);
        return nullptr;
    }
    return m_document.GetNextView(position);
}

BOOL CDocumentViews::GetVisible() const
{
    POSITION position = m_document.GetFirstViewPosition();
    while (position != nullptr) {
        if (m_document.GetNextView(position)->IsWindowVisible())
            return TRUE;
    }
    return FALSE;
}

void CDocumentViews::ShowDocument(BOOL show)
{
    CCorvApp* app = CCorvApp::GetApp();
    // MakeView gives up without a template, so the document joins one before a view is made.
    if (m_document.m_pDocTemplate == nullptr && app != nullptr && app->m_pDocTemplate != nullptr) {
        m_document.m_bEmbedded = TRUE;
        app->m_pDocTemplate->AddDocument(&m_document);
    }
    if (!show) {
        // The document may end here, when nothing but its views held it.
        HideViews();
        // Only the local app is used after HideViews, since this object is part of the document
        // that may have ended.
        if (app != nullptr)
            app->HideIfNoVisibleDocument();
        return;
    }
    // A frame made here may show at once, in the main window's MDI area: its view counts as
    // shown by this call all the same.
    CView* firstShown = m_document.GetFirstViewPosition() == nullptr ? MakeView() : nullptr;
    POSITION position = m_document.GetFirstViewPosition();
    while (position != nullptr) {
        CView* view = m_document.GetNextView(position);
        if (CWnd* main = MainWindow())
            main->BringWindowToTop();
        // The first view that was hidden is the one activated below: with three views of which the
        // first is already visible, that is the second.
        if (ShowView(view) && firstShown == nullptr)
            firstShown = view;
        RestoreIfIconic(MainWindow());
        if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()); child != nullptr && child->IsIconic())
            child->MDIRestore();
    }
    // Every view was visible already, so the activation and the visible lock stay as they are.
    if (firstShown == nullptr)
        return;
    if (CFrameWnd* frame = firstShown->GetParentFrame())
        frame->ActivateFrame();
    if (!m_bViewsVisible)
        NoteViewsVisible();
}

CView* CDocumentViews::MakeView()
{
    if (m_document.m_pDocTemplate == nullptr)
        return nullptr;
    // A frame that fails half way must not take the document with its view.
    const BOOL autoDelete = m_document.m_bAutoDelete;
    m_document.m_bAutoDelete = FALSE;
    CFrameWnd* frame = m_document.m_pDocTemplate->CreateNewFrame(&m_document, nullptr);
    m_document.m_bAutoDelete = autoDelete;
    if (frame == nullptr)
        return nullptr;
    // FALSE leaves the showing to ShowDocument's loop.
    m_document.m_pDocTemplate->InitialUpdateFrame(frame, &m_document, FALSE);
    POSITION position = m_document.GetFirstViewPosition();
    return position != nullptr ? m_document.GetNextView(position) : nullptr;
}

BOOL CDocumentViews::ShowView(CView* view)
{
    // IsWindowVisible also takes the parent windows into account, so a view inside a hidden main
    // window counts as hidden and brings that window up below.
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

void CDocumentViews::HideViews()
{
    // Holds the document while its frames are destroyed and the visible lock is given up. The
    // matching release comes last, because the document and this object may end with it.
    m_document.InternalAddRef();
    m_bHidingViews = TRUE;
    POSITION position = m_document.GetFirstViewPosition();
    while (position != nullptr) {
        // A view whose frame is not an MDI child is passed over and stays, which is why GetVisible
        // is asked again after the loop.
        CView* view = m_document.GetNextView(position);
        // Destroying the child takes its views out of the list: start again from its head.
        if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) {
            child->MDIDestroy();
            position = m_document.GetFirstViewPosition();
        }
    }
    m_bHidingViews = FALSE;
    if (m_bViewsVisible && !GetVisible()) {
        NoteViewsHidden();
        if (!IsMainWindowShown())
            AfxOleSetUserCtrl(FALSE);
    }
    m_document.InternalRelease();
}

void CDocumentViews::ReleaseVisibleLock()
{
    // A second call finds the flag FALSE and does nothing, so the reference is given back once.
    if (m_bViewsVisible)
        NoteViewsHidden();
}

void CDocumentViews::NoteViewsVisible()
{
    m_bViewsVisible = TRUE;
    m_document.ExternalAddRef();
}

void CDocumentViews::NoteViewsHidden()
{
    // Cleared before the release, which may end the document and this object.
    m_bViewsVisible = FALSE;
    m_document.ExternalRelease();
}

}  // namespace corvane::corv
