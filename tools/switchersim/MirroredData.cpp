/*
 * Keeps the id and data of the last message whose announced length matches; a refusal leaves the
 * earlier ones in place.
 */
#include "tools/switchersim/MirroredData.h"

#include "tools/switchersim/WireFields.h"

namespace switchersim {
namespace {

// One code byte, two for the id and two for the length.
constexpr std::size_t kHeaderSize = 5;

}  // namespace

std::vector<std::uint8_t> MirroredData::Answer(std::span<const std::uint8_t> message)
{
    WireReader reader(message.subspan(1));
    std::uint32_t id = 0;
    std::uint32_t length = 0;
    reader.Unsigned(id, 2);
    reader.Unsigned(length, 2);
    // The short test must come first: with fewer than 5 bytes the unsigned subtraction would wrap.
    // An 8-byte message has to announce 3.
    if (reader.Short() || message.size() - kHeaderSize != length) {
        return ResultReply(-1);
    }
    ++received_;
    lastId_ = static_cast<std::uint16_t>(id);
    lastData_.assign(message.begin() + kHeaderSize, message.end());
    return {};
}

}  // namespace switchersim
