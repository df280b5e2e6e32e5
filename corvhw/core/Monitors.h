// CMonitors: the switcher's monitor table in the hardware server. It builds one CMonitor for
// every monitor the capacity allows (MonitorLimit) in its item block and owns them for its
// life; the device table base routes the switcher's monitor records to them. It writes the
// monitors' live state for the partner server (AppendLiveState) and moves its records to
// and from the switcher in four forms: the whole record (0x4D), the general part (0x48),
// the lock part (0x41) and the alarm part (0x44), each laid out for the controller in use
// when its operation is made. Each member reports under its own DISPID.
//
// The document creates it with its capacity and owns it; site outlives it. Main thread only.
#pragma once

#include "corvhw/core/DeviceNumbers.h"
#include "corvhw/core/DeviceTable.h"
#include "corvhw/core/DeviceTransfers.h"
#include "corvhw/core/Monitor.h"
#include "corvhw/core/MonitorTransferLayout.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "platform/mfc/String.h"

class CMonitors final : public CCorvaneDeviceTable {
public:
    // Throws the memory exception when the monitors cannot be had.
    CMonitors(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // The whole record from the controller in use to the other one, while mirroring.
    LONG CreateMirrorCopyOperation(LONG entry) override;
    LONG CreateDownloadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateDownloadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;

    // Appends to block, for each monitor: its user error (when one shows), its camera record,
    // its sequence (when one runs), its lock (when locked) and its armed state (when not 0);
    // then the sequence and alarm-sequence flags of all monitors, one bit each.
    void AppendLiveState(CString& block);

    // Monitor number; null outside 1..Count.
    CMonitor* GetMonitor(LONG number) const;
    const SDeviceNumbers& GetNumbers() const { return m_numbers; }

protected:
    // The alarm part's transfers (MonitorGroup and the alarm flags).
    void DownloadAlarm(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void UploadAlarm(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);

    DECLARE_DISPATCH_MAP()

private:
    using SPart = STransferPart<CMonitorTransferLayout>;

    // part laid out for the controller in use.
    SPart& Prepared(SPart& part);
    LONG Download(SPart& part, LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    LONG Upload(SPart& part, LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    SPart MakePart(CMonitorTransferRecords::Code code, BYTE group, DISPID download, DISPID upload);

    IDeviceSite& m_site;
    CSystemCapacityRecord m_capacity;
    SDeviceNumbers m_numbers;
    SPart m_whole;
    SPart m_other;
    SPart m_lockout;
    SPart m_alarm;
};
