/*
 * Supplies the run-time class by which the frame can be created dynamically.
 */
#include "corv/core/InPlaceFrame.h"

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CInPlaceFrame, CFrameWnd)

}  // namespace corvane::corv
