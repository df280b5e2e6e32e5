// Texts and dates as the switcher's records carry them: 16-bit character codes shown as
// bytes, and dates split into the fields the switcher sends.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>
#include <span>
#include <string>

namespace corvane::corvhw {

// One byte per code: a printable Latin-1 character (0x20-0x7E, 0xA0-0xFF) as that byte,
// every other code as '.'.
std::string WideToPrintable(std::span<const std::uint16_t> text);
// "" when every value is 0, otherwise WideToPrintable of all of them.
std::string WordsToText(std::span<const std::uint16_t> values);

struct SDateFields {
    WORD year = 0;
    BYTE month = 0;
    BYTE day = 0;
    BYTE hour = 0;
    BYTE minute = 0;
    BYTE second = 0;

    bool operator==(const SDateFields&) const = default;
};

// The fields of an automation date rounded to the nearest second; FALSE (fields untouched)
// outside -657434 to 2958465 days.
BOOL SplitOleDate(DATE date, SDateFields& fields);
// The automation date of the fields; FALSE (date untouched) when they name no valid moment.
BOOL MakeOleDate(const SDateFields& fields, DATE& date);

}  // namespace corvane::corvhw
