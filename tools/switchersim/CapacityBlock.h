#pragma once
// The capacity block the switcher returns to "_SYSTEM_CAPACITY_DATA": 85 values whose
// presence and width depend on the specification version, inside an envelope with a CRC.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace switchersim {

inline constexpr std::size_t kCapacityValueCount = 85;
// The envelope's header length: data length, version, two revision numbers and two
// bytes nobody reads.
inline constexpr std::uint16_t kCapacityHeaderLength = 10;

// In block order.
using CapacityValues = std::array<std::int32_t, kCapacityValueCount>;

// Where the value of that name (as the block's members are called, "CameraLimit") lies in
// the block; none for a name it does not hold.
std::optional<std::size_t> CapacityIndexOf(std::string_view name);
// The largest value the block's field at `index` carries: its width's, within 32 signed bits.
std::int32_t CapacityMaximum(std::size_t index);

// The defaults of system model 1..8; all zero for any other model.
CapacityValues ModelCapacity(int modelCode);

// Bytes of capacity data a block of `specificationVersion` carries (read as signed:
// a "negative" version carries none).
std::size_t CapacityDataLength(std::uint16_t specificationVersion);

// The data part: the values present in that version, big-endian, in block order.
std::vector<std::uint8_t> CapacityData(const CapacityValues& values, std::uint16_t specificationVersion);

// The envelope that follows the 0x15 byte: header length, data length, version,
// `revision` at offsets 6 and 10, the data, and the CRC-8 over everything before it.
std::vector<std::uint8_t> CapacityBlock(const CapacityValues& values, std::uint16_t specificationVersion,
                                        std::uint16_t revision);

}  // namespace switchersim
