// CLiveStateWriter: writes a device table's live state for the partner server in the form of
// the switcher's own messages, so that the partner decodes it as status from its switcher:
// each status record led by the status route code, each range of one bit per entry led by
// the table-message route code. Main thread only, as the tables it reads.
#pragma once

#include "corvhw/core/records/NumberFormat.h"

#include "platform/mfc/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace corvane::corvhw {

class CLiveStateWriter {
public:
    // A status record of type (0xT0 + t) for entry number n; its fields follow.
    std::vector<std::uint8_t>& BeginRecord(BYTE type, const CNumberFormat& format, LONG n);
    // 0xF1, type, 1, count (numbers in format), then bit (n - 1) mod 8 of byte (n - 1) div 8
    // set for each entry n whose set(n) holds.
    void AppendBits(BYTE type, const CNumberFormat& format, LONG count, const std::function<bool(LONG)>& set);
    // Appends what was written to block.
    void AppendTo(CString& block) const;

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace corvane::corvhw
