// CCorvChildWnd: the child frame of one configuration document's view. It opens maximised
// when the main frame has no document window yet or its active one is maximised, and cannot
// be made smaller than its editors need, nor closed from its close box while its view is busy
// with a transfer. Closing the last window of a document that
// automation clients hold leaves the document open for them. UI thread.
#pragma once

#include "platform/ui/MDIChildWnd.h"

namespace corvane::corv {

class CCorvChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CCorvChildWnd)

public:
    // As the base, maximised as said above.
    BOOL LoadFrame(UINT resourceId, DWORD defaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    // Greys the system commands while the view is busy with a transfer.
    void OnInitMenu() override;
    // A held (embedded) document is not asked whether the frame may close. A frame that
    // shares its document with another frame only goes itself; the last one closes the
    // document, or for a held document only goes, the document staying open for its
    // clients.
    void OnClose() override;

private:
    BOOL DocumentHasOtherFrame(CDocument& document) const;
};

}  // namespace corvane::corv
