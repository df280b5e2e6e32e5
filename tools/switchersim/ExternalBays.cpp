/*
 * Checks the message's length first, so a refused refresh never reaches the counter.
 */
#include "tools/switchersim/ExternalBays.h"

namespace switchersim {

std::vector<std::uint8_t> ExternalBays::Answer(std::span<const std::uint8_t> message)
{
    if (message.size() != 1) {
        return ResultReply(-1);
    }
    ++refreshes_;
    return {};
}

}  // namespace switchersim
