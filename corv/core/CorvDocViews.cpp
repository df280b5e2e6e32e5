/*
 * Implements how a configuration document meets the operator and its clients: showing its windows,
 * closing them, saving and renaming. The embedded flag and the references behind it decide what a
 * close does: a document that clients still hold only has its views hidden, while one that nobody
 * holds goes through OnCloseDocument. Two helpers serve the rest of the program, one for the
 * clipboard format and one that tells whether the controller's host is this computer.
 */
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/model/EventFiring.h"
#include "corv/res/resource.h"
#include "shared/SinkDispids.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"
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

}  // namespace

UINT CCorvDoc::GetDeviceControlClipboardFormat()
{
    // Registered on the first call and kept; Windows gives the same number to every process that
    // registers the same name.
    static const UINT format = RegisterClipboardFormat(kDeviceControlClipboardFormat);
    return format;
}

BOOL CCorvDoc::IsControllerHostLocal() const
{
    const CString& host = m_onLineSetup->GetHost();
    // A set-up without a host counts as local. Otherwise the names are compared without regard to
    // case, so "PANEL1" matches "panel1".
    if (host.IsEmpty())
        return TRUE;
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    if (!GetComputerName(computer, &size))
        return FALSE;
    return ::strcasecmp(host, computer) == 0;
}

void CCorvDoc::OnChangedViewList()
{
    // The class library's version closes an auto-delete document once its last view is gone. While
    // HideViews takes the views away the document must stay open, so only the frames' numbering is
    // brought up to date.
    if (m_views.IsHidingViews()) {
        UpdateFrameCounts();
        return;
    }
    COleDocument::OnChangedViewList();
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
    // A maximised window is left alone, because SW_RESTORE would shrink it to its normal size.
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
        // SaveModified may show a dialog, and the document can become embedded while that runs.
        // The flag is therefore read again, and a document that is embedded by then is not closed.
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
    // Set before the base class starts, so that whatever runs during the close can see that it has
    // begun.
    m_bClosing = TRUE;
    COleDocument::OnCloseDocument();
    if (survives)
        m_bClosing = FALSE;
}

BOOL CCorvDoc::Save()
{
    if (!m_strPathName.IsEmpty() && ::access(m_strPathName, F_OK) == 0)
        return DoFileSave();
    // The path is copied and the member emptied because SetPathName returns early for an unchanged
    // path. With the member empty it does its full work when DoSave sets the same path again.
    const CString path = m_strPathName;
    m_strPathName.Empty();
    return DoSave(path, TRUE);
}

void CCorvDoc::SetPathName(LPCTSTR path, BOOL addToMRU)
{
    if (std::strcmp(m_strPathName, path) == 0)
        return;
    // The base class clears the embedded flag when a path is set, so the flag is carried across
    // the call.
    const BOOL embedded = m_bEmbedded;
    COleDocument::SetPathName(path, addToMRU);
    m_bEmbedded = embedded;
    if (m_bEmbedded)
        FireSameToAll(m_adviseList, ConfigurationDocumentEventDispid::ChangeServerDocumentName,
                      reinterpret_cast<const BYTE*>(VTS_BSTR), path);
}

}  // namespace corvane::corv
