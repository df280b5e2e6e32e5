// CSystemCapacityRecord: the switcher's system capacity as its 85 values, in the order of the
// capacity block (SystemCapacityMembers::kAll): every I4 and BOOL value a signed 32-bit
// integer, every I2 value a signed 16-bit integer (kept sign-extended). A record is read from
// the data part of a capacity block (the console session's, or the partner PC's), or copied
// from a capacity object through automation; it is immutable once built. The hardware
// server's automation object (CSystemCapacity) is built on it.
//
// Any thread; a record is a plain value.
#pragma once

#include "shared/SystemCapacityDispids.h"

#include "platform/ole/Dispatch.h"
#include "platform/win32/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace corvane::corvhw {

class CSystemCapacityRecord {
public:
    static constexpr std::size_t kValueCount = SystemCapacityMembers::kCount;

    // The position of a capacity DISPID among the values; kValueCount for any other DISPID.
    static constexpr std::size_t IndexOf(DISPID dispid) { return SystemCapacityMembers::IndexOf(dispid); }

    // The record from the data part of a capacity block of `specificationVersion` for system
    // model `model`: the values that version carries are read from `data`, the others take
    // their absent values (0, or 1 unless the model lacks the feature). Nothing when `data`
    // is shorter than GetDataLength of the version, or when a value that sizes tables,
    // records or buffers is negative or larger than the switcher's formats carry.
    static std::optional<CSystemCapacityRecord> Parse(std::span<const std::uint8_t> data, long model,
                                                      std::int16_t specificationVersion);

    // A copy of a capacity object (the configuration server's or a hardware server's) read
    // through automation, for system model `model`: the object's Version decides which
    // values it must answer; one it need not answer and lacks takes its absent value. Null
    // when capacity is null or no capacity object, or when a value cannot be read as that
    // rule demands; nothing is thrown but the end of the thread.
    static std::unique_ptr<CSystemCapacityRecord> FromDispatch(IDispatch* capacity, long model);

    // The length of the capacity data of `specificationVersion`: 0 for a negative version.
    static std::size_t GetDataLength(std::int16_t specificationVersion);

    // The data part of a block of `specificationVersion` built from the values (a BOOL gives
    // its low 8 bits), GetDataLength bytes long.
    std::string Format(std::int16_t specificationVersion) const;

    // TRUE when all 85 values are equal.
    BOOL IsEqual(const CSystemCapacityRecord& other) const;
    // TRUE when every value is at least other's, compared as signed numbers of their width.
    BOOL Covers(const CSystemCapacityRecord& other) const;

    // The value of a capacity DISPID (an I2 value sign-extended); 0 for any other DISPID.
    LONG GetValue(DISPID dispid) const;

private:
    CSystemCapacityRecord() = default;

    std::array<LONG, kValueCount> m_values{};
};

}  // namespace corvane::corvhw
