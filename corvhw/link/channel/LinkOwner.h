// What a switcher link needs of its hardware document and of the document's status queue.
// The document and its status queue implement these; CLinkChannel calls them on its receive
// thread, its port thread and the threads that submit requests, always outside the link
// section. Implementations only queue: the work happens later on the main thread.
#pragma once

#include "corvhw/link/protocol/LinkProtocol.h"

#include <span>
#include <vector>

namespace corvane::corvhw {

class CLinkChannel;

// A request of the request framework as the link sees it. Owned by its submitter, who keeps
// it alive until its completion has been posted.
class ILinkRequest {
protected:
    ~ILinkRequest() = default;
};

class ILinkOwner {
public:
    // Whether the document mirrors a partner; acknowledgements may then take longer. Any
    // thread.
    virtual BOOL IsMirroring() = 0;

protected:
    ~ILinkOwner() = default;
};

class ILinkMessageSink {
public:
    // The dual-PC relay: every connected peer hardware server gets a copy of an unsolicited
    // message.
    virtual void BroadcastUnsolicited(std::span<const std::uint8_t> payload) = 0;
    // An incoming switcher message for the document's status queue.
    virtual void PostIncoming(CLinkChannel& link, std::vector<std::uint8_t> payload) = 0;
    // `request`, given to `link`, ends exactly once: S_OK with the switcher's reply, or the
    // failure.
    virtual void PostCompletion(CLinkChannel& link, ILinkRequest& request, HRESULT status,
                                std::vector<std::uint8_t> reply) = 0;
    // The link is dead; on the main thread this becomes the document's OnLinkFailed.
    virtual void PostLinkFailed(CLinkChannel& link, HRESULT status) = 0;

protected:
    ~ILinkMessageSink() = default;
};

}  // namespace corvane::corvhw
