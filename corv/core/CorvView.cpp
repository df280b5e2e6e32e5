#include "corv/core/CorvView.h"

IMPLEMENT_DYNCREATE(CCorvView, CView)
