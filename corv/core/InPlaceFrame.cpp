#include "corv/core/InPlaceFrame.h"

IMPLEMENT_DYNCREATE(CInPlaceFrame, CFrameWnd)
