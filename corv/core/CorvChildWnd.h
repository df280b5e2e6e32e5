// CCorvChildWnd: the child frame of one configuration document's view. UI thread.
#pragma once

#include "platform/ui/MDIChildWnd.h"

class CCorvChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CCorvChildWnd)
};
