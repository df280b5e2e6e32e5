#pragma once
// The monitor broadcast message (message 0x12 and as many 16-bit characters as the
// capacity's BroadcastMessageLength). A message of another length is refused. The reply is
// the status record 0x12 with the text as the switcher now keeps it. All zero until the
// host sets one. Single-threaded.

#include "tools/switchersim/SimTable.h"

namespace switchersim {

class BroadcastText : public SimTable {
public:
    static constexpr std::uint8_t kBroadcastMessage = 0x12;

    // `length` characters (BroadcastMessageLength).
    explicit BroadcastText(std::size_t length) : text_(length, 0) {}

    bool Handles(std::uint8_t messageCode) const override;
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override;

    const std::vector<std::uint16_t>& Text() const { return text_; }

private:
    std::vector<std::uint16_t> text_;
};

}  // namespace switchersim
