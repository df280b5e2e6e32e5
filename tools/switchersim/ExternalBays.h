#pragma once
// The refresh of the external bays (message 0x04 alone): acknowledged with plain success and
// counted. A message with anything after the code is refused. Single-threaded.

#include "tools/switchersim/SimTable.h"

namespace switchersim {

class ExternalBays : public SimTable {
public:
    static constexpr std::uint8_t kRefresh = 0x04;

    bool Handles(std::uint8_t messageCode) const override { return messageCode == kRefresh; }
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override;

    int Refreshes() const { return refreshes_; }

private:
    int refreshes_ = 0;
};

}  // namespace switchersim
