// CPrintPreview: the print preview of a view (CView::OnFilePrintPreview). It runs the view's
// printing road on a preview surface (PrintSurface.h), page by page as they are asked for, and
// shows the page in a modal window with Print..., Next Page, Prev Page and Close. GUI thread
// only.
#pragma once

#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintSurface.h"

#include <QImage>

#include <memory>

class CView;

class CPrintPreview {
public:
    CPrintPreview(CView& view, std::unique_ptr<CPrintInfo> info);
    CPrintPreview(const CPrintPreview&) = delete;
    CPrintPreview& operator=(const CPrintPreview&) = delete;
    ~CPrintPreview();

    // Shows the first page and runs until Close or Print...; TRUE when the user asked to
    // print. The view's OnEndPrinting has run on return.
    bool Run();

    // Draws page (from 1); FALSE, the page shown staying, when the view has no such page.
    bool ShowPage(UINT page);
    bool NextPage();
    bool PrevPage();
    void Close();
    void Print();

    UINT GetCurrentPage() const { return m_nPage; }
    // The page's last number as the view set it; CPrintInfo::kUnknownMaxPage until it knows.
    UINT GetMaxPage() const { return m_pInfo->GetMaxPage(); }
    const QImage& GetPageImage() const { return m_image; }

    // The preview being run, for tests that act on it from inside its loop; null otherwise.
    static CPrintPreview* GetActive();

private:
    class PreviewWindow;

    CView& m_view;
    std::unique_ptr<CPrintInfo> m_pInfo;
    CPreviewDC m_dc;
    std::unique_ptr<PreviewWindow> m_pWindow;
    QImage m_image;
    UINT m_nPage = 0;
    bool m_bPrint = false;
};
