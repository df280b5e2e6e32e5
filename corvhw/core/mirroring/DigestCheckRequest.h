// CDigestCheckRequest: the digest check (0x09 3) that follows a mirroring update in which
// the switcher link could not pass a message of the source controller on to the mirror. It
// is sent from its own event, so that it goes after the message that ends the update, and
// only while no mirroring update runs: one that starts before the event comes holds it until
// the count is back at 0 and the owner starts it again. Started on no controller, it ends
// at once with E_FAIL (a waiting check is cancelled so). The owner hears the end once.
//
// Shared by its owner and, weakly, by the completion of its message. Main thread only.
#pragma once

#include "corvhw/core/mirroring/MirroringSite.h"
#include "corvhw/core/server/DispatcherEvent.h"

#include <memory>

namespace corvane::corvhw {

class CDigestCheckRequest final : public CDispatcherEvent, public std::enable_shared_from_this<CDigestCheckRequest> {
public:
    class IOwner {
    public:
        // A mirroring update runs: the check waits.
        virtual BOOL IsMirroringUpdateRunning() = 0;
        // The check ended with status (its message's, or E_FAIL when it was not sent).
        virtual void OnDigestCheckEnded(HRESULT status) = 0;

    protected:
        ~IOwner() = default;
    };

    CDigestCheckRequest(IOwner& owner, IMirroringSite& site) : m_owner(owner), m_site(site) {}
    ~CDigestCheckRequest() override;

    // Stores controller (0 to cancel) and signals the event; FALSE when it cannot be
    // signalled. A check that was sent or has ended ignores it.
    BOOL Start(SHORT controller);
    // Sent and not yet answered.
    BOOL IsSent() const { return m_bSent && !m_bEnded; }
    BOOL IsEnded() const { return m_bEnded; }

protected:
    void OnSignalled() override;

private:
    void End(HRESULT status);

    IOwner& m_owner;
    IMirroringSite& m_site;
    SHORT m_nController = 0;
    BOOL m_bSent = FALSE;
    BOOL m_bEnded = FALSE;
};

}  // namespace corvane::corvhw
