// CCorvView: the view of a configuration document, inside its CCorvChildWnd. It counts the
// table transfers that run for it: while any does the view is busy. It runs the document
// window's commands of the status application and of the switcher's clock, and remembers
// the table page and row it was asked to show. UI thread.
#pragma once

#include "corv/editors/PropSht.h"
#include "corv/gridkit/TablePrinter.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class CCmdUI;

namespace corvane::corv {

class CCorvDoc;

class CCorvView : public CView, public CEditorHost {
    DECLARE_DYNCREATE(CCorvView)

public:
    ~CCorvView() override;

    // Builds the main sheet anew on the view's page index; 0, and no sheet, while the document
    // has no system model.
    virtual BOOL CreateMainSheet();
    CPropSht* GetSheet() const { return m_pSheet; }
    CPropPage* GetCurrentGridPage() const { return m_pCurrentGridPage; }

    BOOL Create(CFrameWnd* frame, UINT id, CCreateContext* context) override;
    void DestroyWindow() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    // A transfer starts: the first one disables the sheet and its pages.
    void BeginBusy();
    // A transfer ended; after the last one the document resumes the status application it
    // paused. A count that a failure reset (ResetBusy) stays at 0, so that transfers which
    // overlapped the failed one cannot leave it below.
    void EndBusy();
    // A transfer failed: the count goes to 0 at once, and the document resumes the status
    // application it paused, as after the last transfer.
    void ResetBusy();
    // TRUE while a transfer runs.
    BOOL IsBusy() const override { return m_nBusy > 0; }

    // The alarm page re-evaluates its alarm types and sub-pages; the command script page is
    // brought forward again (its edit shows the uploaded text).
    void RefreshAlarmPage();
    // Brings the alarm tab forward and in it the alarm set-up's page of kind: 0 Type; 1, 2, 3
    // the normal alarm sheet's Groups, Monitors, Alarms; 4 Switch; 5 Custom.
    void ShowAlarmSubPage(SHORT kind);
    void ReactivateCommandScriptPage();

    // The icon of row changed on the table page with pageCode: the page shown repaints (the
    // view itself without a sheet).
    void InvalidateIconCell(int pageCode, LONG row);

    // Shows table page `page` at entry `number`: the camera (0) and monitor (1) pages take
    // the number as their row when the capacity has it, else row 1; the alarm page (2) the
    // number less the alarms of a type other than 0 up to it; the command script page (9)
    // row 1; any other page leaves page and row as they were. Then the view's window is
    // maximised. FALSE when the view's frame has no active view.
    BOOL JumpToTable(SHORT page, LONG number);
    // The table page and its row the view shows.
    SHORT GetPageIndex() const { return m_nPageIndex; }
    LONG GetRowToShow() const { return m_nRowToShow; }

    // The fields the editor pages keep across rebuilds of the sheet.
    SHORT m_nLockoutSubPage = 0;
    SHORT m_nParameterSubPage = 0;
    SHORT m_nJumpPending = 0;
    SHORT m_nJumpMode = 0;
    SHORT m_nSequenceToPrint = 1;
    LONG m_nResizePending = 0;
    std::vector<BYTE> m_alarmSubPageKinds;
    BOOL m_bPageLeft = FALSE;
    SHORT m_nAlarmSheetIndex = 0;
    SHORT m_nNormalAlarmSheetIndex = 0;
    BOOL m_bAlarmGridRebuild[3] = {};

    // CEditorHost.
    CEditorDocument* GetEditorDocument() override;
    BOOL IsOnLine() const override;
    SHORT GetSystemModel() const override;
    BOOL IsEmbeddedDocument() const override;
    BOOL SuspendStatusApplication() override;
    void SaveTable(CCorvaneTable* table) override;
    void SetNormalAlarmRefresh() override;
    void SetCurrentGridPage(CPropPage* page) override { m_pCurrentGridPage = page; }
    void SetPageIndex(SHORT index) override { m_nPageIndex = index; }
    void NotePageLeft() override { m_bPageLeft = TRUE; }
    void SetStatusText(const CString& text) override;
    void FitSheetToView() override;
    void SheetDestroyed(CPropSht* sheet) override;
    SHORT GetParameterSubPage() const override { return m_nParameterSubPage; }
    void SetParameterSubPage(SHORT index) override { m_nParameterSubPage = index; }
    void SetRowToShow(LONG row) override { m_nRowToShow = row; }
    // The main frame's copied records.
    std::vector<std::unique_ptr<CObject>>* GetCopiedCells() override;
    LONG GetPastePosition() const override;
    void SetPastePosition(LONG position) override;
    void ResumeStatusApplication() override;
    SHORT GetAlarmSheetIndex() const override { return m_nAlarmSheetIndex; }
    void SetAlarmSheetIndex(SHORT index) override { m_nAlarmSheetIndex = index; }
    SHORT GetNormalAlarmSheetIndex() const override { return m_nNormalAlarmSheetIndex; }
    void SetNormalAlarmSheetIndex(SHORT index) override { m_nNormalAlarmSheetIndex = index; }
    std::vector<BYTE>& GetAlarmTabList() override { return m_alarmSubPageKinds; }
    BOOL IsAlarmGridRebuildPending(int type) const override { return m_bAlarmGridRebuild[type]; }
    void SetAlarmGridRebuild(int type, BOOL pending) override { m_bAlarmGridRebuild[type] = pending; }
    SHORT GetLockoutSubPage() const override { return m_nLockoutSubPage; }
    void SetLockoutSubPage(SHORT index) override { m_nLockoutSubPage = index; }
    SHORT GetSequenceToPrint() const override { return m_nSequenceToPrint; }
    void SetSequenceToPrint(SHORT sequence) override { m_nSequenceToPrint = sequence; }

    // Edit commands: to the current grid page's grid, or to the command script page's edit
    // while that page is shown.
    void OnUpdateEdit(CCmdUI* cmdUI);
    void OnEditCommand(UINT id);
    // Enabled whatever the view does.
    void OnUpdateAlways(CCmdUI* cmdUI);
    // Auto Start Display and Auto Start Log to File: the saved wishes.
    void OnUpdateAutoStart(CCmdUI* cmdUI);
    void OnAutoStartDisplay();
    void OnAutoStartLogToFile();
    void OnLogToFileOptions();
    void OnIncrementalSaveCameras();
    void OnAutoSetVideoLoss();
    void OnUpdateTracker(CCmdUI* cmdUI);
    void OnTracker(UINT id);
    void OnUpdateHandOff(CCmdUI* cmdUI);
    void OnHandOff(UINT id);
    void OnHandOffSettings();

    // Each enabled while no transfer runs, the status commands only on line, and Shutdown
    // only while the status display shows; Display and Log to File carry a check mark while
    // active.
    void OnUpdateNotBusy(CCmdUI* cmdUI);
    void OnUpdateStatusDisplay(CCmdUI* cmdUI);
    void OnUpdateLogToFile(CCmdUI* cmdUI);
    void OnUpdateShutdownStatus(CCmdUI* cmdUI);
    void OnStatusDisplay();
    void OnLogToFile();
    void OnShutdownStatus();
    // The Auto Set Date/Time dialog for the document.
    void OnAutoSetDateTime();
    // The document's Communication Setup dialog over this view.
    void OnCommunicationSetup();
    // On-Line > Diagnose > Alarm...: the alarm simulation dialog over this view.
    void OnDiagnoseAlarm();
    // Download... and Upload...: once the document has paused the status application, the
    // Transfer dialog over this view; a cancelled dialog, or one that started no transfer,
    // lets the status application resume at once. Without the operator's consent to the pause
    // nothing happens.
    void OnDownload();
    void OnUpload();

    // File > Print... (CorvViewPrinting.cpp): the tables chosen in the Transfer dialog, one
    // after the other in one job. File > Print Preview (CView::OnFilePrintPreview) previews
    // the table chosen in the Print Preview Selection dialog.
    void OnFilePrintTables();

    DECLARE_MESSAGE_MAP()

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus() override;
    void OnDraw(CDC* pDC) override;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // The hidden grid a table prints from, by its code of the Print Preview Selection list
    // (23: audio groups); null for a table whose editor grid does not exist.
    virtual std::unique_ptr<ITablePrintGrid> MakePrintGrid(int previewCode);

private:
    CCorvDoc* GetCorvDocument() const;
    // Drops the sheet and makes a new one on startPage, sized to the view.
    void BuildSheet(SHORT startPage);
    void DropSheet();
    // The current grid page, or the command script page's edit, takes the focus.
    void FocusCurrentGridPage();
    // The command script page when the sheet shows it, else null.
    CExQSLPge* ShownScriptPage() const;
    // On line and no transfer running.
    BOOL IsOnLineAndIdle() const;
    // The row of page for number, or 0 when the page keeps its row.
    LONG RowFor(SHORT page, LONG number) const;
    // The Transfer dialog in mode (CTransferDlg::Mode) between the status application's pause
    // and, when it was cancelled or started no transfer, its resumption.
    void RunTransferDialog(int mode);

    // The script text up to its first zero byte.
    CString ScriptText() const;
    // The types of the document's alarms, up to the capacity's alarm limit.
    std::vector<int> AlarmTypes() const;
    // Prints the table of previewCode into printer's job; FALSE when the job stopped.
    bool PrintTable(CTablePrinter& printer, int previewCode);

    CPropSht* m_pSheet = nullptr;
    CPropPage* m_pCurrentGridPage = nullptr;
    LONG m_nBusy = 0;
    SHORT m_nPageIndex = 0;
    LONG m_nRowToShow = 1;
    // The preview's state between OnBeginPrinting and OnEndPrinting.
    int m_nPreviewCode = -1;
    std::unique_ptr<CTablePrinter> m_pPrinter;
    std::unique_ptr<ITablePrintGrid> m_pPrintGrid;
    CString m_strScript;
    CFont m_previewFont;
};

}  // namespace corvane::corv
