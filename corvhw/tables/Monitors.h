// CMonitors: the switcher's monitor table in the hardware server. It builds one CMonitor for
// every monitor the capacity allows (MonitorLimit) in its item block and owns them for its
// life; the device table base routes the switcher's monitor records to them. It writes the
// monitors' live state for the partner server (AppendLiveState) and moves its records to
// and from the switcher in four forms: the whole record (0x4D), the general part (0x48)
// and the lock part (0x41) as every device transfer table does, and the alarm part
// (0x44), each laid out for the controller in use when its operation is made. Each member
// reports under its own DISPID.
//
// The document creates it with its capacity and owns it; site outlives it. Main thread only.
#pragma once

#include "corvhw/core/transfers/MonitorTransferLayout.h"
#include "corvhw/tables/DeviceTransferTable.h"
#include "corvhw/tables/Monitor.h"

#include "shared/SystemCapacityDispids.h"

#include "platform/mfc/String.h"

namespace corvane::corvhw {

// The monitor table's side of CDeviceTransferTable: its records are laid out for the
// controller's specification version alone.
struct SMonitorTableTraits {
    using Entry = CMonitor;
    using Layout = CMonitorTransferLayout;
    using Code = CMonitorTransferRecords::Code;
    static constexpr DISPID kLimit = SystemCapacityDispid::MonitorLimit;
    static const CNumberFormat& EntryNumbers(const SDeviceNumbers& numbers) { return numbers.monitor; }
    static SMonitorRecordLayout RecordLayout(const CSystemCapacityRecord& capacity, WORD specificationVersion, WORD)
    {
        return SMonitorRecordLayout::Of(capacity, specificationVersion);
    }
};

class CMonitors final : public CDeviceTransferTable<SMonitorTableTraits> {
public:
    // Throws the memory exception when the monitors cannot be had.
    CMonitors(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;

    // Appends to block, for each monitor: its user error (when one shows), its camera record,
    // its sequence (when one runs), its lock (when locked) and its armed state (when not 0);
    // then the sequence and alarm-sequence flags of all monitors, one bit each.
    void AppendLiveState(CString& block);

    // Monitor number; null outside 1..Count.
    CMonitor* GetMonitor(LONG number) const;

protected:
    // The alarm part's transfers (MonitorGroup and the alarm flags).
    void DownloadAlarm(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void UploadAlarm(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);

    DECLARE_DISPATCH_MAP()

private:
    SPart m_alarm;
};

}  // namespace corvane::corvhw
