#pragma once
// A switcher with small tables, so that records are short enough to write out by hand:
// 10 monitors with 4-character titles, 300 cameras (two-byte numbers) of which 4 local and
// 2 titled with 3 characters, 16 users (two set bytes) with names of 4 bytes and passwords
// of 3, 8 keyboards, 8 monitor groups, 4 audio groups with 3-character titles and 12
// cameras, a script of at most 16 bytes.

#include "tools/switchersim/SimulatorConfig.h"
#include "tools/switchersim/SwitcherTables.h"
#include "tools/switchersim/TableLimits.h"

#include <cstdint>
#include <vector>

namespace switchersim {

using Bytes = std::vector<std::uint8_t>;

inline SimulatorConfig SmallConfig()
{
    SimulatorConfig config;
    CapacityValues& c = config.capacity;
    c[kCharacterSetSize] = 256;
    c[kMonitorLimit] = 10;
    c[kMonitorTitleLength] = 4;
    c[kCameraLimit] = 300;
    c[kLocalCameraLimit] = 4;
    c[kTitledCameraLimit] = 2;
    c[kCameraTitleLength] = 3;
    c[kSatelliteMaster] = 1;
    c[kUserLimit] = 16;
    c[kKeyboardLimit] = 8;
    c[kMonitorGroupLimit] = 8;
    c[kUserNameLength] = 4;
    c[kUserPasswordLength] = 3;
    c[kAudioGroupLimit] = 4;
    c[kAudioGroupTitleLength] = 3;
    c[kAudioGroupCameraLimit] = 12;
    c[kScriptLengthLimit] = 16;
    config.specificationVersion = 640;
    config.revision = 0x0680;
    return config;
}

inline Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

inline const Bytes kSuccess = {0x00, 0x00, 0x00, 0x00, 0x00};
inline const Bytes kGeneralFailure = {0x00, 0xFF, 0xFF, 0xFF, 0xFF};

inline Bytes Result(std::int32_t code)
{
    const auto v = static_cast<std::uint32_t>(code);
    return {0x00, static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

}  // namespace switchersim
