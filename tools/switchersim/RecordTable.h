#pragma once
// The switcher's tables as the transfers see them: numbered entries whose records travel
// in parts, each part named by a table code and sent inside the bracket of its group.
// `StoredTable` is what the transfers and digests use; `RecordTable` keeps a table as a
// vector of records and is the shape every table of the switcher takes. Single-threaded.

#include "tools/switchersim/TableLimits.h"
#include "tools/switchersim/WireFields.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace switchersim {

enum class TransferStatus {
    Done,
    UnknownCode,  // the table has no part of that code
    BadRange,     // the entries are not all in the part's range
    DataMissing,  // the data ends inside a record
    DataTooLong,  // bytes are left after the last record
    DataInvalid,  // a value the layout does not allow
};

class StoredTable {
public:
    // The group of parts sent without brackets.
    static constexpr std::uint8_t kNoBracket = 0x00;

    virtual ~StoredTable() = default;
    // The table's digit T: its table codes are 0xT0 to 0xTF, its digest selector 0xT0.
    virtual std::uint8_t Digit() const = 0;
    // Entries are numbered 1 to Count(); their numbers travel in NumberBytes() bytes.
    virtual std::uint32_t Count() const = 0;
    // NumberWidth(Count()) unless the table says otherwise; 0 for a table of one record,
    // whose parts travel without numbers.
    virtual std::size_t NumberBytes() const { return NumberWidth(Count()); }
    // The host began a bracket of group.
    virtual void OnBracketBegin(std::uint8_t) {}
    // The bracket group of the part `code` (kNoBracket: sent alone); none when the table
    // has no such part.
    virtual std::optional<std::uint8_t> GroupOf(std::uint8_t code) const = 0;
    // Takes the entries first..last of part `code` from all of `data`: every one of them,
    // or none when the status is not Done.
    virtual TransferStatus Load(std::uint8_t code, std::uint32_t first, std::uint32_t last,
                                std::span<const std::uint8_t> data) = 0;
    // Appends the entries first..last of part `code`; appends nothing unless Done.
    virtual TransferStatus Save(std::uint8_t code, std::uint32_t first, std::uint32_t last, WireWriter& out) const = 0;
    // A digest of every record: equal tables give equal digests.
    virtual std::uint32_t Digest() const = 0;
};

// A 32-bit digest of `bytes` continuing from `digest` (FNV-1a; kDigestStart to begin).
inline constexpr std::uint32_t kDigestStart = 0x811C9DC5;
std::uint32_t DigestOf(std::span<const std::uint8_t> bytes, std::uint32_t digest = kDigestStart);

// What a record's layout may depend on besides the record itself.
struct RecordContext {
    std::uint32_t entry;  // the record's entry number
    const TableLimits& limits;
};

template <typename Record>
struct RecordPart {
    std::uint8_t code;
    std::uint8_t group;  // its bracket group, or StoredTable::kNoBracket
    void (*load)(WireReader&, Record&, const RecordContext&);
    void (*save)(WireWriter&, const Record&, const RecordContext&);
};

// A part from `Layout::Transfer<Wire, Rec>(Wire&, Rec&, const RecordContext&)`, one
// description of the part's fields for both directions.
template <typename Layout, typename Record>
constexpr RecordPart<Record> MakePart(std::uint8_t code, std::uint8_t group)
{
    return {code, group, &Layout::template Transfer<WireReader, Record>,
            &Layout::template Transfer<WireWriter, const Record>};
}

template <typename Record>
class RecordTable : public StoredTable {
public:
    // `parts` must outlive the table; `digestCode` names the part that holds the whole record.
    RecordTable(std::uint8_t digit, std::vector<Record> records, std::span<const RecordPart<Record>> parts,
                std::uint8_t digestCode, const TableLimits& limits)
        : digit_(digit), records_(std::move(records)), parts_(parts), digestCode_(digestCode), limits_(limits)
    {
    }

    std::uint8_t Digit() const override { return digit_; }
    std::uint32_t Count() const override { return static_cast<std::uint32_t>(records_.size()); }

    std::optional<std::uint8_t> GroupOf(std::uint8_t code) const override
    {
        const RecordPart<Record>* part = Find(code);
        return part ? std::optional<std::uint8_t>(part->group) : std::nullopt;
    }

    TransferStatus Load(std::uint8_t code, std::uint32_t first, std::uint32_t last,
                        std::span<const std::uint8_t> data) override
    {
        const RecordPart<Record>* part = Find(code);
        if (!part) {
            return TransferStatus::UnknownCode;
        }
        if (!InRange(first, last)) {
            return TransferStatus::BadRange;
        }
        std::vector<Record> loaded(records_.begin() + (first - 1), records_.begin() + last);
        WireReader reader(data);
        for (std::uint32_t n = first; n <= last; ++n) {
            part->load(reader, loaded[n - first], {n, limits_});
        }
        if (reader.Short()) {
            return TransferStatus::DataMissing;
        }
        if (reader.Invalid()) {
            return TransferStatus::DataInvalid;
        }
        if (!reader.AtEnd()) {
            return TransferStatus::DataTooLong;
        }
        std::copy(loaded.begin(), loaded.end(), records_.begin() + (first - 1));
        return TransferStatus::Done;
    }

    TransferStatus Save(std::uint8_t code, std::uint32_t first, std::uint32_t last, WireWriter& out) const override
    {
        const RecordPart<Record>* part = Find(code);
        if (!part) {
            return TransferStatus::UnknownCode;
        }
        if (!InRange(first, last)) {
            return TransferStatus::BadRange;
        }
        for (std::uint32_t n = first; n <= last; ++n) {
            part->save(out, At(n), {n, limits_});
        }
        return TransferStatus::Done;
    }

    std::uint32_t Digest() const override
    {
        WireWriter all;
        Save(digestCode_, 1, Count(), all);
        return DigestOf(all.Bytes());
    }

    // Entry n, 1 to Count().
    Record& At(std::uint32_t n) { return records_.at(n - 1); }
    const Record& At(std::uint32_t n) const { return records_.at(n - 1); }
    const TableLimits& Limits() const { return limits_; }

private:
    bool InRange(std::uint32_t first, std::uint32_t last) const
    {
        return first >= 1 && first <= last && last <= Count();
    }

    const RecordPart<Record>* Find(std::uint8_t code) const
    {
        const auto hit = std::find_if(parts_.begin(), parts_.end(), [&](const auto& p) { return p.code == code; });
        return hit == parts_.end() ? nullptr : &*hit;
    }

    std::uint8_t digit_;
    std::vector<Record> records_;
    std::span<const RecordPart<Record>> parts_;
    std::uint8_t digestCode_;
    TableLimits limits_;
};

}  // namespace switchersim
