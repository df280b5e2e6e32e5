// CDocumentUpdateLock: holds off the document's mirroring updates while a transfer runs.
#pragma once

#include "corvhw/link/requests/RequestOwner.h"

namespace corvane::corvhw {

class CDocumentUpdateLock {
public:
    // Takes one lock; owner must outlive the holder.
    explicit CDocumentUpdateLock(IRequestOwner& owner);
    CDocumentUpdateLock(const CDocumentUpdateLock&) = delete;
    CDocumentUpdateLock& operator=(const CDocumentUpdateLock&) = delete;
    // Gives the lock back; a failure to do so is swallowed.
    ~CDocumentUpdateLock();

private:
    IRequestOwner& m_owner;
};

}  // namespace corvane::corvhw
