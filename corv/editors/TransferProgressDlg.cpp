/*
 * Shows a transfer's percentage as a number and a bar, then closes itself on a one-shot timer
 * whose expiry destroys the window and with it the object.
 */
#include "corv/editors/TransferProgressDlg.h"

#include "corv/editors/res/resource.h"

namespace corvane::corv {

namespace {

constexpr UINT_PTR kCloseTimerId = 1;

}  // namespace

CTransferProgressDlg::CTransferProgressDlg(CWnd* parent) : CDialog(IDD_TRANSFER_PROGRESS, parent), m_pParent(parent) {}

BOOL CTransferProgressDlg::Create()
{
    return CDialog::Create(IDD_TRANSFER_PROGRESS, m_pParent);
}

void CTransferProgressDlg::SetPercent(int percent)
{
    SetDlgItemInt(IDC_TRANSFER_PERCENT, UINT(percent));
    SendDlgItemMessage(IDC_TRANSFER_PROGRESS, PBM_SETPOS, WPARAM(percent));
}

void CTransferProgressDlg::StartCloseTimer()
{
    m_nCloseTimer = SetTimer(kCloseTimerId, kTransferProgressCloseDelay);
}

void CTransferProgressDlg::OnTimer(UINT_PTR id)
{
    if (id != m_nCloseTimer)
        return;
    // The timer must be stopped first: DestroyWindow ends in PostNcDestroy, which deletes this
    // object, so no member may be touched after it.
    KillTimer(id);
    DestroyWindow();
}

void CTransferProgressDlg::PostNcDestroy()
{
    delete this;  // the window owns itself, as the class library's modeless windows do
}

}  // namespace corvane::corv
