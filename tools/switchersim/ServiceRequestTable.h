#pragma once
// The switcher's service requests: lists of actions, each request a record (0xDF, group
// 0x80) of one enable byte per action, then a length byte and a text area that holds each
// action's activation and deactivation texts, each ended by 0x00, trailing zeros dropped.
// A record whose texts hold more characters than `ServiceRequestActionCombinedLengthLimit`
// is refused. Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <cstdint>
#include <vector>

namespace switchersim {

struct ServiceRequestRecord {
    std::vector<std::uint8_t> enables;  // `ServiceRequestActionLimit` of them
    std::vector<std::uint8_t> texts;    // the text area as sent

    bool operator==(const ServiceRequestRecord&) const = default;
};

class ServiceRequestTable : public RecordTable<ServiceRequestRecord> {
public:
    static constexpr std::uint8_t kDigit = 0xD;
    static constexpr std::uint8_t kCode = 0xDF;

    // `ServiceRequestLimit` blank requests: nothing enabled, no texts.
    explicit ServiceRequestTable(const TableLimits& limits);
};

}  // namespace switchersim
