// IMessageHandler: what the hardware document, its tables and its devices do with the
// switcher's messages once the document's routing has picked them as the message's target.
// Main thread only.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::corvhw {

class IMessageHandler {
public:
    // Each operation is given the message's body (everything that follows up to the end of
    // the message) and returns how many of its bytes the message used (at most its size).
    // sink and id name the requester of a reply, or are null and 0 for unsolicited
    // messages.

    // A status message of type code; by default the whole body is used.
    virtual std::size_t HandleStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id)
    {
        (void)code;
        (void)sink;
        (void)id;
        return body.size();
    }
    // A table message of code (kind 0 or 1: the route code it came with).
    virtual std::size_t HandleTableMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch* sink, LONG id,
                                           int kind) = 0;
    // A device's data message.
    virtual std::size_t HandleData(std::span<const std::uint8_t> body) = 0;

protected:
    ~IMessageHandler() = default;
};

// The document's table of handlers: one per high nibble of a message code.
constexpr unsigned kMessageHandlerCount = 16;

}  // namespace corvane::corvhw
