// CMirroringRequest: a message of the document's controller switching and mirroring (a link
// mode, a digest check, a mirroring update state) whose completion hands its status to the
// IMirroringSite::Completion it was made with. A node destroyed without completing (its
// link went before sending it) hands over E_FAIL, so that what waits for it always ends.
//
// Created and completed on the main thread, as every request node.
#pragma once

#include "corvhw/core/mirroring/MirroringSite.h"
#include "corvhw/link/requests/RequestNode.h"

namespace corvane::corvhw {

class CMirroringRequest final : public CRequestNode {
public:
    DECLARE_BLOCK_POOL();

    // The longest message a mirroring request carries.
    static constexpr std::size_t kMaxMessageSize = kInlineSize;

    // Sends message (at most kMaxMessageSize bytes) for owner; done may be empty.
    CMirroringRequest(IRequestOwner& owner, std::span<const std::uint8_t> message, IMirroringSite::Completion done);
    ~CMirroringRequest() override;

    void Process() override;

private:
    // Hands status to the completion, once.
    void Hand(HRESULT status);

    IMirroringSite::Completion m_done;
};

}  // namespace corvane::corvhw
