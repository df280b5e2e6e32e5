// How the tests of the configuration server's clients talk to the stand-in servers (the
// corv_core_stand_in_servers library, loaded in process as their servers' InprocServer32):
// the test writes the answers it wants to $CORVANE_ROOT/stand-in-answers, one "name value"
// a line, and reads what the servers were asked from $CORVANE_ROOT/stand-in-calls, one call
// a line. A member answers 0 unless told; "<Member>.Fail <HRESULT>" makes its call fail.
#pragma once

#include "platform/ole/Guid.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvane::corv {

namespace stand_in {

inline constexpr CLSID kStatusServer{0x3c7e5a01, 0x51d2, 0x4b8e, {0x9a, 0x31, 0x0e, 0x62, 0x7d, 0x14, 0xc0, 0x01}};
// A status server that cannot save its settings (no persistence interface).
inline constexpr CLSID kStatusServerWithoutPersistence{
    0x3c7e5a01, 0x51d2, 0x4b8e, {0x9a, 0x31, 0x0e, 0x62, 0x7d, 0x14, 0xc0, 0x02}};
inline constexpr CLSID kSupervisor{0x3c7e5a01, 0x51d2, 0x4b8e, {0x9a, 0x31, 0x0e, 0x62, 0x7d, 0x14, 0xc0, 0x03}};
inline constexpr CLSID kAlarmGuide{0x3c7e5a01, 0x51d2, 0x4b8e, {0x9a, 0x31, 0x0e, 0x62, 0x7d, 0x14, 0xc0, 0x04}};
inline constexpr CLSID kTracker{0x3c7e5a01, 0x51d2, 0x4b8e, {0x9a, 0x31, 0x0e, 0x62, 0x7d, 0x14, 0xc0, 0x05}};
inline constexpr CLSID kViruvad{0x3c7e5a01, 0x51d2, 0x4b8e, {0x9a, 0x31, 0x0e, 0x62, 0x7d, 0x14, 0xc0, 0x06}};

inline std::filesystem::path Root()
{
    const char* root = std::getenv("CORVANE_ROOT");
    return root != nullptr ? root : ".";
}

inline std::filesystem::path AnswersPath()
{
    return Root() / "stand-in-answers";
}

inline std::filesystem::path CallsPath()
{
    return Root() / "stand-in-calls";
}

}  // namespace stand_in

}  // namespace corvane::corv
