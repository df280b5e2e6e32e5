#include "corvhw/link/requests/DocumentUpdateLock.h"

namespace corvane::corvhw {

CDocumentUpdateLock::CDocumentUpdateLock(IRequestOwner& owner) : m_owner(owner)
{
    m_owner.MirroringUpdateLock(TRUE);
}

CDocumentUpdateLock::~CDocumentUpdateLock()
{
    // Nothing may leave a destructor, not even a thread's exit: the holder unwinds on its
    // way out of the transfer anyway.
    try {
        m_owner.MirroringUpdateLock(FALSE);
    } catch (...) {
    }
}

}  // namespace corvane::corvhw
