/*
 * Stores the host's broadcast text and echoes it back as a status record, building each character
 * from two bytes, high byte first.
 */
#include "tools/switchersim/BroadcastText.h"

#include "tools/switchersim/WireFields.h"

namespace switchersim {

bool BroadcastText::Handles(std::uint8_t messageCode) const
{
    return messageCode == kBroadcastMessage;
}

std::vector<std::uint8_t> BroadcastText::Answer(std::span<const std::uint8_t> message)
{
    // Checked before any character is stored; 12 characters need 25 bytes.
    if (message.size() != 1 + 2 * text_.size()) {
        return ResultReply(-1);
    }
    WireWriter reply;
    reply.Unsigned(kStatusRecord, 1);
    reply.Unsigned(kBroadcastMessage, 1);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        text_[i] = static_cast<std::uint16_t>(message[1 + 2 * i] << 8 | message[2 + 2 * i]);
        reply.Unsigned(text_[i], 2);
    }
    return reply.Take();
}

}  // namespace switchersim
