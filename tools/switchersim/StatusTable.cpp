#include "tools/switchersim/StatusTable.h"

namespace switchersim {

bool StatusTable::Handles(std::uint8_t messageCode) const
{
    return messageCode == kStatusRequest;
}

std::vector<std::uint8_t> StatusTable::Answer(std::span<const std::uint8_t>)
{
    return ResultReply(0);
}

}  // namespace switchersim
