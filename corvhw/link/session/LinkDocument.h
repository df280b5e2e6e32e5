// What a controller link needs of the hardware document it serves and of the document's
// controller objects. The hardware document implements ILinkDocument; its back-up controller
// object implements ILinkSettings.
#pragma once

#include "corvhw/link/channel/LinkOwner.h"
#include "platform/win32/Types.h"

#include <memory>

namespace corvane::corvhw {

class CControllerLink;
class COperationQueue;
class CSystemCapacityRecord;

// The serial settings of one controller. Getters on any thread.
class ILinkSettings {
public:
    // 0 when the stored value is negative.
    virtual short GetComPort() = 0;
    virtual long GetBaud() = 0;
    virtual short GetDataBits() = 0;
    // 0 none, 1 odd, 2 even.
    virtual short GetParity() = 0;
    // 1 or 2.
    virtual short GetStopBits() = 0;
    virtual BOOL GetHandshaking() = 0;
    virtual BOOL GetAutoBaud() = 0;
    // The rate that worked; stored only where the owner lets it.
    virtual void SetBaud(long baud) = 0;

protected:
    ~ILinkSettings() = default;
};

class ILinkDocument;

// Memory for a hardware document that a link will serve, reserved while going on line so
// that running out of memory shows before anything is built. Destroying an unused
// reservation frees the memory.
class ILinkDocumentReservation {
public:
    virtual ~ILinkDocumentReservation() = default;
    // Builds the document in the reserved memory for `link` (it copies the settings, host,
    // id and capacity of the link's owning document). Once only. The result carries the
    // creator's reference, which the link gives back with Release.
    virtual ILinkDocument* Construct(CControllerLink& link) = 0;
};

class ILinkDocument : public ILinkSettings {
public:
    virtual LONG AddRef() = 0;
    virtual LONG Release() = 0;

    // The back-up controller's settings, or null when the document has none.
    virtual ILinkSettings* GetBackUpController() = 0;
    // Never null once the document serves a link; not owned by the caller.
    virtual CSystemCapacityRecord* GetCapacity() = 0;

    // Main thread. 0, or kAttachRefused when the link's model code or capacity differs from
    // the document's. Records the link as its primary (kinds 0 and 1) or back-up (kind 2) link.
    virtual HRESULT AttachLink(CControllerLink& link) = 0;
    // Reserves memory for a new document to serve. Throws CMemoryException when there is
    // none.
    virtual std::unique_ptr<ILinkDocumentReservation> ReserveDocument() = 0;

    // The document's status queue, which delivers link results on the main thread. Any
    // thread.
    virtual ILinkMessageSink& GetStatusQueue() = 0;
    // Any thread: `link` failed with `status`; the document's OnLinkFailed(&link, status)
    // runs later on the main thread.
    virtual void PostLinkFailed(CControllerLink& link, HRESULT status) = 0;
    // Any thread.
    virtual BOOL IsMirroring() = 0;

    // The document is enabled and has an active link.
    virtual BOOL IsOnLine() = 0;
    // The document is registered in the module-wide list of on-line documents.
    virtual BOOL IsInOnLineList() = 0;
    // 0 when the document is closing; otherwise one more link user and 1.
    virtual LONG AddLinkReference() = 0;
    virtual void ReleaseLinkReference() = 0;

    // Main thread: the document asks the switcher for its status.
    virtual void SendStatusRequest() = 0;
    // Any thread: have queue.OnSignalled() run on the main thread soon.
    virtual void SignalOperationQueue(COperationQueue& queue) = 0;

protected:
    ~ILinkDocument() = default;
};

}  // namespace corvane::corvhw
