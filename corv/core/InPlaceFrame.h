// CInPlaceFrame: the frame class the document template names for in-place activation, which
// this platform does not offer; no frame of it is ever made.
#pragma once

#include "platform/ui/FrameWnd.h"

namespace corvane::corv {

class CInPlaceFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CInPlaceFrame)
};

}  // namespace corvane::corv
