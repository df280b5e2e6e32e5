// CControllerLink: one switcher controller's link as its hardware document sees it. The
// serial session (CLinkSession) and the link over the dual-server pipe implement it.
//
// Counted through the virtual base; the most-derived class takes one server lock in its
// constructor and gives it back in its destructor. GoOnLine, Attach and going off line
// exclude each other through m_semaphore; they run on worker threads of the caller. The
// other operations may be called from the main thread while the link is on line.
#pragma once

#include "corvhw/link/base/BackoffSemaphore.h"
#include "corvhw/link/console/SystemCapacityRecord.h"
#include "corvhw/link/session/LinkDocument.h"
#include "shared/CountedObject.h"
#include "shared/StatusCodes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace corvane::corvhw {

class CLinkChannel;
class CRequestNode;
class CTransferOperation;

class CControllerLink : public CCountedObject {
public:
    // Controller kinds.
    static constexpr LONG kSingleController = 0;
    static constexpr LONG kPrimaryController = 1;
    static constexpr LONG kBackUpController = 2;

    // Brings the controller on line: logs in as `user`, checks the model (-1 accepts any)
    // and, when `capacity` is given, that the switcher reports an equal capacity. S_OK or
    // the failure, which is also stored; a failure leaves the link off line.
    virtual HRESULT GoOnLine(LONG user, const std::string& password, LONG model,
                             const CSystemCapacityRecord* capacity) = 0;
    // After a successful GoOnLine: attaches the link to the document it serves and starts
    // the data link. S_OK with `document` the document now served: a new document comes with
    // its creator's reference, which the caller takes over; an existing one gets none added.
    // On failure `document` is null and the link is off line.
    virtual HRESULT Attach(ILinkDocument*& document) = 0;
    // Main thread; takes `request`. A completed request is disposed of; off line it is
    // failed at once; otherwise it goes to the switcher. Throws std::length_error for a
    // message too long to send, and the caller keeps the request then.
    virtual void Send(CRequestNode* request) = 0;
    // Goes off line in the background; the link is unusable until the next GoOnLine.
    virtual void Close() = 0;
    // The next off-line message also resets the switcher.
    virtual void SetResetOnClose() = 0;
    // Waits a while for what waits to be sent to go out; errors are ignored.
    virtual void Flush() = 0;
    // Main thread: turns sequential mode on and queues `operation` (one reference taken).
    virtual void SubmitOperation(CTransferOperation* operation) = 0;
    // Main thread: the active operation ended.
    virtual void OperationDone() = 0;
    // Main thread: sequential mode off; queued operations are aborted.
    virtual void EndSequentialOperations() = 0;
    // Signalled while the link's line is closed. Owned by the link.
    virtual HANDLE GetWaitHandle() = 0;
    // The link talks to its switcher over channel. Any thread.
    virtual BOOL UsesChannel(const CLinkChannel& channel) const
    {
        (void)channel;
        return FALSE;
    }

    ILinkDocument& GetOwningDocument() const { return m_owningDocument; }
    LONG GetKind() const { return m_nKind; }
    long GetModelCode() const { return m_nModelCode; }
    // Null while off line.
    CSystemCapacityRecord* GetCapacity() const { return m_pCapacity.get(); }
    WORD GetRevision() const { return m_wRevision; }
    WORD GetSpecificationVersion() const { return m_wSpecificationVersion; }
    // What the last GoOnLine stored; E_FAIL before it and once Attach has begun.
    HRESULT GetStoredResult() const { return m_hrStored; }
    // The document being served, or null.
    ILinkDocument* GetServedDocument() const { return m_pServedDocument; }
    BYTE GetBinaryFlags() const { return m_nBinaryFlags; }
    // The mode byte the link last sent in a link mode message (0x08); the binary switch's
    // flags until the first one. Main thread.
    BYTE GetLinkMode() const { return m_nLinkMode; }
    // The document stores the byte of a link mode message it submitted on the link.
    void SetLinkMode(BYTE mode) { m_nLinkMode = mode; }

protected:
    // `document` creates the link and must outlive it; `existing` (may be null) is the
    // document to serve instead of a new one. The link holds no reference on either. A
    // back-up controller link (kind 2) takes its settings from the document's back-up
    // controller, which must exist.
    CControllerLink(ILinkDocument& document, LONG kind, ILinkDocument* existing);
    ~CControllerLink() override;

    // After a failure: releases the capacity and lets go of the document being served: an
    // unused reservation is freed, a new document attached meanwhile released; an existing
    // document is kept as is.
    void ResetGoOnLineState();
    // Before going on line again: releases the capacity and forgets the document served
    // before, whose references are its holders' now.
    void ForgetServedDocument();
    // Serves the existing document, or reserves memory for a new one.
    void ReserveServedDocument();
    // Attaches the session to the document being served (AttachLink, or constructing the
    // reserved one). S_OK or AttachLink's error.
    HRESULT AttachServedDocument();

    CBackoffSemaphore m_semaphore{1};
    ILinkDocument& m_owningDocument;
    ILinkSettings& m_settings;
    long m_nModelCode = 0;
    std::unique_ptr<CSystemCapacityRecord> m_pCapacity;
    WORD m_wRevision = 0;
    WORD m_wSpecificationVersion = 0;
    HRESULT m_hrStored = E_FAIL;
    ILinkDocument* m_pExistingDocument;
    ILinkDocument* m_pServedDocument = nullptr;
    std::unique_ptr<ILinkDocumentReservation> m_pReservation;
    BOOL m_bAttached = FALSE;
    LONG m_nKind;
    BYTE m_nBinaryFlags = 0;
    BYTE m_nLinkMode = 0;
};

}  // namespace corvane::corvhw
