// CDocumentNumbers: the number formats of the tables whose record numbers other objects write
// and read through the hardware document, each the one its table builds from its record limit
// in the capacity. Without a capacity (the client document, which has no tables) every table
// keeps CNumberFormat::kNone. Main thread only.
#pragma once

#include "corvhw/core/records/NumberFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::corvhw {

class CSystemCapacityRecord;

class CDocumentNumbers {
public:
    enum class Table { Cameras, Monitors, Sequences, Keyboards, Users, MonitorGroups, Alarms };
    static constexpr std::size_t kTableCount = 7;

    CDocumentNumbers() = default;
    explicit CDocumentNumbers(const CSystemCapacityRecord& capacity);

    const CNumberFormat& Of(Table table) const { return m_formats.at(static_cast<std::size_t>(table)); }
    // number in the table's format at the front of out: the bytes written. Throws
    // std::length_error when out is shorter than the format.
    std::size_t Write(Table table, std::span<std::uint8_t> out, LONG number) const
    {
        return Of(table).Encode(out, number);
    }
    // One number in the table's format from the front of data: the bytes used.
    std::size_t Read(Table table, std::span<const std::uint8_t> data, LONG& number) const
    {
        return Of(table).Decode(data, number);
    }

private:
    std::array<CNumberFormat, kTableCount> m_formats;  // by Table
};

}  // namespace corvane::corvhw
