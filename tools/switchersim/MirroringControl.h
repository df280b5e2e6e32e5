#pragma once
// The messages by which the host of a primary and back-up pair steers a controller: the
// link mode (0x08 and the mode byte), the mirroring update state (0x0B, then 1 while an
// update runs and 0 when it ends) and the digest check (0x09 3). Each is acknowledged with
// plain success and remembered; a message of another length, an update state other than
// 0 or 1, or a digest check of another selector is refused. Single-threaded.

#include "tools/switchersim/SimTable.h"

#include <optional>

namespace switchersim {

class MirroringControl : public SimTable {
public:
    static constexpr std::uint8_t kLinkMode = 0x08;
    static constexpr std::uint8_t kDigestCheck = 0x09;
    static constexpr std::uint8_t kMirroringUpdateState = 0x0B;
    static constexpr std::uint8_t kDigestCheckSelector = 3;

    bool Handles(std::uint8_t messageCode) const override;
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override;

    // The mode byte of the last link mode message; none before the first.
    std::optional<std::uint8_t> LinkMode() const { return linkMode_; }
    bool UpdateRunning() const { return updateRunning_; }
    int DigestChecks() const { return digestChecks_; }

private:
    std::optional<std::uint8_t> linkMode_;
    bool updateRunning_ = false;
    int digestChecks_ = 0;
};

}  // namespace switchersim
