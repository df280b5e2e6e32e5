// CCorvView: the view of a configuration document, inside its CCorvChildWnd. It counts the
// table transfers that run for it: while any does the view is busy. It runs the document
// window's commands of the status application and of the switcher's clock, and remembers
// the table page and row it was asked to show. UI thread.
#pragma once

#include "corv/gridkit/TablePrinter.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class CCmdUI;

namespace corvane::corv {

class CCorvDoc;

class CCorvView : public CView {
    DECLARE_DYNCREATE(CCorvView)

public:
    // A transfer starts.
    void BeginBusy() { ++m_nBusy; }
    // A transfer ended; after the last one the document resumes the status application it
    // paused. A count that a failure reset (ResetBusy) stays at 0, so that transfers which
    // overlapped the failed one cannot leave it below.
    void EndBusy();
    // A transfer failed: the count goes to 0 at once.
    void ResetBusy();
    // TRUE while a transfer runs.
    BOOL IsBusy() const { return m_nBusy > 0; }

    // The icon of row changed on the table page with pageCode. The view has no grid pages
    // yet: the whole view is repainted.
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
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // The hidden grid a table prints from, by its code of the Print Preview Selection list
    // (23: audio groups); null for a table whose editor grid does not exist. The view has no
    // grid pages yet, so only the command script prints.
    virtual std::unique_ptr<ITablePrintGrid> MakePrintGrid(int previewCode);

private:
    CCorvDoc* GetCorvDocument() const;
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
