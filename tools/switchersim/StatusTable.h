#pragma once
// Answers the host's status request (the one-byte message 0x02).

#include "tools/switchersim/SimTable.h"

namespace switchersim {

class StatusTable : public SimTable {
public:
    static constexpr std::uint8_t kStatusRequest = 0x02;

    bool Handles(std::uint8_t messageCode) const override;
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override;
};

}  // namespace switchersim
