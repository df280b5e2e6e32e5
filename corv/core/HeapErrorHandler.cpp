/*
 * Decides whether a failed allocation is tried again or ends in a memory exception.
 */
#include "corv/core/HeapErrorHandler.h"

#include "platform/mfc/Exceptions.h"

namespace corvane::corv {

int CorvHeapErrorHandler(VodErrorReport* report)
{
    if (report == nullptr)
        AfxThrowMemoryException();
    if (report->code == kVodReserveReleased)
        return 0;
    // Restored before the throw, which leaves this function.
    VodRestoreReserve();
    AfxThrowMemoryException();
}

void InstallHeapErrorHandler()
{
    VodSetErrorHandler(&CorvHeapErrorHandler);
}

}  // namespace corvane::corv
