// CCorvView: the view of a configuration document, inside its CCorvChildWnd. UI thread.
#pragma once

#include "platform/ui/View.h"

class CCorvView : public CView {
    DECLARE_DYNCREATE(CCorvView)
};
