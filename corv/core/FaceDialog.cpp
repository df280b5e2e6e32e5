/*
 * Paints the client area itself and gives static texts the same ground, so that they blend into
 * the dialog.
 */
#include "corv/core/FaceDialog.h"

#include "corv/core/CorvApp.h"

#include "platform/ui/Brush.h"
#include "platform/ui/DC.h"

namespace corvane::corv {

BOOL CFaceDialog::OnEraseBkgnd(CDC* pDC)
{
    RECT client{};
    GetClientRect(m_hWnd, &client);
    pDC->FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    // TRUE reports the ground as erased, so no default erasing follows.
    return TRUE;
}

HBRUSH CFaceDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    CCorvApp* app = CCorvApp::GetApp();
    return app != nullptr ? app->m_brushFace.GetSafeHandle() : nullptr;
}

}  // namespace corvane::corv
