/*
 * Carries a copy of a short message as a request node and passes the outcome to a completion, from
 * Process with the node's status or from the destructor with E_FAIL. Hand empties the completion
 * before calling it, so the destructor after Process finds nothing to call.
 */
#include "corvhw/core/mirroring/MirroringRequest.h"

#include "shared/SwallowedException.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CMirroringRequest)

CMirroringRequest::CMirroringRequest(IRequestOwner& owner, std::span<const std::uint8_t> message,
                                     IMirroringSite::Completion done)
    : CRequestNode(nullptr, 0, owner, static_cast<DWORD>(message.size())), m_done(std::move(done))
{
    // Checked before the copy, which would otherwise run past the payload.
    if (message.size() > kMaxMessageSize)
        throw std::length_error("mirroring request: message too long");
    std::copy(message.begin(), message.end(), GetPayload());
    SetLength(GetSize());
}

CMirroringRequest::~CMirroringRequest()
{
    CallSwallowingExceptions(LogCategory::Link, "mirroring request: ending unsent", [&] { Hand(E_FAIL); });
}

void CMirroringRequest::Process()
{
    Hand(GetStatus());
}

void CMirroringRequest::Hand(HRESULT status)
{
    if (IMirroringSite::Completion done = std::exchange(m_done, {}))
        done(status);
}

}  // namespace corvane::corvhw
