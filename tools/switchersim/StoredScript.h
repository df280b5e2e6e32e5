#pragma once
// The switcher's command-language script as a table: its bytes, moved in ranges of
// zero-based offsets (0xBF; two bytes each, sent as entry numbers) inside bracket group
// 0xA0, up to the capacity's script length limit. A download begins the script anew with
// its bracket and takes the ranges in order; an upload first asks for the length (both
// numbers all ones) and then for ranges of it. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <span>
#include <string>

namespace switchersim {

class StoredScript : public StoredTable {
public:
    static constexpr std::uint8_t kDigit = 0xB;
    static constexpr std::uint8_t kCode = 0xBF;
    static constexpr std::uint8_t kGroup = 0xA0;

    explicit StoredScript(const TableLimits& limits) : limit_(limits.scriptLengthLimit) {}

    std::uint8_t Digit() const override { return kDigit; }
    // Every offset the limit allows.
    std::uint32_t Count() const override { return limit_; }
    std::size_t NumberBytes() const override { return kOffsetBytes; }
    std::optional<std::uint8_t> GroupOf(std::uint8_t code) const override;
    void OnBracketBegin(std::uint8_t group) override;
    // Appends the bytes of offsets first - 1 to last - 1, which must follow the script's end.
    TransferStatus Load(std::uint8_t code, std::uint32_t first, std::uint32_t last,
                        std::span<const std::uint8_t> data) override;
    // The length for 0 to 0; else the bytes of offsets first - 1 to last - 1.
    TransferStatus Save(std::uint8_t code, std::uint32_t first, std::uint32_t last, WireWriter& out) const override;
    std::uint32_t Digest() const override;

    const std::string& Text() const { return text_; }

private:
    static constexpr std::size_t kOffsetBytes = 2;

    std::uint32_t limit_;
    std::string text_;
};

}  // namespace switchersim
