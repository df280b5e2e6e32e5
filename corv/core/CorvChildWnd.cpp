#include "corv/core/CorvChildWnd.h"

IMPLEMENT_DYNCREATE(CCorvChildWnd, CMDIChildWnd)
