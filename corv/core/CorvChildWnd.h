// CCorvChildWnd: the child frame of one configuration document's view. It opens maximised
// when the main frame has no document window yet or its active one is maximised, and cannot
// be made smaller than its editors need. UI thread.
#pragma once

#include "platform/ui/MDIChildWnd.h"

class CCorvChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CCorvChildWnd)

public:
    // As the base, maximised as said above.
    BOOL LoadFrame(UINT resourceId, DWORD defaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
};
