// IStatusDocument: what the status queue, the message routing, the link-user count and the
// document's link services need of the hardware document. The hardware document implements
// it; these pieces hold no reference on it unless they say so.
#pragma once

#include "corvhw/link/document/DiagnosticInformation.h"
#include "corvhw/link/document/MessageHandler.h"
#include "corvhw/link/document/PropertyReporter.h"

#include <cstdint>
#include <span>

namespace corvane::corvhw {

class CControllerLink;
class CLinkChannel;
class IRequestOwner;

class IStatusDocument : public IPropertyReporter {
public:
    // A reference that keeps the document alive. Any thread.
    virtual void ExternalAddRef() = 0;
    virtual void ExternalRelease() = 0;

    // The link state. Any thread: the link threads read it when they post. Each link is
    // null when the document has none.
    virtual CControllerLink* GetActiveLink() = 0;
    virtual CControllerLink* GetPrimaryLink() = 0;
    virtual CControllerLink* GetBackUpLink() = 0;
    virtual CControllerLink* GetMirrorLink() = 0;
    // The link whose messages the document mirrors to the mirror link.
    virtual CControllerLink* GetMirrorSourceLink() = 0;
    // While ControllerInUse changes: the link the document is changing away from.
    virtual CControllerLink* GetChangingAwayLink() = 0;
    virtual BOOL IsChangingControllerInUse() = 0;
    // The enabled flag of the document's object base: for the document, on line.
    virtual BOOL IsEnabled() = 0;
    // The document's link (primary, back-up, or one going on line for it) that owns
    // channel; null when none does.
    virtual CControllerLink* LinkOfChannel(const CLinkChannel& channel) = 0;
    // The dual-PC relay: every connected peer hardware server gets a copy of payload.
    virtual void BroadcastUnsolicited(std::span<const std::uint8_t> payload) = 0;
    // The document as the owner of the requests it sends itself.
    virtual IRequestOwner& GetRequestOwner() = 0;

    // Main thread from here on.

    // link (null when it is not known) failed with status.
    virtual void OnLinkFailed(CControllerLink* link, HRESULT status) = 0;
    // A transfer or a mirroring update is in progress.
    virtual BOOL IsBusy() = 0;
    virtual void SetMirroringUpdateDue() = 0;

    // The handler table: the handler of a high nibble, or null when the nibble has none.
    virtual IMessageHandler* GetHandler(unsigned nibble) = 0;
    // The message of the object with cookie: how many bytes of body it used.
    virtual std::size_t RouteObjectMessage(LONG cookie, std::span<const std::uint8_t> body, IDispatch* sink,
                                           LONG id) = 0;
    // The object with cookie takes a bit set of sequences; nothing for an unknown cookie.
    virtual void SetObjectBits(LONG cookie, std::span<const std::uint8_t> bits) = 0;
    // The two status operations without a body.
    virtual void ResetStatus() = 0;
    virtual void SecondStatus() = 0;

    // The diagnostic object of the primary (backUp FALSE) or back-up controller; null when
    // there is no such controller.
    virtual IDiagnosticInformation* GetDiagnosticInformation(BOOL backUp) = 0;
    // Replaces VideoBaysAndCardsStatus.
    virtual void SetVideoBaysAndCardsStatus(std::span<const std::uint8_t> status) = 0;
    // Characters of the monitor broadcast message.
    virtual std::size_t GetBroadcastMessageLength() = 0;
    // Stores the monitor broadcast message, one code per character.
    virtual void SetMonitorBroadcastCodes(std::span<const std::uint16_t> codes) = 0;
    // Sets every monitor's message-shown flag, without notifications.
    virtual void SetMonitorsShowMessage(BOOL shown) = 0;
    // The switcher's time as last read or set.
    virtual DATE GetSystemTime() = 0;
    virtual void SetSystemTime(DATE time) = 0;
    // SequenceLimit of the document's capacity; 0 while none is known.
    virtual LONG GetSequenceLimit() = 0;
    // Bytes of a sequence number in the sequence table's number format.
    virtual std::size_t GetSequenceNumberWidth() = 0;

protected:
    ~IStatusDocument() = default;
};

}  // namespace corvane::corvhw
