// CMonitorTransferRecords: how the monitor table's records travel in its transfers, in the
// layout of each transfer code: the lock part (0x41: LockedUsers, LockedKeyboards), the
// alarm part (0x44: MonitorGroup, then a flags byte of AlarmResponseMode in bit 0 and Armed
// in bit 7), the general part (0x48: LogicalNumber, title, DefaultCamera, the six overlay
// bytes and, from specification version 563 on, EnableVideoLossResponse) and the whole
// record (0x4D: the lock and alarm parts, then the general part). The sizes of the fields
// follow from the capacity (SMonitorRecordLayout). Any thread; pure.
#pragma once

#include "corvhw/core/records/NumberFormat.h"
#include "corvhw/core/records/TableRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

class CSystemCapacityRecord;

struct SMonitorRecordLayout {
    // From the capacity and the specification version of the controller in use.
    static SMonitorRecordLayout Of(const CSystemCapacityRecord& capacity, WORD specificationVersion);

    CNumberFormat camera;
    CNumberFormat monitorGroup;
    std::size_t userSetBytes = 0;
    std::size_t keyboardSetBytes = 0;
    std::size_t titleSlots = 0;
    std::size_t characterSetSize = 0;
    BOOL videoLossByte = FALSE;
};

class CMonitorTransferRecords {
public:
    enum Code : BYTE { kLockout = 0x41, kAlarm = 0x44, kOther = 0x48, kWhole = 0x4D };

    explicit CMonitorTransferRecords(const SMonitorRecordLayout& layout) : m_layout(layout) {}

    // The largest record of code, which sizes a transfer step; the video-loss byte is counted
    // whether or not it is sent. 0 for a code of no monitor record.
    std::size_t GetLargestRecord(BYTE code) const;
    // Appends record in the layout of code (a code of no monitor record appends nothing).
    void Write(BYTE code, const CMonitorRecord& record, std::vector<std::uint8_t>& out) const;
    // Reads one record in the layout of code from the front of data into record: a missing
    // byte reads as 255, a missing number as 0, a bit set or title cut short stays as it was.
    // The bytes used; cutShort tells that the data ended inside the record.
    std::size_t Read(BYTE code, std::span<const std::uint8_t> data, CMonitorRecord& record, BOOL& cutShort) const;

private:
    // The fields of code's layout in order, for either direction.
    template <class Fields, class Record>
    void Describe(Fields& wire, BYTE code, Record& record) const;

    const SMonitorRecordLayout m_layout;
};

}  // namespace corvane::corvhw
