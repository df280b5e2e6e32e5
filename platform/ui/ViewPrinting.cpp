// The view's printing road (View.h).
#include "platform/mfc/CommandIds.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/PrintSurface.h"
#include "platform/ui/View.h"

void CView::OnDraw(CDC*) {}

// The framework's entry; a view overrides this to set page limits on pInfo before it passes the
// call on.
BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    CWinApp* app = AfxGetApp();
    if (app != nullptr) {
        // The dialog starts from the printer the application last used. Preview takes these
        // handles too, so they are copied before the preview return.
        pd.hDevMode = app->m_hDevMode;
        pd.hDevNames = app->m_hDevNames;
    }
    if (pInfo->m_bPreview)
        return TRUE;
    pd.hwndOwner = m_hWnd;
    // Cancel ends the job before the application's handles are written back.
    if (pInfo->m_pPD->DoModal() != IDOK)
        return FALSE;
    if (app != nullptr) {
        // The dialog freed the application's blocks when it replaced them.
        app->m_hDevMode = pd.hDevMode;
        app->m_hDevNames = pd.hDevNames;
    }
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // With a known last page printing goes on. With an unknown one page 1 gives TRUE and page 2
    // FALSE, so a view that counts pages as it goes must set the flag itself. pInfo may be null.
    if (pInfo != nullptr)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != CPrintInfo::kUnknownMaxPage || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    std::unique_ptr<CPrinterDC> dc = info.m_pPD->CreatePrinterDC();
    const CString title = m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
    // doc points into title, so title has to live until StartDoc returns.
    const DOCINFO doc{sizeof(DOCINFO), title.IsEmpty() ? "Print" : title.GetString(), nullptr};
    // This runs before StartDoc, so each way out below must call OnEndPrinting once.
    OnBeginPrinting(dc.get(), &info);
    const int started = dc->StartDoc(&doc);
    if (started <= 0) {
        OnEndPrinting(dc.get(), &info);
        // A job the user cancelled needs no error message.
        if (started != SP_USERABORT)
            ReportPrintFailure(*dc);
        return;
    }
    bool failed = false;
    // GetMaxPage is asked again for each page, so a limit changed during the job counts.
    for (info.m_nCurPage = info.GetMinPage(); info.m_nCurPage <= info.GetMaxPage(); ++info.m_nCurPage) {
        OnPrepareDC(dc.get(), &info);
        // Stopping here is a normal end: the pages already printed go out through EndDoc.
        if (!info.m_bContinuePrinting)
            break;
        if (dc->StartPage() <= 0) {
            failed = true;
            break;
        }
        dc->GetClipBox(&info.m_rectDraw);
        OnPrint(dc.get(), &info);
        if (dc->EndPage() <= 0) {
            failed = true;
            break;
        }
    }
    OnEndPrinting(dc.get(), &info);
    if (failed) {
        // A failed page drops the whole job; EndDoc is not called after AbortDoc.
        dc->AbortDoc();
        ReportPrintFailure(*dc);
    } else if (dc->EndDoc() <= 0) {
        ReportPrintFailure(*dc);
    }
}

// The preview takes over info. If its Run answers true, the command is routed first, so a handler
// mapped to it wins, and OnFilePrint runs directly only when nobody took it.
void CView::OnFilePrintPreview()
{
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = TRUE;
    if (!OnPreparePrinting(info.get()))
        return;
    CPrintPreview preview(*this, std::move(info));
    // Print... in the preview is the view's own print command.
    if (preview.Run() && !OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, nullptr))
        OnFilePrint();
}
