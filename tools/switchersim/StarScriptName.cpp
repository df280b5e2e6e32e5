#include "tools/switchersim/StarScriptName.h"

#include "tools/switchersim/SimTable.h"

#include <algorithm>

namespace switchersim {
namespace {

constexpr std::int32_t kFailure = -1;
// The code and the 16-bit length before the name.
constexpr std::size_t kNameOffset = 3;

}  // namespace

StarScriptName::Outcome StarScriptName::Apply(std::span<const std::uint8_t> message)
{
    if (message.size() < kNameOffset) {
        return {kFailure, {}};
    }
    const std::size_t length = static_cast<std::size_t>(message[1]) << 8 | message[2];
    const auto bytes = message.subspan(kNameOffset);
    if (bytes.size() != length) {
        return {kFailure, {}};
    }
    if (length == 0) {
        name_.reset();
    } else {
        const auto text = bytes.first(length - 1);
        if (bytes.back() != 0 || std::find(text.begin(), text.end(), 0) != text.end()) {
            return {kFailure, {}};
        }
        name_.emplace(text.begin(), text.end());
    }
    // The record is the message itself behind the status route code.
    std::vector<std::uint8_t> status = {kStatusRecord};
    status.insert(status.end(), message.begin(), message.end());
    return {0, std::move(status)};
}

}  // namespace switchersim
