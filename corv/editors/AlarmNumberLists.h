// The texts of the normal-alarm editors' number lists and capture times: a packed set of
// monitors or keyboards shown as "1-3,5,7" (a run of three or more as a range, a pair as two
// numbers) and read back from such a text, and a capture time as minutes and seconds.
// Pure functions, any thread.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ole/Variant.h"

#include <vector>

namespace corvane::corv {

class CMonitors;

// The numbers of the bits set in bits (bit n - 1 stands for n), in order; "" for none.
CString FormatNumberList(const std::vector<BYTE>& bits);
// The logical numbers of the physical monitors set in bits, ascending.
CString FormatLogicalNumberList(const std::vector<BYTE>& bits, CMonitors& monitors);
// numbers, which must be ascending, compacted as FormatNumberList writes them.
CString CompactNumberList(const std::vector<LONG>& numbers);

// Reads text into bits (which the caller sizes and zeroes): "None" (any case) or nothing is
// the empty set; otherwise numbers of at most three digits and ranges "a-b" (a <= b) between
// commas, blanks ignored. 0 sets nothing; a number above limit fails, as does any other text.
BOOL ParseNumberList(LONG limit, std::vector<BYTE>& bits, const CString& text);

// What ParseLogicalNumberList found.
enum LogicalListResult : int {
    kLogicalListInvalid = 0,  // not a list, or no number in it names a monitor
    kLogicalListPartial = 1,  // some numbers named no monitor and were left out
    kLogicalListValid = 2,
};
// The same text rules over logical monitor numbers (up to logicalLimit): each sets the bit
// of its physical monitor. "None" is the empty set; an empty text is invalid.
LogicalListResult ParseLogicalNumberList(std::vector<BYTE>& bits, const CString& text, CMonitors& monitors,
                                         LONG logicalLimit);

// "MM:SS" or "SS" (at most 60 without minutes, "-1" among them), each part at most three
// characters with the sign; an empty text succeeds and leaves seconds as it is.
BOOL ParseCaptureTime(const CString& text, int& seconds);
// Whole minutes (however many) and seconds, "%02d:%02d"; a negative time is forever.
CString FormatCaptureTime(int seconds, const CString& forever);

// The bytes of a set that travels as a BSTR in a VARIANT (the low byte of each character),
// padded with zeros to at least bytes; the VARIANT is cleared.
std::vector<BYTE> TakeSetBytes(VARIANT& value, size_t bytes);

}  // namespace corvane::corv
