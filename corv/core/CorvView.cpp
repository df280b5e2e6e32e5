#include "corv/core/CorvView.h"

IMPLEMENT_DYNCREATE(CCorvView, CView)

void CCorvView::EndBusy()
{
    if (m_nBusy > 0)
        --m_nBusy;
}

void CCorvView::ResetBusy()
{
    if (m_nBusy > 0)
        m_nBusy = 0;
}
