// CCorvView: the view of a configuration document, inside its CCorvChildWnd. It counts the
// table transfers that run for it: while any does the view is busy. UI thread.
#pragma once

#include "platform/ui/View.h"

class CCorvView : public CView {
    DECLARE_DYNCREATE(CCorvView)

public:
    // A transfer starts.
    void BeginBusy() { ++m_nBusy; }
    // A transfer ended. A count that a failure reset (ResetBusy) stays at 0, so that
    // transfers which overlapped the failed one cannot leave it below.
    void EndBusy();
    // A transfer failed: the count goes to 0 at once.
    void ResetBusy();
    // TRUE while a transfer runs.
    BOOL IsBusy() const { return m_nBusy > 0; }

private:
    LONG m_nBusy = 0;
};
