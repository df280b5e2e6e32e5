/*
 * Hosts the main property sheet of a configuration document and turns menu commands into calls on
 * the document, its status application and its helper programs. The sheet is never altered to
 * follow the document: DropSheet removes it and BuildSheet makes a new one, so whatever must
 * outlast a rebuild, such as page index, row and sub-pages, lives in the view. The pages report
 * back through the CEditorHost methods, which is how the view knows the current grid page that
 * edit commands and focus go to. A count of running transfers disables the sheet and most commands
 * until it returns to 0.
 */
#include "corv/core/CorvView.h"

#include "corv/core/AutoSetDateTimeDlg.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/TransferDlg.h"
#include "corv/editors/SimulateAlarmDlg.h"
#include "corv/res/resource.h"

#include "corv/core/MainFrame.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Rect.h"

#include <algorithm>
#include <utility>

namespace corvane::corv {

// Several commands, such as File Open, have only an update entry here. Their enabling is decided
// by this view, while the command itself travels on to the document, the frame or the application.
IMPLEMENT_DYNCREATE(CCorvView, CView)

BEGIN_MESSAGE_MAP(CCorvView, CView)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_NEW, ID_FILE_OPEN, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_SAVE, ID_FILE_SAVE_AS, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI_RANGE(57650, 57651, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_OLE_INSERT_NEW, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_AUTO_SET_VIDEO_LOSS, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_DIAGNOSE_ALARM, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_FILE_USER_PROFILE, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_LOG_TO_FILE_OPTIONS, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + 9, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_HAND_OFF_SETTINGS, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEdit)
    ON_COMMAND_RANGE(ID_EDIT_CLEAR, ID_EDIT_CLEAR, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_COPY, ID_EDIT_CUT, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_PASTE, ID_EDIT_PASTE, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_SELECT_ALL, ID_EDIT_UNDO, OnEditCommand)
    ON_UPDATE_COMMAND_UI(ID_AUTO_START_DISPLAY, OnUpdateAutoStart)
    ON_UPDATE_COMMAND_UI(ID_AUTO_START_LOG_TO_FILE, OnUpdateAutoStart)
    ON_COMMAND(ID_AUTO_START_DISPLAY, OnAutoStartDisplay)
    ON_COMMAND(ID_AUTO_START_LOG_TO_FILE, OnAutoStartLogToFile)
    ON_COMMAND(ID_LOG_TO_FILE_OPTIONS, OnLogToFileOptions)
    ON_COMMAND(ID_INCREMENTAL_SAVE_CAMERAS, OnIncrementalSaveCameras)
    ON_COMMAND(ID_AUTO_SET_VIDEO_LOSS, OnAutoSetVideoLoss)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TRACKER_LAUNCH, ID_TRACKER_SET_INVISIBLE, OnUpdateTracker)
    ON_COMMAND_RANGE(ID_TRACKER_LAUNCH, ID_TRACKER_SET_INVISIBLE, OnTracker)
    ON_UPDATE_COMMAND_UI_RANGE(ID_HAND_OFF_LAUNCH, ID_HAND_OFF_SET_INVISIBLE, OnUpdateHandOff)
    ON_COMMAND_RANGE(ID_HAND_OFF_LAUNCH, ID_HAND_OFF_SET_INVISIBLE, OnHandOff)
    ON_COMMAND(ID_HAND_OFF_SETTINGS, OnHandOffSettings)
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
    ON_COMMAND(ID_DIAGNOSE_ALARM, OnDiagnoseAlarm)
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
constexpr SHORT kCameraPage = kCameraTab;
constexpr SHORT kMonitorPage = kMonitorTab;
constexpr SHORT kAlarmPage = kAlarmTab;
constexpr SHORT kCommandScriptPage = kCommandScriptTab;

constexpr LPCTSTR kMainSheetCaption = "Tarvel GUI Corvane Server -- Main Property Sheet";

// ID_EDIT_CLEAR has no case of its own: it and any other id give Clear, so a new edit command
// needs its case here before it is routed to OnEditCommand.
CEditorGrid::Edit EditOf(UINT id)
{
    switch (id) {
    case ID_EDIT_COPY:
        return CEditorGrid::Edit::Copy;
    case ID_EDIT_CUT:
        return CEditorGrid::Edit::Cut;
    case ID_EDIT_PASTE:
        return CEditorGrid::Edit::Paste;
    case ID_EDIT_SELECT_ALL:
        return CEditorGrid::Edit::SelectAll;
    case ID_EDIT_UNDO:
        return CEditorGrid::Edit::Undo;
    default:
        return CEditorGrid::Edit::Clear;
    }
}

}  // namespace

// Covers a view deleted without DestroyWindow. After DestroyWindow the pointer is already null and
// this does nothing.
CCorvView::~CCorvView()
{
    DropSheet();
}

BOOL CCorvView::Create(CFrameWnd* frame, UINT id, CCreateContext* context)
{
    // The view's window must exist before the sheet, which is its child. The result of
    // CreateMainSheet is not a failure of the view: a document without a system model has no sheet
    // yet, and OnInitialUpdate or OnUpdate tries again later.
    if (!CView::Create(frame, id, context))
        return FALSE;
    CreateMainSheet();
    return TRUE;
}

void CCorvView::DestroyWindow()
{
    // The sheet is a child of the view's window: it goes first, while the view still knows it.
    DropSheet();
    CView::DestroyWindow();
}

void CCorvView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CreateMainSheet();
}

// Any update of the document's views rebuilds the whole sheet, whatever the hint says. Window
// state that a page has not stored in the view or the document is lost here.
void CCorvView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    CView::OnUpdate(sender, hint, hintObject);
    CreateMainSheet();
}

BOOL CCorvView::CreateMainSheet()
{
    if (GetSystemModel() == 0 || m_hWnd == nullptr)
        return 0;
    DropSheet();
    // OnSize and JumpToTable do nothing while the frame has no active view, so this view is made
    // the active one before the sheet is built. FALSE spares the activation notice.
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() != this)
        frame->SetActiveView(this, FALSE);
    BuildSheet(m_nPageIndex);
    if (CCorvDoc* document = GetCorvDocument()) {
        // Both accessors return references, so these assignments set the document's own marks,
        // which have the alarm pages of the new sheet refreshed.
        document->RefreshAlarmGroupPage() = TRUE;
        document->RefreshAlarmMonitorPage() = TRUE;
    }
    // BuildSheet reports no result; a sheet that could not be made shows only as a null pointer.
    return m_pSheet != nullptr;
}

void CCorvView::DropSheet()
{
    // The page belongs to the sheet and goes with it, so its pointer is cleared before the sheet
    // is destroyed.
    m_pCurrentGridPage = nullptr;
    // The member is emptied before the destruction starts. A SheetDestroyed or DropSheet call
    // arriving during it then finds no sheet, and nothing is destroyed twice.
    CPropSht* sheet = std::exchange(m_pSheet, nullptr);
    if (sheet == nullptr)
        return;
    // A sheet whose window never came deletes itself only with a window: delete it here.
    if (sheet->m_hWnd != nullptr)
        sheet->DestroyWindow();
    else
        delete sheet;
}

void CCorvView::BuildSheet(SHORT startPage)
{
    // A negative page becomes page 0. Without the limit, -1 would turn into a huge unsigned index.
    auto* sheet = new CPropSht(kMainSheetCaption, this, static_cast<UINT>(std::max<SHORT>(startPage, 0)));
    sheet->EnableStackedTabs(FALSE);
    // A sheet whose first page cannot be made has deleted itself with its window.
    if (!sheet->Create(this, WS_CHILD | WS_SYSMENU | WS_VISIBLE))
        return;
    // Stored only after Create has succeeded. While the first page is being made the view still
    // has no sheet, so methods called from there must cope with a null pointer.
    m_pSheet = sheet;
    m_pSheet->FitToView();
    // A sheet rebuilt during a transfer starts out disabled, since BeginBusy reached only the
    // sheet of its time. EndBusy or ResetBusy enables whichever sheet exists by then.
    if (IsBusy()) {
        m_pSheet->EnablePages(FALSE);
        m_pSheet->EnableWindow(FALSE);
    }
}

void CCorvView::BeginBusy()
{
    // The count rises even without a sheet. With two transfers it goes 0, 1, 2 and only the first
    // step disables; on the way back 2, 1, 0 only the last step resumes and enables.
    if (m_nBusy++ == 0 && m_pSheet != nullptr) {
        m_pSheet->EnablePages(FALSE);
        m_pSheet->EnableWindow(FALSE);
    }
}

void CCorvView::EndBusy()
{
    // Reached after a failure: with transfers A and B running the count is 2, A's failure resets
    // it to 0, and B's end then finds 0 and must neither go to -1 nor resume a second time.
    if (m_nBusy == 0)
        return;
    if (--m_nBusy != 0)
        return;
    ResumeStatusApplication();
    if (m_pSheet != nullptr) {
        m_pSheet->EnablePages(TRUE);
        m_pSheet->EnableWindow(TRUE);
    }
}

void CCorvView::ResetBusy()
{
    // When a second overlapping transfer fails as well, the count is already 0 and the status
    // application is not resumed again.
    if (m_nBusy <= 0)
        return;
    m_nBusy = 0;
    // The transfers that overlapped the failed one end at a count of 0, which resumes nothing.
    ResumeStatusApplication();
    if (m_pSheet != nullptr) {
        m_pSheet->EnablePages(TRUE);
        m_pSheet->EnableWindow(TRUE);
    }
}

void CCorvView::OnSize(UINT, int cx, int cy)
{
    CFrameWnd* frame = GetParentFrame();
    // Sizes also arrive while the window is being made, before there is a document with a model or
    // an active view. There is nothing to lay out then.
    if (GetSystemModel() == 0 || frame == nullptr || frame->GetActiveView() == nullptr)
        return;
    if (m_pSheet != nullptr) {
        m_nResizePending = 1;
        CEditorGrid* grid = m_pCurrentGridPage != nullptr ? m_pCurrentGridPage->GetGrid() : nullptr;
        // The grid's current row is kept so that the page can show it again after the resize; a
        // page without a grid falls back to row 1.
        m_nRowToShow = grid != nullptr ? grid->GetCurrentRow() : 1;
    } else {
        BuildSheet(m_nPageIndex);
    }
    // Tested again because BuildSheet above may have left no sheet. The sheet fills the view from
    // its top left corner and keeps its place in the window order.
    if (m_pSheet != nullptr && m_pSheet->m_hWnd != nullptr)
        SetWindowPos(m_pSheet->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER);
    FocusCurrentGridPage();
}

void CCorvView::OnSetFocus()
{
    FocusCurrentGridPage();
}

void CCorvView::FocusCurrentGridPage()
{
    // A grid page goes first, and the script page is asked only when there is none. With neither,
    // the focus stays where it is.
    if (m_pCurrentGridPage != nullptr && m_pCurrentGridPage->m_hWnd != nullptr)
        m_pCurrentGridPage->SetFocus();
    else if (CExQSLPge* script = ShownScriptPage())
        script->FocusEdit();
}

void CCorvView::OnDraw(CDC*)
{
    // The sheet covers the view.
}

CEditorDocument* CCorvView::GetEditorDocument()
{
    return GetCorvDocument();
}

BOOL CCorvView::IsOnLine() const
{
    CCorvDoc* document = GetCorvDocument();
    return document != nullptr && document->IsOnLine();
}

SHORT CCorvView::GetSystemModel() const
{
    CCorvDoc* document = GetCorvDocument();
    // Model 0 also stands for a view without a document, so callers that test for 0 cover both
    // cases.
    return document != nullptr ? document->GetSystemModel() : SHORT(0);
}

BOOL CCorvView::IsEmbeddedDocument() const
{
    CCorvDoc* document = GetCorvDocument();
    return document != nullptr && document->IsEmbeddedDocument();
}

BOOL CCorvView::SuspendStatusApplication()
{
    CCorvDoc* document = GetCorvDocument();
    // FALSE means that the caller must not go on, either because there is no document or because
    // the pause was not granted. After TRUE somebody has to resume: the caller, or the end of the
    // last transfer.
    return document != nullptr && document->SuspendStatusApplication();
}

void CCorvView::SaveTable(CCorvaneTable* table)
{
    if (CCorvDoc* document = GetCorvDocument(); document != nullptr && table != nullptr)
        document->SaveTable(table);
}

void CCorvView::SetNormalAlarmRefresh()
{
    if (CCorvDoc* document = GetCorvDocument()) {
        document->RefreshAlarmGroupPage() = TRUE;
        document->RefreshAlarmMonitorPage() = TRUE;
    }
}

void CCorvView::SetStatusText(const CString& text)
{
    // The text is dropped when the main window is missing or is not a frame.
    if (auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        mainFrame->SetMessageText(text);
}

void CCorvView::ResumeStatusApplication()
{
    if (CCorvDoc* document = GetCorvDocument())
        document->ResumeStatusApplication();
}

// The comparison matters: a sheet that is no longer the view's own, such as one that DropSheet has
// already let go, must not clear the pointers of its successor.
void CCorvView::SheetDestroyed(CPropSht* sheet)
{
    // The view's window took the sheet along.
    if (sheet == m_pSheet) {
        m_pSheet = nullptr;
        m_pCurrentGridPage = nullptr;
    }
}

void CCorvView::FitSheetToView()
{
    if (m_pSheet != nullptr)
        m_pSheet->FitToView();
}

void CCorvView::RefreshAlarmPage()
{
    // A property page gets its window only when it is first shown. An alarm page never opened has
    // nothing to refresh.
    if (m_pSheet != nullptr && m_pSheet->m_alarmPage.m_hWnd != nullptr)
        m_pSheet->m_alarmPage.RefreshSheetPages();
}

void CCorvView::ShowAlarmSubPage(SHORT kind)
{
    // The tab is switched first because that creates the alarm page's window, which the sub-pages
    // need. The switch fails when the page being left refuses to go, and the sub-page is then left
    // alone.
    if (m_pSheet == nullptr || !m_pSheet->SetActivePage(kAlarmTab))
        return;
    m_pSheet->m_alarmPage.ShowSubPage(kind);
}

void CCorvView::ReactivateCommandScriptPage()
{
    // OnSetActive is called directly because the page is already in front and switching to it
    // would change nothing. When another page is shown nothing is done, as the script page gets
    // its OnSetActive on the next switch to it.
    if (m_pSheet != nullptr && m_pSheet->GetActiveIndex() == kCommandScriptTab)
        m_pSheet->m_commandScriptPage.OnSetActive();
}

CExQSLPge* CCorvView::ShownScriptPage() const
{
    if (m_pSheet == nullptr || m_pSheet->GetActivePage() != &m_pSheet->m_commandScriptPage)
        return nullptr;
    return &m_pSheet->m_commandScriptPage;
}

std::vector<std::unique_ptr<CObject>>* CCorvView::GetCopiedCells()
{
    auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // The copied cells and the paste position belong to the main frame, not to a view, so all
    // document windows under it share them. Callers must accept null when the main window is not a
    // CMainFrame.
    return mainFrame != nullptr ? &mainFrame->GetCopiedCells() : nullptr;
}

LONG CCorvView::GetPastePosition() const
{
    auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return mainFrame != nullptr ? mainFrame->GetPastePosition() : 0;
}

void CCorvView::SetPastePosition(LONG position)
{
    if (auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        mainFrame->SetPastePosition(position);
}

void CCorvView::OnUpdateAlways(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

void CCorvView::OnUpdateEdit(CCmdUI* cmdUI)
{
    CEditorGrid* grid = m_pCurrentGridPage != nullptr ? m_pCurrentGridPage->GetGrid() : nullptr;
    const CEditorGrid::Edit edit = EditOf(cmdUI->m_nID);
    // The script page is considered only without a current grid, the same order as in
    // OnEditCommand, so that the enabled state and the command concern the same target.
    CExQSLPge* script = grid == nullptr ? ShownScriptPage() : nullptr;
    // A grid always allows Select All and is asked about the other edits; the script page is asked
    // about all of them.
    const BOOL allowed = script != nullptr                      ? script->CanEdit(edit)
                         : edit == CEditorGrid::Edit::SelectAll ? grid != nullptr
                                                                : grid != nullptr && grid->CanEdit(edit);
    cmdUI->Enable(!IsBusy() && allowed);
}

void CCorvView::OnEditCommand(UINT id)
{
    if (id == ID_EDIT_COPY || id == ID_EDIT_CUT || id == ID_EDIT_PASTE)
        if (auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
            // Copy and Cut discard the earlier cells, while Paste still needs them. This has to
            // come before DoEdit below, or the cells just copied would be thrown away.
            if (id != ID_EDIT_PASTE)
                mainFrame->ClearCopiedCells();
            // Copy, Cut and Paste each start again from position 0, so a position left by an
            // earlier paste has no effect.
            mainFrame->SetPastePosition(0);
        }
    CEditorGrid* grid = m_pCurrentGridPage != nullptr ? m_pCurrentGridPage->GetGrid() : nullptr;
    if (grid != nullptr)
        grid->DoEdit(EditOf(id));
    else if (CExQSLPge* script = ShownScriptPage())
        script->DoEdit(EditOf(id));
}

void CCorvView::OnUpdateAutoStart(CCmdUI* cmdUI)
{
    cmdUI->Enable(!IsBusy());
    CCorvDoc* document = GetCorvDocument();
    CStatus* status = document != nullptr ? document->GetStatus() : nullptr;
    // Without a document there is no status object, and the item shows no check mark.
    const BOOL wish = status == nullptr                       ? FALSE
                      : cmdUI->m_nID == ID_AUTO_START_DISPLAY ? status->GetSavedDisplayWish()
                                                              : status->GetSavedLoggingWish();
    cmdUI->SetCheck(wish ? 1 : 0);
}

void CCorvView::OnAutoStartDisplay()
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr)
        return;
    CStatus& status = *document->GetStatus();
    // BOOL(~0) is -1, so the wish is stored as 0 or -1. Test it for being non-zero; a comparison
    // with TRUE, which is 1, would fail.
    status.SetSavedDisplayWish(status.GetSavedDisplayWish() ? FALSE : BOOL(~0));
    // The status object and the document each have their own changed flag. The document's flag
    // makes a close ask for saving.
    status.SetModified(TRUE);
    document->SetModifiedFlag(TRUE);
}

void CCorvView::OnAutoStartLogToFile()
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr)
        return;
    CStatus& status = *document->GetStatus();
    status.SetSavedLoggingWish(status.GetSavedLoggingWish() ? FALSE : BOOL(~0));
    status.SetModified(TRUE);
    document->SetModifiedFlag(TRUE);
}

void CCorvView::OnLogToFileOptions()
{
    if (CCorvDoc* document = GetCorvDocument())
        document->GetStatus()->EditOptionsOnce();
}

void CCorvView::OnIncrementalSaveCameras()
{
    if (CCorvDoc* document = GetCorvDocument())
        document->SaveTable(document->GetCameras());
}

void CCorvView::OnAutoSetVideoLoss()
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr || !document->SuspendStatusApplication())
        return;
    // Checked once the pause is granted, so this early return has to undo the pause itself.
    if (!document->IsOnLine()) {
        document->ResumeStatusApplication();
        return;
    }
    // Noted before the request goes out, so that an answer arriving during the call already finds
    // the set-up recorded.
    document->NoteAutoSetup();
    try {
        // GetIDispatch(FALSE) adds no reference, so none is released here. On success the method
        // returns with the status application still paused; the answer at the sink ends the
        // set-up.
        document->GetCameras()->ConfigureVideoLossResponse(document->GetVideoLossResponseSink().GetIDispatch(FALSE), 0);
    } catch (...) {
        // No answer will end the set-up: the status application must not stay paused.
        document->ResumeStatusApplicationAfter();
        throw;
    }
}

void CCorvView::OnUpdateTracker(CCmdUI* cmdUI)
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr) {
        cmdUI->Enable(FALSE);
        return;
    }
    CTrackerClient& tracker = document->GetTrackerClient();
    const BOOL running = tracker.IsTrackerRunning();
    switch (cmdUI->m_nID) {
    case ID_TRACKER_LAUNCH:
        cmdUI->Enable(!running);
        break;
    case ID_TRACKER_SHUT_DOWN:
        cmdUI->Enable(running);
        break;
    case ID_TRACKER_SET_VISIBLE:
        // Show needs a running tracker that is hidden, while Hide, the default case, needs only a
        // visible one. At most one of the two is enabled.
        cmdUI->Enable(running && !tracker.GetTrackerVisible());
        break;
    default:
        cmdUI->Enable(tracker.GetTrackerVisible());
        break;
    }
}

void CCorvView::OnTracker(UINT id)
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr)
        return;
    CTrackerClient& tracker = document->GetTrackerClient();
    switch (id) {
    case ID_TRACKER_LAUNCH:
        tracker.LaunchTracker();
        break;
    case ID_TRACKER_SHUT_DOWN:
        tracker.ShutDownTracker();
        break;
    default:
        // Both remaining ids of the command range arrive here, and the comparison yields TRUE for
        // Show and FALSE for Hide.
        tracker.SetTrackerVisible(id == ID_TRACKER_SET_VISIBLE);
        break;
    }
}

void CCorvView::OnUpdateHandOff(CCmdUI* cmdUI)
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr) {
        cmdUI->Enable(FALSE);
        return;
    }
    CViruvadClient& handOff = document->GetViruvadClient();
    const BOOL running = handOff.IsScenefieldRunning();
    switch (cmdUI->m_nID) {
    case ID_HAND_OFF_LAUNCH:
        // Unlike the tracker, this module can be launched only while the document is on line. Once
        // running it can be shut down, shown or hidden off line too.
        cmdUI->Enable(!running && document->IsOnLine());
        break;
    case ID_HAND_OFF_SHUTDOWN:
        cmdUI->Enable(running);
        break;
    case ID_HAND_OFF_SET_VISIBLE:
        cmdUI->Enable(running && !handOff.GetScenefieldVisible());
        break;
    default:
        cmdUI->Enable(handOff.GetScenefieldVisible());
        break;
    }
}

void CCorvView::OnHandOff(UINT id)
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr)
        return;
    CViruvadClient& handOff = document->GetViruvadClient();
    switch (id) {
    case ID_HAND_OFF_LAUNCH:
        handOff.StartScenefieldModule();
        break;
    case ID_HAND_OFF_SHUTDOWN:
        handOff.CloseScenefieldModule();
        break;
    default:
        // As with the tracker, the range leaves only Show and Hide for this case.
        handOff.SetScenefieldVisible(id == ID_HAND_OFF_SET_VISIBLE);
        break;
    }
}

void CCorvView::OnHandOffSettings()
{
    if (CCorvDoc* document = GetCorvDocument())
        document->GetViruvadClient().RunViruvadCommand();
}

void CCorvView::InvalidateIconCell(int, LONG)
{
    // The sheet covers the view: its shown page holds the grid with the icon.
    CPropertyPage* page = m_pSheet != nullptr ? m_pSheet->GetActivePage() : nullptr;
    if (page != nullptr && page->m_hWnd != nullptr)
        page->Invalidate();
    else
        Invalidate();
}

CCorvDoc* CCorvView::GetCorvDocument() const
{
    // Null when the view has no document or one of another class. The callers test for it, and the
    // cast is repeated on each call rather than kept.
    return dynamic_cast<CCorvDoc*>(GetDocument());
}

LONG CCorvView::RowFor(SHORT page, LONG number) const
{
    CCorvDoc* document = GetCorvDocument();
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    if (capacity == nullptr)
        return 0;
    // Numbers count from 1, so 0 and negative numbers are outside every limit and lead to row 1.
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
        // The capacity may allow more alarms than the document has. With number 10 and 4 alarms
        // only types 1 to 4 are read.
        const LONG last = std::min(number, document->GetAlarmCount());
        for (LONG alarm = 1; alarm <= last; ++alarm)
            typed += document->GetAlarmType(alarm) != 0 ? 1 : 0;
        // With alarm types 0, 2, 0, 0 and number 4, one alarm is not listed and the row is 4 - 1 =
        // 3.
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
    const LONG row = RowFor(page, number);
    // These marks are set before the sheet is rebuilt below, because the new pages are made during
    // that call and may look at them then.
    if (page == kAlarmPage || row == 0) {
        m_nJumpPending = 1;
        m_nJumpMode = 2;
    }
    // Row 0 means that page and row stay as they are, and the rebuild shows the current page
    // again. Without a sheet there is no current page to show, so the jump fails.
    if (row != 0) {
        m_nPageIndex = page;
        m_nRowToShow = row;
    } else if (m_pSheet == nullptr) {
        return FALSE;
    }
    // The start page is given to a sheet when it is made, so a jump replaces the sheet instead of
    // switching its tab.
    DropSheet();
    BuildSheet(m_nPageIndex);
    // The script page has no rows to select. For the other pages the current grid page is the one
    // that the new sheet has just reported; it stays null if the sheet could not be built.
    if (page != kCommandScriptPage && m_pCurrentGridPage != nullptr)
        if (CEditorGrid* grid = m_pCurrentGridPage->GetGrid())
            grid->SetSelection(m_nRowToShow, IsEmbeddedDocument() ? 1 : 2);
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
    // The check mark does not depend on the enabling: a visible display stays ticked while a
    // transfer greys the command.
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
    // The document needs no test of its own: IsOnLineAndIdle is FALSE without one, and the rest is
    // then not evaluated.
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

void CCorvView::OnDiagnoseAlarm()
{
    // The view is passed twice, first as the host that gives access to the document and then as
    // the parent window.
    CSimulateAlarmDlg(*this, this).DoModal();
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
    // The pause comes before the dialog. When it is refused the dialog does not open, and there is
    // nothing to resume.
    if (document == nullptr || !document->SuspendStatusApplication())
        return;
    // The dialog refers to the document and ends with this method, but a transfer it started may
    // run on. In that case IsBusy is TRUE after OK, and EndBusy resumes the status application
    // when the count reaches 0.
    CTransferDlg dialog(*document, static_cast<CTransferDlg::Mode>(mode), this);
    // Only the last transfer's end resumes a pause; with none started nothing else would.
    if (dialog.DoModal() == IDCANCEL || !IsBusy())
        ResumeStatusApplication();
}

}  // namespace corvane::corv
