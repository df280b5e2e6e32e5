#include "corv/core/MainFrame.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
