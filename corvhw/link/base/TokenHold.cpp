#include "corvhw/link/base/TokenHold.h"

#include <utility>

void CTokenHold::Release()
{
    if (CBackoffSemaphore* semaphore = std::exchange(m_pSemaphore, nullptr))
        semaphore->Release();
}
