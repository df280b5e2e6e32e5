// CPrintInfo: the state of one print or print preview run of a view (View.h): the dialog it
// prints through, the pages, the page being drawn and where on it. GUI thread only.
#pragma once

#include "platform/ui/PrintDialog.h"
#include "platform/ui/Rect.h"

#include <memory>

class CPrintInfo {
public:
    CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;
    ~CPrintInfo();

    void SetMinPage(UINT page) { m_nMinPage = page; }
    // A view that knows where its pages end says so; until then pages go on while
    // m_bContinuePrinting stays TRUE (OnPrepareDC).
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }

    // The dialog that DoPreparePrinting runs; a view may put its own in OnPreparePrinting.
    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    // The page's printable area in the context's logical units, set before each OnPrint.
    RECT m_rectDraw{};

    static constexpr UINT kUnknownMaxPage = 0xFFFF;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = kUnknownMaxPage;
};
