#pragma once
// The switcher's side of table transfers: bracket begin and end (0x01, 1 or 0, the group),
// download blocks (0xF8, table code, first and last entry, the records) and upload
// requests (0xF9, reply token, table code, first and last entry), answered with the
// records and one 0x00 after the token; a table of one record sends no entry numbers. A
// block is for the table that has a part of its code. A block of a bracketed part is
// taken only inside its bracket; a refused block leaves the bracket open for its end.
// Single-threaded.

#include "tools/switchersim/RecordTable.h"
#include "tools/switchersim/TableFaults.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace switchersim {

class TableTransfers {
public:
    static constexpr std::uint8_t kBracket = 0x01;
    static constexpr std::uint8_t kDownloadBlock = 0xF8;
    static constexpr std::uint8_t kUploadRequest = 0xF9;
    // Switcher codes of result replies.
    static constexpr std::int32_t kDataInvalid = 0x180;
    static constexpr std::int32_t kPacketDataMissing = 0x181;
    static constexpr std::int32_t kIllegalPacketDataLength = 0x182;

    // The tables and the faults must outlive the transfers.
    TableTransfers(std::vector<StoredTable*> tables, TableFaults& faults);

    bool Handles(std::uint8_t messageCode) const;
    // The reply to a message of one of those codes.
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message);

    // The group of the bracket begun and not yet ended.
    std::optional<std::uint8_t> OpenBracket() const { return openBracket_; }

private:
    std::vector<std::uint8_t> Bracket(std::span<const std::uint8_t> message);
    std::vector<std::uint8_t> Download(std::span<const std::uint8_t> message);
    std::vector<std::uint8_t> Upload(std::span<const std::uint8_t> message);
    // The table that has a part of that code; null for none.
    StoredTable* TableOf(std::uint8_t tableCode) const;
    // Whether this block is the one the faults refuse (counting it).
    bool RefuseThisBlock();

    std::vector<StoredTable*> tables_;
    TableFaults& faults_;
    std::optional<std::uint8_t> openBracket_;
    int blocksSinceBracket_ = 0;
};

}  // namespace switchersim
