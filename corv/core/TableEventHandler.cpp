/*
 * Turns the status words of a transfer into a progress window, status bar texts and a final
 * result. The twelve dispatch methods differ only in direction, subject and follow-up; they all
 * pass the status to ReportTransfer, which opens the window when none is open, moves it on a
 * percentage, and on anything else lets go of it and shows the result. m_pProgressDialog links the
 * calls: while it is set, a transfer is being shown. Follow-ups come after the report: a reset
 * offer for the port set-up, a page refresh for scripts and alarms.
 */
#include "corv/core/TableEventHandler.h"

#include "corv/core/CorvClassIds.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvView.h"
#include "corv/core/model/CorvaneTable.h"
#include "corv/editors/ResetRequiredDlg.h"
#include "corv/editors/TransferProgressDlg.h"
#include "shared/ObjectTypes.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "platform/win32/Errors.h"

#include <memory>

namespace corvane::corv {

namespace {

constexpr LPCTSTR kSequenceSubject = "Sequence";
constexpr LPCTSTR kRemoteLockoutSubject = "Remote Lockout Tables";
constexpr LPCTSTR kAlarmSubject = "Monitor Alarm Data";
// MessageBeep's simple beep.
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

CFrameWnd* MainFrame()
{
    // Null also when the main window is not a frame, so callers have one case to test.
    return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

// The configuration view active in the main window, null when there is none.
CCorvView* ActiveCorvView()
{
    CFrameWnd* mainFrame = MainFrame();
    CFrameWnd* frame = mainFrame != nullptr ? mainFrame->GetActiveFrame() : nullptr;
    // A view of another kind counts as none, because the cast fails for it.
    return frame != nullptr ? dynamic_cast<CCorvView*>(frame->GetActiveView()) : nullptr;
}

// Shows window, unsized and not activated, centred over the other window.
void ShowCentredOver(CWnd& window, CWnd& over)
{
    RECT outer{};
    RECT inner{};
    GetWindowRect(over.m_hWnd, &outer);
    GetWindowRect(window.m_hWnd, &inner);
    // Half the outer width less half the inner width, from the outer left edge: a main frame from
    // 100 to 900 and a window 300 wide give 100 + 400 - 150 = 350. The same sum gives the top.
    const LONG left = outer.left + (outer.right - outer.left) / 2 - (inner.right - inner.left) / 2;
    const LONG top = outer.top + (outer.bottom - outer.top) / 2 - (inner.bottom - inner.top) / 2;
    // SWP_NOSIZE makes the two zero sizes meaningless, and SWP_NOACTIVATE leaves the operator's
    // current window active while the transfer runs.
    SetWindowPos(window.m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The progress window over mainFrame with caption, or null when it cannot be built.
CTransferProgressDlg* OpenProgressDialog(CFrameWnd& mainFrame, const CString& caption)
{
    // Until release below, the unique_ptr owns the dialog, so a failed Create deletes it on the
    // way out.
    auto dialog = std::make_unique<CTransferProgressDlg>(&mainFrame);
    if (!dialog->Create())
        return nullptr;
    ShowCentredOver(*dialog, mainFrame);
    dialog->SetWindowText(caption);
    return dialog.release();  // the window owns itself from here
}

}  // namespace

// Dynamic creation goes through the default constructor, so code below has to cope with a null
// document and a null owner table.
IMPLEMENT_DYNCREATE(CTableEventHandler, CCmdTarget)

CTableEventHandler::CTableEventHandler()
{
    // Without this call the object has no IDispatch to hand out, and the dispatch map at the end
    // could not be reached.
    EnableAutomation();
}

CTableEventHandler::CTableEventHandler(CCorvDoc* document, CCorvaneTable* ownerTable)
    : m_pDocument(document), m_pOwnerTable(ownerTable)
{
    EnableAutomation();
}

CString CTableEventHandler::OwnerName() const
{
    // An empty name is a valid answer here; it goes on into the transfer texts and LockoutSubject
    // as it is.
    return m_pOwnerTable == nullptr ? CString() : m_pOwnerTable->GetName();
}

// Handles one status word: a value from kPropertyChanged to kProgressDone is progress and ends the
// call early, any other value is the transfer's result.
void CTableEventHandler::ReportTransfer(HRESULT status, TransferDirection direction, const CString& subject)
{
    CFrameWnd* mainFrame = MainFrame();
    // Without a main window the program is ending: there is no one to tell.
    if (mainFrame == nullptr)
        return;
    // No window is open yet, so this is a first report. A transfer whose only report is its result
    // also passes here, and its window is then closed again by FinishReporting.
    if (m_pProgressDialog == nullptr)
        StartReporting(*mainFrame, TransferStartText(direction, subject, OwnerName()));
    if (status >= kPropertyChanged && status <= kProgressDone) {
        // The percentage is the distance from the base code: kPropertyChanged + 40 sets 40.
        // Reaching kProgressDone does not close the window; only the result does.
        if (m_pProgressDialog != nullptr)
            m_pProgressDialog->SetPercent(static_cast<int>(status - kPropertyChanged));
        return;
    }
    FinishReporting(*mainFrame);
    ShowResult(*mainFrame, direction, status);
    if (direction != TransferDirection::Upload)
        return;
    // The test above looks at the direction alone, so the views are updated after a failed upload
    // as well. The null sender means that no view is left out.
    if (CDocument* document = mainFrame->GetActiveFrame()->GetActiveDocument())
        document->UpdateAllViews(nullptr);
}

void CTableEventHandler::StartReporting(CFrameWnd& mainFrame, const CString& text)
{
    mainFrame.SetMessageText(text);
    m_pProgressDialog = OpenProgressDialog(mainFrame, text);
}

void CTableEventHandler::FinishReporting(CFrameWnd& mainFrame)
{
    // Comes before the test for a window, so the main frame takes the focus even when no progress
    // window could be built.
    mainFrame.SetFocus();
    if (m_pProgressDialog == nullptr)
        return;
    m_pProgressDialog->StartCloseTimer();
    // The window stays up until its timer closes it, but the handler forgets it now, so that the
    // next transfer's first report opens a new one.
    m_pProgressDialog = nullptr;
}

void CTableEventHandler::ShowResult(CFrameWnd& mainFrame, TransferDirection direction, HRESULT status)
{
    mainFrame.SetMessageText(TransferEndText(direction, status));
    // The transfer counted on the document's own view, whichever view is active now.
    if (status == S_OK) {
        if (m_pDocument != nullptr)
            m_pDocument->EndViewBusy();
        return;
    }
    // Any result other than S_OK ends up here, another success code included: it beeps and resets
    // the busy count rather than ending it.
    MessageBeep(kSimpleBeep);
    if (m_pDocument != nullptr)
        m_pDocument->ResetViewBusy();
}

void CTableEventHandler::OfferSystemReset()
{
    // A handler of no document has no switcher to reset.
    if (m_pDocument == nullptr)
        return;
    // The dialog is modal, so the server's call to Download does not return until the operator has
    // answered.
    CResetRequiredDlg dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    // Any exception from the reset is to stop here; otherwise it would leave through Download into
    // the server's dispatch call.
    CallSwallowingExceptions(LogCategory::Automation, "resetting the system after the port set-up's download",
                             [this] { m_pDocument->GoOffLineAndResetSystem(); });
}

void CTableEventHandler::Download(LONG id, LONG status)
{
    // The report goes first, so that the view's busy count has ended and the progress window is
    // due to close before the reset dialog blocks.
    ReportTransfer(status, TransferDirection::Download, CString());
    // Progress and failures carry other status values, so the offer is made only on success, and
    // only for this one object type.
    if (status == S_OK && id == ObjectTypeCode::CommunicationPortSetup)
        OfferSystemReset();
}

// The id stays unnamed here and in the downloads below because they have no follow-up that depends
// on it.
void CTableEventHandler::DownloadOther(LONG, LONG status)
{
    ReportTransfer(status, TransferDirection::Download, CString());
}

void CTableEventHandler::DownloadSequence(LONG, LONG status)
{
    ReportTransfer(status, TransferDirection::Download, kSequenceSubject);
}

void CTableEventHandler::DownloadLockout(LONG, LONG status)
{
    // The subject is worked out from the owner table's name on each report, whereas the sequence,
    // remote lockout and alarm subjects are fixed.
    ReportTransfer(status, TransferDirection::Download, LockoutSubject(OwnerName()));
}

void CTableEventHandler::DownloadRemoteLockout(LONG, LONG status)
{
    ReportTransfer(status, TransferDirection::Download, kRemoteLockoutSubject);
}

void CTableEventHandler::DownloadAlarm(LONG, LONG status)
{
    ReportTransfer(status, TransferDirection::Download, kAlarmSubject);
}

void CTableEventHandler::Upload(LONG id, LONG status)
{
    ReportTransfer(status, TransferDirection::Upload, CString());
    ShowUploadedScript(id);
}

void CTableEventHandler::UploadOther(LONG id, LONG status)
{
    ReportTransfer(status, TransferDirection::Upload, CString());
    ShowUploadedScript(id);
}

void CTableEventHandler::UploadSequence(LONG id, LONG status)
{
    ReportTransfer(status, TransferDirection::Upload, kSequenceSubject);
    ShowUploadedScript(id);
}

void CTableEventHandler::UploadLockout(LONG id, LONG status)
{
    ReportTransfer(status, TransferDirection::Upload, LockoutSubject(OwnerName()));
    ShowUploadedScript(id);
}

void CTableEventHandler::UploadRemoteLockout(LONG id, LONG status)
{
    ReportTransfer(status, TransferDirection::Upload, kRemoteLockoutSubject);
    ShowUploadedScript(id);
}

void CTableEventHandler::UploadAlarm(LONG id, LONG status)
{
    ReportTransfer(status, TransferDirection::Upload, kAlarmSubject);
    ShowUploadedScript(id);
    // The alarms' types may have changed: the alarm page adds or drops its sub-pages.
    if (status == S_OK)
        if (CCorvView* view = ActiveCorvView(); view != nullptr && view->GetSheet() != nullptr)
            view->RefreshAlarmPage();
}

// Acts only when the id is a script's and the active view has a sheet with the command script tab
// in front. It takes the view active in the main window, which need not belong to m_pDocument.
void CTableEventHandler::ShowUploadedScript(LONG id)
{
    if (id != ObjectTypeCode::Script)
        return;
    // The script page shows the new text only when it is activated again.
    if (CCorvView* view = ActiveCorvView();
        view != nullptr && view->GetSheet() != nullptr && view->GetPageIndex() == kCommandScriptTab)
        view->ReactivateCommandScriptPage();
}

// Each entry ties a dispatch id to a method and its argument types. VTS_I4 VTS_SCODE must match
// the methods' two LONG parameters, since the map decides how the arguments are passed; change a
// signature and its entry together.
BEGIN_DISPATCH_MAP(CTableEventHandler, CCmdTarget)
    DISP_FUNCTION_ID(CTableEventHandler, "Download", TransferSinkDispid::Download, Download, VT_EMPTY, VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "DownloadOther", TransferSinkDispid::DownloadOther, DownloadOther, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "DownloadSequence", TransferSinkDispid::DownloadSequence, DownloadSequence,
                     VT_EMPTY, VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "DownloadLockout", TransferSinkDispid::DownloadLockout, DownloadLockout,
                     VT_EMPTY, VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "DownloadRemoteLockout", TransferSinkDispid::DownloadRemoteLockout,
                     DownloadRemoteLockout, VT_EMPTY, VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "DownloadAlarm", TransferSinkDispid::DownloadAlarm, DownloadAlarm, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "Upload", TransferSinkDispid::Upload, Upload, VT_EMPTY, VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "UploadOther", TransferSinkDispid::UploadOther, UploadOther, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "UploadSequence", TransferSinkDispid::UploadSequence, UploadSequence, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "UploadLockout", TransferSinkDispid::UploadLockout, UploadLockout, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "UploadRemoteLockout", TransferSinkDispid::UploadRemoteLockout,
                     UploadRemoteLockout, VT_EMPTY, VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CTableEventHandler, "UploadAlarm", TransferSinkDispid::UploadAlarm, UploadAlarm, VT_EMPTY,
                     VTS_I4 VTS_SCODE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTableEventHandler, CCmdTarget)
    DISPATCH_INTERFACE_PART(kTableEventHandlerInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
