// CMonitors: the switcher's monitor table in the hardware server. It builds one CMonitor for
// every monitor the capacity allows (MonitorLimit) in its item block and owns them for its
// life; the device table base routes the switcher's monitor records to them. It writes the
// monitors' live state for the partner server (AppendLiveState) and lays out its transfer
// records (CMonitorTransferRecords).
//
// The table transfer operations are not part of this table yet: every transfer member
// answers its caller's sink with E_FAIL under its own DISPID, and sends nothing.
//
// The document creates it with its capacity and owns it; site outlives it. Main thread only.
#pragma once

#include "corvhw/core/DeviceNumbers.h"
#include "corvhw/core/DeviceTable.h"
#include "corvhw/core/Monitor.h"

#include "platform/mfc/String.h"

class CSystemCapacityRecord;
class IDeviceSite;

class CMonitors final : public CCorvaneDeviceTable {
public:
    // Throws the memory exception when the monitors cannot be had.
    CMonitors(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // Nothing to copy: no controller mirrors this table yet.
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
    LONG RefuseTransfer(LPDISPATCH sink, LONG id, DISPID dispid);

    SDeviceNumbers m_numbers;
};
