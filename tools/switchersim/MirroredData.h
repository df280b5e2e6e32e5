#pragma once
// Data the host of a primary and back-up pair passes on from the primary to this controller
// (message 0xFC, 16-bit id, 16-bit length, the data): acknowledged with plain success and
// kept, the last message's id and data. A length that disagrees with the data is refused and
// changes nothing. Single-threaded.

#include "tools/switchersim/SimTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

class MirroredData : public SimTable {
public:
    static constexpr std::uint8_t kCode = 0xFC;

    bool Handles(std::uint8_t messageCode) const override { return messageCode == kCode; }
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override;

    int Received() const { return received_; }
    std::uint16_t LastId() const { return lastId_; }
    const std::vector<std::uint8_t>& LastData() const { return lastData_; }

private:
    int received_ = 0;
    std::uint16_t lastId_ = 0;
    std::vector<std::uint8_t> lastData_;
};

}  // namespace switchersim
