#include "corv/core/CorvChildWnd.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/MDIFrameWnd.h"

IMPLEMENT_DYNCREATE(CCorvChildWnd, CMDIChildWnd)

namespace {

constexpr LONG kMinimumWidth = 432;
constexpr LONG kMinimumHeight = 260;

}  // namespace

BOOL CCorvChildWnd::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context)
{
    auto* mainFrame = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    BOOL activeMaximized = FALSE;
    const bool maximize = !mainFrame || !mainFrame->MDIGetActive(&activeMaximized) || activeMaximized;
    if (!CMDIChildWnd::LoadFrame(resourceId, defaultStyle, parent, context))
        return FALSE;
    if (maximize)
        MDIMaximize();
    return TRUE;
}

void CCorvChildWnd::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize = {kMinimumWidth, kMinimumHeight};
}
