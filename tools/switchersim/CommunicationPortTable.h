#pragma once
// The switcher's communication-port set-up: the serial settings of its six ports (keyboard,
// console, printer, alarm, Comm1, Comm2), one record moved whole without numbers or
// brackets (0x11). Single-threaded.

#include "tools/switchersim/RecordTable.h"

#include <array>
#include <cstdint>

namespace switchersim {

struct PortSetting {
    std::uint32_t baud = 0;
    std::uint32_t dataBits = 0;
    std::uint32_t stopBits = 0;
    std::uint32_t parity = 0;
    std::uint32_t handshaking = 0;

    bool operator==(const PortSetting&) const = default;
};

struct CommunicationPortRecord {
    std::array<PortSetting, 6> ports;

    bool operator==(const CommunicationPortRecord&) const = default;
};

class CommunicationPortTable : public RecordTable<CommunicationPortRecord> {
public:
    static constexpr std::uint8_t kDigit = 0x1;
    static constexpr std::uint8_t kCode = 0x11;

    // One record with every setting 0.
    explicit CommunicationPortTable(const TableLimits& limits);

    std::size_t NumberBytes() const override { return 0; }
};

}  // namespace switchersim
