/*
 * Folds bytes into a running digest; passing one call's result to the next equals digesting both
 * spans joined.
 */
#include "tools/switchersim/RecordTable.h"

namespace switchersim {
namespace {

constexpr std::uint32_t kDigestPrime = 0x01000193;

}  // namespace

std::uint32_t DigestOf(std::span<const std::uint8_t> bytes, std::uint32_t digest)
{
    for (const std::uint8_t b : bytes) {
        // The product wraps at 32 bits, and the XOR must come before it to give FNV-1a.
        digest = (digest ^ b) * kDigestPrime;
    }
    return digest;
}

}  // namespace switchersim
