#pragma once
// The switcher's answers to the host's digest requests: the configuration digest (0x18,
// reply token) over every table kept, and a table's digest (0x19, reply token, table
// byte; the table byte's high nibble names the table). The answers are status records
// of the request's code: the token, the table byte for a table, then the 32-bit digest.
// Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace switchersim {

class TableDigests {
public:
    static constexpr std::uint8_t kConfigurationDigest = 0x18;
    static constexpr std::uint8_t kTableDigest = 0x19;

    // The tables must outlive the digests.
    explicit TableDigests(std::vector<const StoredTable*> tables);

    bool Handles(std::uint8_t messageCode) const;
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) const;

    std::uint32_t Configuration() const;
    // The digest of the table the byte's high nibble names; none for a table not kept.
    std::optional<std::uint32_t> OfTable(std::uint8_t tableByte) const;

private:
    std::vector<const StoredTable*> tables_;
};

}  // namespace switchersim
