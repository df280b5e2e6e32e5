#pragma once
// Answers the host's status request (the one-byte message 0x02) with the controller's
// complete status: a reset of the host's live state, the controller's health records (LAN
// carrier present, battery sound, its temperature) and the end of the reset.

#include "tools/switchersim/SimTable.h"

namespace switchersim {

class StatusTable : public SimTable {
public:
    static constexpr std::uint8_t kStatusRequest = 0x02;
    // The controller's temperature as its health record reports it.
    static constexpr std::uint16_t kTemperature = 35;

    bool Handles(std::uint8_t messageCode) const override;
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override;

    // The reply to every status request.
    static std::vector<std::uint8_t> CompleteStatus();
};

}  // namespace switchersim
