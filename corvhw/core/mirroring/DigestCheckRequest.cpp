/*
 * Turns signals into at most one message and one reported end. Start stores the controller and
 * signals; OnSignalled then ends, waits or sends. The completion drops an answer that comes after
 * the check is gone.
 */
#include "corvhw/core/mirroring/DigestCheckRequest.h"

namespace corvane::corvhw {

CDigestCheckRequest::~CDigestCheckRequest()
{
    Unregister();
}

BOOL CDigestCheckRequest::Start(SHORT controller)
{
    if (m_bSent || m_bEnded)
        return TRUE;
    m_nController = controller;
    return Set();
}

void CDigestCheckRequest::OnSignalled()
{
    if (m_bSent || m_bEnded)
        return;
    // The owner may let go of the check while it hears of its end.
    const std::shared_ptr<CDigestCheckRequest> self = shared_from_this();
    // Tested before the update count, so a cancelled check ends even during an update.
    if (m_nController == 0) {
        End(E_FAIL);
        return;
    }
    if (m_owner.IsMirroringUpdateRunning())
        return;
    m_bSent = TRUE;
    m_site.SendDigestCheck(m_nController, [weak = weak_from_this()](HRESULT status) {
        if (const std::shared_ptr<CDigestCheckRequest> check = weak.lock())
            check->End(status);
    });
}

void CDigestCheckRequest::End(HRESULT status)
{
    if (m_bEnded)
        return;
    m_bEnded = TRUE;
    m_owner.OnDigestCheckEnded(status);
}

}  // namespace corvane::corvhw
