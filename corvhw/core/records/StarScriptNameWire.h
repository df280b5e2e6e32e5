// CStarScriptNameWire: the start script's name in the switcher's 0xB1 messages: a 16-bit
// big-endian count n, then n bytes, the name's characters and a closing 0x00 (n is 0 when
// there is no name). The name is kept as the switcher's 8-bit characters; none when the
// switcher knows no name. Plain functions; any thread.
#pragma once

#include "platform/ole/Bstr.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane::corvhw {

class CStarScriptNameWire {
public:
    static constexpr std::uint8_t kNameCode = 0xB1;

    // The command that sets name (null: no name): the code, then the low 8 bits of each of
    // its characters and of its terminating 0. Nothing when n would not fit its 16 bits.
    static std::optional<std::vector<std::uint8_t>> BuildCommand(BSTR name);
    // The code and the name as a state snapshot carries them.
    static void AppendName(std::vector<std::uint8_t>& out, const std::optional<std::string>& name);
    // A status record after its type byte: a count of 0 clears name; a count whose bytes the
    // record holds, the last of them 0x00, sets it to the bytes before their first 0x00;
    // anything else leaves it. The bytes used: the count and its bytes when they were
    // read, else all of record.
    static std::size_t DecodeRecord(std::span<const std::uint8_t> record, std::optional<std::string>& name);
};

}  // namespace corvane::corvhw
