// CDocumentLinks: the hardware document's operations on its controller links, which its
// tables, the go-on-line code and the dual-server code call: routing a request to the right
// link, handing over transfer operations, shutting the links down, and the precondition of
// going on line. Main thread only.
#pragma once

#include "corvhw/link/document/OnLineDocuments.h"
#include "corvhw/link/document/StatusDocument.h"
#include "shared/StatusCodes.h"

namespace corvane::corvhw {

class CRequestNode;
class CTransferOperation;

// What the link services need of the document beyond its status and link state.
class ILinkServicesDocument : public IStatusDocument, public IOnLineDocument {
public:
    // TRUE for a document a client created through automation, FALSE for one a link made.
    virtual BOOL IsClientCreated() = 0;
    // The primary controller's ComPort (0 when the stored value is negative).
    virtual short GetComPort() = 0;
    // Ends the retry handlers of both controllers.
    virtual void StopRetryHandlers() = 0;
    // The document's base off-line step: clears the on-line flag and reports the change.
    virtual void SetOffLineState() = 0;
    virtual void SetInOnLineList(BOOL listed) = 0;
    virtual void SetLinksClosed() = 0;
    // Gives back the document's own use of its link, one of its link users.
    virtual void ReleaseLinkReference() = 0;

protected:
    ~ILinkServicesDocument() = default;
};

class CDocumentLinks {
public:
    // document must outlive this object.
    explicit CDocumentLinks(ILinkServicesDocument& document) : m_document(document) {}

    // Takes node. On line with an active link: the active link sends it, or, marked for the
    // other controller, the mirror link. With no such link, or when the link's Send throws,
    // the node is failed at once (its sink hears E_FAIL); the thread's exit is rethrown.
    void SendRequest(CRequestNode* node);
    // On line with an active link: the link takes operation; otherwise it is aborted.
    void SubmitOperation(CTransferOperation* operation);
    // On line with an active link: the link's operation ended.
    void OperationDone();
    // Stops the retries and takes the document off line; a link's document also leaves the
    // on-line list and closes its primary and back-up links, and the active link's
    // operation is ended (freeing a dual-server caller's reservation).
    void CloseLinks();
    // The last client reference went. Only the first call counts: it stops the retries, takes
    // the document off line when it still has a link (CloseLinks) and gives back the
    // document's own use of its link.
    void OnFinalRelease();
    // 1 when the document may go on line for model; otherwise 0, with the refusal reported
    // to sink under GoOnLine's DISPID. force lets a link's document go on line.
    LONG CheckGoOnLine(LONG model, IDispatch* sink, LONG id, BOOL force);

private:
    // The active link while on line; null otherwise.
    CControllerLink* OnLineLink();
    LONG Refuse(IDispatch* sink, LONG id, HRESULT status);

    ILinkServicesDocument& m_document;
    LONG m_nFinalReleases = -1;
};

}  // namespace corvane::corvhw
