// CDocumentRequest: a request of the hardware document's own (a script to run, a refresh of
// the external bays, the status request): its message, and a completion that tells the
// requester's sink alone, under the request's DISPID, (id, status) or, for a request that
// answers a text, (id, status, ""); the status request's completion tells nobody (its answer
// is the switcher's status).
//
// Created and completed on the main thread, as every request node.
#pragma once

#include "corvhw/link/document/GoOnLineWorker.h"
#include "corvhw/link/requests/RequestNode.h"

#include <string_view>

class CDocumentRequest : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    // What the completion tells the requester: nothing, the status, or the status and an
    // empty text.
    enum class Answer { Nothing, Status, StatusAndText };

    // The message is code followed by body; reporter (the document) outlives the request.
    CDocumentRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IGoOnLineDocument& reporter, DISPID dispid,
                     Answer answer, BYTE code, std::span<const std::uint8_t> body);
    void Process() override;

private:
    IGoOnLineDocument& m_reporter;
    DISPID m_dispid;
    Answer m_answer;
};
