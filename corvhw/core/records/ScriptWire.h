// CScriptWire: the script's transfer as the switcher takes it: the text's bytes in ranges
// of offsets, and on the way back first the script's length (two bytes, big-endian) and
// then the ranges, each reply closed by one 0x00. The script must fit the switcher's
// limit whole: a script cut to it would run without its end. Plain functions; any thread.
#pragma once

#include "corvhw/core/records/TableRecords.h"

#include "platform/win32/Types.h"

#include <cstdint>
#include <span>

namespace corvane::corvhw {

class CScriptWire {
public:
    // The bytes a download sends: the text up to its first NUL. kIllegalTableSize when they
    // are more than limit, else S_OK.
    static HRESULT GetDownloadLength(const CScriptRecord& script, LONG limit, LONG& length);
    // The script's length from the first upload reply, which must be two bytes and one
    // 0x00, and the length at most limit: else kIllegalData. On success the script's text
    // becomes length zeros, for the ranges to fill.
    static HRESULT DecodeLength(std::span<const std::uint8_t> reply, LONG limit, CScriptRecord& script);
    // Puts the bytes of a range reply (count bytes, then one 0x00, else kIllegalData) at
    // offset first of the script's text; E_FAIL when the range is not inside the text.
    static HRESULT DecodeRange(std::span<const std::uint8_t> reply, LONG first, LONG count, CScriptRecord& script);
};

}  // namespace corvane::corvhw
