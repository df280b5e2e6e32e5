/*
 * Clears the pointer before releasing, so a second Release finds nothing to give back.
 */
#include "corvhw/link/base/TokenHold.h"

#include <utility>

namespace corvane::corvhw {

void CTokenHold::Release()
{
    if (CBackoffSemaphore* semaphore = std::exchange(m_pSemaphore, nullptr))
        semaphore->Release();
}

}  // namespace corvane::corvhw
