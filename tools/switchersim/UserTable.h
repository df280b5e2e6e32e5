#pragma once
// The switcher's users: who may log in at a keyboard, with name, password, priorities and
// rights, moved whole (0x77) inside bracket group 0x88. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

struct UserRecord {
    std::uint32_t logicalNumber = 0;  // 16 bits; 0 for none
    std::vector<std::uint16_t> name;  // blank-filled, one byte a character
    std::vector<std::uint16_t> password;
    std::uint32_t priority = 0;  // as sent: the priority minus 1
    std::uint32_t defaultLogonCamera = 0;
    std::uint32_t relativeSequences = 0;
    std::uint32_t acknowledgeAlarmPrivilege = 0;
    std::uint32_t primaryCameraGroup = 0;     // 16 bits
    std::uint32_t primaryRemotePriority = 0;  // as sent: the priority minus 1

    bool operator==(const UserRecord&) const = default;
};

class UserTable : public RecordTable<UserRecord> {
public:
    static constexpr std::uint8_t kDigit = 0x7;
    static constexpr std::uint8_t kCode = 0x77;

    // `UserLimit` blank users.
    explicit UserTable(const TableLimits& limits);
};

}  // namespace switchersim
