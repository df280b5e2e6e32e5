#pragma once
// A table of the simulated switcher: it answers the host's messages of its own codes.
// Tables are registered with the Simulator, which hands each message to the first table
// that claims its code (the message's first byte).

#include <cstdint>
#include <span>
#include <vector>

namespace switchersim {

class SimTable {
public:
    virtual ~SimTable() = default;
    virtual bool Handles(std::uint8_t messageCode) const = 0;
    // The reply the acknowledgement carries: empty for plain success, or a result
    // (0x00 and a big-endian 32-bit value), or a reply message. `message` starts with
    // its code and is never empty.
    virtual std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) = 0;
};

// Leads a status record in a reply or an own message; the record's type byte and its
// fields follow.
inline constexpr std::uint8_t kStatusRecord = 0x07;

// Encodes a result reply: 0 success, negative a general failure, anything else a
// table error code.
std::vector<std::uint8_t> ResultReply(std::int32_t result);

}  // namespace switchersim
