/*
 * Keeps the text of each well-formed script message and answers it with an empty reply, refusing
 * the rest with -1; nothing here runs a script.
 */
#include "tools/switchersim/ScriptTable.h"

#include <algorithm>

namespace switchersim {
namespace {

// The code and the four zero bytes before the text.
constexpr std::size_t kTextOffset = 5;

}  // namespace

bool ScriptTable::Handles(std::uint8_t messageCode) const
{
    return messageCode == kScriptText;
}

std::vector<std::uint8_t> ScriptTable::Answer(std::span<const std::uint8_t> message)
{
    // Six bytes is the least accepted, which stores an empty string. Testing the size first also
    // keeps back() off an empty span.
    if (message.size() <= kTextOffset || message.back() != 0) {
        return ResultReply(-1);
    }
    const auto header = message.subspan(1, kTextOffset - 1);
    const auto text = message.subspan(kTextOffset, message.size() - kTextOffset - 1);
    const auto isZero = [](std::uint8_t b) { return b == 0; };
    if (!std::all_of(header.begin(), header.end(), isZero) || std::any_of(text.begin(), text.end(), isZero)) {
        return ResultReply(-1);
    }
    scripts_.emplace_back(text.begin(), text.end());
    return {};
}

}  // namespace switchersim
