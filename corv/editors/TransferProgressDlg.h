// CTransferProgressDlg: the modeless window that shows how far a table transfer has come, as
// a percentage in figures and on a bar. The transfer sink (CTableEventHandler) makes it on a
// transfer's first report, gives it its caption and its place and shows it, writes each
// percentage into it and, on the final report, starts its close timer and forgets it.
//
// Ownership: made with new and owned by its maker until Create succeeds; from then on the
// window owns itself and deletes itself when it is destroyed, by its close timer, with its
// parent or by the end of the UI. The programs that show it compile in res/Transfer.rc. GUI thread only.
#pragma once

#include "platform/ui/Dialog.h"

namespace corvane::corv {

// How long the window stays after the final report, in milliseconds.
inline constexpr UINT kTransferProgressCloseDelay = 500;

class CTransferProgressDlg : public CDialog {
public:
    explicit CTransferProgressDlg(CWnd* parent);

    // Builds the window from its template, hidden, at 0 percent, with the parent given at
    // construction. FALSE when it cannot be built; the object then stays its maker's.
    BOOL Create();
    // The percentage text becomes percent in decimal and the bar moves to percent.
    void SetPercent(int percent);
    // The window goes kTransferProgressCloseDelay ms from now.
    void StartCloseTimer();

protected:
    void OnTimer(UINT_PTR id) override;
    // The window is gone: so is the object.
    void PostNcDestroy() override;

private:
    CWnd* m_pParent;
    UINT_PTR m_nCloseTimer = 0;
};

}  // namespace corvane::corv
