// CDigestRequest: a controller's request for one of its configuration digests: the message
// code, a 4-byte big-endian reply token and the digest's argument. The controller answers
// with a status message that names the digest, which the document's status handling hands
// to the requester; the node's completion then never runs. It runs only when the request
// ends without a digest answer (the link failed it, or the controller answered with a
// result): the requester hears (id, status, 0) under the digest's DISPID, a status that is
// not an error counting as E_FAIL, since no digest came.
#pragma once

#include "corvhw/link/requests/RequestNode.h"

namespace corvane::corvhw {

class CSinkList;

class CDigestRequest final : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    // The longest argument a digest request carries.
    static constexpr std::size_t kMaxArgumentSize = kInlineSize - 5;

    // The message code followed by a fresh token and argument; throws std::length_error for
    // an argument above kMaxArgumentSize bytes. list (the diagnostic object's sinks) outlives the node, as the node's owner
    // (the document) does.
    CDigestRequest(IDispatch* sink, LONG id, IRequestOwner& owner, CSinkList& list, DISPID dispid, BYTE code,
                   std::span<const std::uint8_t> argument);

    void Process() override;

    // The token of the next request: a running number of the process, never 0.
    static std::uint32_t NextReplyToken();

private:
    CSinkList& m_list;
    DISPID m_dispid;
};

}  // namespace corvane::corvhw
