#include "corv/core/CorvView.h"

#include "corv/core/AutoSetDateTimeDlg.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/TransferDlg.h"
#include "corv/res/resource.h"

#include "platform/mfc/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"

#include <algorithm>

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CCorvView, CView)

BEGIN_MESSAGE_MAP(CCorvView, CView)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_AUTO_SET_DATE_TIME, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_COMMUNICATION_SETUP, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_BROADCAST, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_STATUS_DISPLAY, OnUpdateStatusDisplay)
    ON_UPDATE_COMMAND_UI(ID_LOG_TO_FILE, OnUpdateLogToFile)
    ON_UPDATE_COMMAND_UI(ID_SHUTDOWN_STATUS, OnUpdateShutdownStatus)
    ON_COMMAND(ID_STATUS_DISPLAY, OnStatusDisplay)
    ON_COMMAND(ID_LOG_TO_FILE, OnLogToFile)
    ON_COMMAND(ID_SHUTDOWN_STATUS, OnShutdownStatus)
    ON_COMMAND(ID_AUTO_SET_DATE_TIME, OnAutoSetDateTime)
    ON_COMMAND(ID_COMMUNICATION_SETUP, OnCommunicationSetup)
    ON_COMMAND(ID_DOWNLOAD, OnDownload)
    ON_COMMAND(ID_UPLOAD, OnUpload)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateNotBusy)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrintTables)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

// The main property sheet's pages that JumpToTable places.
constexpr SHORT kCameraPage = 0;
constexpr SHORT kMonitorPage = 1;
constexpr SHORT kAlarmPage = 2;
constexpr SHORT kCommandScriptPage = 9;

}  // namespace

void CCorvView::EndBusy()
{
    if (m_nBusy == 0)
        return;
    CCorvDoc* document = GetCorvDocument();
    if (--m_nBusy == 0 && document != nullptr)
        document->ResumeStatusApplication();
}

void CCorvView::InvalidateIconCell(int, LONG)
{
    Invalidate();
}

void CCorvView::ResetBusy()
{
    if (m_nBusy > 0)
        m_nBusy = 0;
}

CCorvDoc* CCorvView::GetCorvDocument() const
{
    return dynamic_cast<CCorvDoc*>(GetDocument());
}

LONG CCorvView::RowFor(SHORT page, LONG number) const
{
    CCorvDoc* document = GetCorvDocument();
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    if (capacity == nullptr)
        return 0;
    const auto withinLimit = [number](LONG limit) { return number >= 1 && number <= limit; };
    switch (page) {
    case kCameraPage:
        return withinLimit(capacity->GetCameraLimit()) ? number : 1;
    case kMonitorPage:
        return withinLimit(capacity->GetMonitorLimit()) ? number : 1;
    case kCommandScriptPage:
        return 1;
    case kAlarmPage: {
        if (!withinLimit(capacity->GetAlarmLimit()))
            return 1;
        // The alarm page lists the alarms of type 0 only.
        LONG typed = 0;
        const LONG last = std::min(number, document->GetAlarmCount());
        for (LONG alarm = 1; alarm <= last; ++alarm)
            typed += document->GetAlarmType(alarm) != 0 ? 1 : 0;
        return number - typed;
    }
    default:
        return 0;
    }
}

BOOL CCorvView::JumpToTable(SHORT page, LONG number)
{
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr || frame->GetActiveView() == nullptr)
        return FALSE;
    if (const LONG row = RowFor(page, number); row != 0) {
        m_nPageIndex = page;
        m_nRowToShow = row;
    }
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
        child->MDIMaximize();
    return TRUE;
}

BOOL CCorvView::IsOnLineAndIdle() const
{
    CCorvDoc* document = GetCorvDocument();
    return document != nullptr && document->IsOnLine() && !IsBusy();
}

void CCorvView::OnUpdateNotBusy(CCmdUI* cmdUI)
{
    cmdUI->Enable(!IsBusy());
}

void CCorvView::OnUpdateStatusDisplay(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsOnLineAndIdle());
    CCorvDoc* document = GetCorvDocument();
    cmdUI->SetCheck(document != nullptr && document->GetStatus()->IsVisible() ? 1 : 0);
}

void CCorvView::OnUpdateLogToFile(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsOnLineAndIdle());
    CCorvDoc* document = GetCorvDocument();
    cmdUI->SetCheck(document != nullptr && document->GetStatus()->IsLogging() ? 1 : 0);
}

void CCorvView::OnUpdateShutdownStatus(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsOnLineAndIdle() && GetCorvDocument()->GetStatus()->IsVisible());
}

void CCorvView::OnStatusDisplay()
{
    if (CCorvDoc* document = GetCorvDocument())
        document->ToggleStatusDisplay();
}

void CCorvView::OnLogToFile()
{
    if (CCorvDoc* document = GetCorvDocument())
        document->ToggleLogging();
}

void CCorvView::OnShutdownStatus()
{
    if (CCorvDoc* document = GetCorvDocument())
        document->ShutdownStatusApplication();
}

void CCorvView::OnAutoSetDateTime()
{
    if (CCorvDoc* document = GetCorvDocument())
        CAutoSetDateTimeDlg(document, nullptr).DoModal();
}

void CCorvView::OnCommunicationSetup()
{
    if (CCorvDoc* document = GetCorvDocument())
        document->SetupCommPort(m_hWnd);
}

void CCorvView::OnDownload()
{
    RunTransferDialog(CTransferDlg::kDownload);
}

void CCorvView::OnUpload()
{
    RunTransferDialog(CTransferDlg::kUpload);
}

void CCorvView::RunTransferDialog(int mode)
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr || !document->SuspendStatusApplication())
        return;
    CTransferDlg dialog(*document, static_cast<CTransferDlg::Mode>(mode), this);
    // Only the last transfer's end resumes a pause; with none started nothing else would.
    if (dialog.DoModal() == IDCANCEL || !IsBusy())
        document->ResumeStatusApplication();
}

}  // namespace corvane::corv
