// CTokenHold: one unit of a CBackoffSemaphore, given back exactly once.
#pragma once

#include "corvhw/link/base/BackoffSemaphore.h"

namespace corvane::corvhw {

class CTokenHold {
public:
    // Adopts a unit the caller already took from semaphore; null holds nothing.
    explicit CTokenHold(CBackoffSemaphore* semaphore = nullptr) : m_pSemaphore(semaphore) {}
    CTokenHold(const CTokenHold&) = delete;
    CTokenHold& operator=(const CTokenHold&) = delete;
    ~CTokenHold() { Release(); }

    // Gives the unit back, if one is held.
    void Release();
    BOOL IsHeld() const { return m_pSemaphore != nullptr; }

private:
    CBackoffSemaphore* m_pSemaphore;
};

}  // namespace corvane::corvhw
