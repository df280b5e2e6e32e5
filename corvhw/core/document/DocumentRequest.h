// CDocumentRequest: a request of the hardware document's own (a script to run, a refresh of
// the external bays, the status request, the switcher's clock): its message, and a
// completion that tells the requester's sink alone, under the request's DISPID, what its
// Answer says; the status request's completion tells nobody (its answer is the switcher's
// status).
//
// Created and completed on the main thread, as every request node.
#pragma once

#include "corvhw/link/document/GoOnLineWorker.h"
#include "corvhw/link/requests/RequestNode.h"

#include "platform/mfc/Exceptions.h"

namespace corvane::corvhw {

class CDocumentRequest : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    // What the completion tells the requester: nothing; (id, status); (id, status, value);
    // or, for a request whose answer is a status message and whose completion therefore
    // means that none came, (id, the status or E_FAIL when it is no failure, value).
    enum class Answer { Nothing, Status, StatusAndValue, FailureAndValue };

    // The message is code followed by body; reporter (the document) outlives the request;
    // value (copied) is the answer's value.
    CDocumentRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IGoOnLineDocument& reporter, DISPID dispid,
                     Answer answer, BYTE code, std::span<const std::uint8_t> body, const VARIANT& value);
    ~CDocumentRequest() override;
    void Process() override;

private:
    IGoOnLineDocument& m_reporter;
    DISPID m_dispid;
    Answer m_answer;
    VARIANT m_value;
};

}  // namespace corvane::corvhw
