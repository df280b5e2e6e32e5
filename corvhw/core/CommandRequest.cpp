/*
 * Sends a short object command as one pooled request node and brings its end back to the target.
 * SendObjectCommand copies the message into the node, then either fails the node or hands it to
 * the link's request owner; Process reports the final status.
 */
#include "corvhw/core/CommandRequest.h"

#include "corvhw/link/requests/RequestNode.h"

#include <algorithm>

namespace {

class CObjectCommandRequest final : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    CObjectCommandRequest(IDispatch* sink, LONG id, IRequestOwner& owner, ICommandTarget& target, DISPID dispid)
        : CRequestNode(sink, id, owner, kInlineSize), m_target(target), m_dispid(dispid)
    {
    }

    void Process() override { m_target.OnCommandDone(m_dispid, GetSink(), GetId(), GetStatus()); }

private:
    ICommandTarget& m_target;
    DISPID m_dispid;
};

IMPLEMENT_BLOCK_POOL(CObjectCommandRequest)

static_assert(kLongestCommand <= CRequestNode::kInlineSize);

}  // namespace

void SendObjectCommand(CCorvaneObject& object, ICommandTarget& target, DISPID dispid, IDispatch* sink, LONG id,
                       std::span<const std::uint8_t> message)
{
    IObjectDocument* document = object.GetDocument();
    IRequestOwner* owner = document != nullptr ? document->GetLinkRequestOwner() : nullptr;
    // A node cannot be built without an owner, so here the target is told directly.
    if (owner == nullptr) {
        target.OnCommandDone(dispid, sink, id, E_FAIL);
        return;
    }
    auto* request = new CObjectCommandRequest(sink, id, *owner, target, dispid);
    // The static_assert above makes 16 bytes fit the inline payload; keeping message within that
    // limit is the caller's part.
    std::copy(message.begin(), message.end(), request->GetPayload());
    request->SetLength(static_cast<DWORD>(message.size()));
    if (!object.IsEnabled()) {
        request->Fail();
        return;
    }
    owner->SendRequest(request);
}
