/*
 * Packs a signed result into the five-byte reply, so -1 goes out as 00 FF FF FF FF.
 */
#include "tools/switchersim/SimTable.h"

namespace switchersim {

std::vector<std::uint8_t> ResultReply(std::int32_t result)
{
    const auto value = static_cast<std::uint32_t>(result);
    return {0x00, static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

}  // namespace switchersim
