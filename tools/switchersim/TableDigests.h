#pragma once
// The switcher's answers to the host's digest requests: the configuration digest (0x18,
// reply token) over every table kept, and a table's digest (0x19, reply token, table
// byte; the table byte's high nibble names the table) and one sequence's digest (0x1A,
// reply token, sequence number). The answers are status records of the request's code:
// the request's fields, then the 32-bit digest. Told of a copy run of its sequences to the
// back-up (0x1B, reply token), the switcher names the sequences to copy, those it keeps,
// in a status record of the same form with their set, one bit each, in place of a digest;
// the request itself is answered with plain success. Single-threaded.

#include "tools/switchersim/RecordTable.h"
#include "tools/switchersim/SequenceTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace switchersim {

class TableDigests {
public:
    static constexpr std::uint8_t kConfigurationDigest = 0x18;
    static constexpr std::uint8_t kTableDigest = 0x19;
    static constexpr std::uint8_t kSequenceDigest = 0x1A;
    static constexpr std::uint8_t kSequenceCopyRun = 0x1B;

    // The tables must outlive the digests.
    TableDigests(std::vector<const StoredTable*> tables, const SequenceTable& sequences);

    bool Handles(std::uint8_t messageCode) const;
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) const;

    std::uint32_t Configuration() const;
    // The digest of the table the byte's high nibble names; none for a table not kept.
    std::optional<std::uint32_t> OfTable(std::uint8_t tableByte) const;

    // The status record of the sequences to copy for a copy run message; none for a
    // message of another form.
    std::optional<std::vector<std::uint8_t>> CopyRun(std::span<const std::uint8_t> message) const;

private:
    // The digest the request's fields after the token ask for; none when they ask for none.
    std::optional<std::uint32_t> Requested(std::uint8_t code, std::span<const std::uint8_t> fields) const;

    std::vector<const StoredTable*> tables_;
    const SequenceTable& sequences_;
};

}  // namespace switchersim
