/*
 * Takes messages of a code and one value byte, and keeps what they say for the accessors. Refusals
 * return before any member is written.
 */
#include "tools/switchersim/MirroringControl.h"

namespace switchersim {

bool MirroringControl::Handles(std::uint8_t messageCode) const
{
    return messageCode == kLinkMode || messageCode == kDigestCheck || messageCode == kMirroringUpdateState;
}

std::vector<std::uint8_t> MirroringControl::Answer(std::span<const std::uint8_t> message)
{
    if (message.size() != 2) {
        return ResultReply(-1);
    }
    const std::uint8_t value = message[1];
    switch (message[0]) {
    case kLinkMode:
        linkMode_ = value;
        return {};
    case kMirroringUpdateState:
        // Tested before the assignment, which would otherwise turn a value such as 2 into "not
        // running".
        if (value > 1) {
            return ResultReply(-1);
        }
        updateRunning_ = value == 1;
        return {};
    // Only the digest check is left here, given a code that Handles accepts.
    default:
        if (value != kDigestCheckSelector) {
            return ResultReply(-1);
        }
        ++digestChecks_;
        return {};
    }
}

}  // namespace switchersim
