// CMonitorTransferLayout: the monitor table's transfers of one code (the whole record, the
// general, lock or alarm part) as the table transfer operations see them: monitor numbers
// in the table's format, records of the configuration's monitor record set written and
// read by CMonitorTransferRecords. A record cut short, or followed by anything but the
// reply's end, is illegal data.
//
// A member of the monitor table; the table sets the record layout of the controller in use
// before each operation it creates. Main thread only.
#pragma once

#include "corvhw/core/records/MonitorTransferRecords.h"
#include "corvhw/core/transfers/DeviceTransferLayout.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

// The monitor records' side of CDeviceTransferLayout: a record is the same for every
// monitor.
struct SMonitorTransferTraits {
    using Records = CMonitorTransferRecords;
    using Record = CMonitorRecord;
    using RecordLayout = SMonitorRecordLayout;
    static constexpr LONG kObjectCode = ObjectTypeCode::Monitors;

    static void Write(const Records& records, BYTE code, LONG, const Record& record, std::vector<std::uint8_t>& out)
    {
        records.Write(code, record, out);
    }
    static std::size_t Read(const Records& records, BYTE code, LONG, std::span<const std::uint8_t> data, Record& record,
                            BOOL& cutShort)
    {
        return records.Read(code, data, record, cutShort);
    }
};

using CMonitorTransferLayout = CDeviceTransferLayout<SMonitorTransferTraits>;

}  // namespace corvane::corvhw
