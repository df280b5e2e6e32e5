// The records in which a table writes its entries' live state for the partner server, in
// the form of the switcher's own status records, which the partner decodes as it decodes
// the switcher's. Any thread.
#pragma once

#include "corvhw/core/NumberFormat.h"

#include <cstdint>
#include <functional>
#include <vector>

// number in format.
void AppendNumber(std::vector<std::uint8_t>& out, const CNumberFormat& format, LONG number);
// The bit range of type for entries 1..count (numbers in format): 0xF1, type, 1, count,
// then entry n at bit (n - 1) mod 8 of byte (n - 1) div 8, set when isSet(n).
void AppendBitRange(std::vector<std::uint8_t>& out, BYTE type, const CNumberFormat& format, LONG count,
                    const std::function<bool(LONG)>& isSet);
