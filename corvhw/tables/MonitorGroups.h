// CMonitorGroups: the switcher's monitor group table in the hardware server: how groups of
// monitors answer alarms. It has no entry objects and no live state: it moves the monitor
// groups' configuration between the configuration server and the switcher (both ways, the
// download to both controllers while the document mirrors), copies the table to the
// mirroring partner after a settled change, and tells its sinks which group the switcher
// changed. Status records of its class are used up without effect.
//
// Download and Upload report progress and their one final status on the caller's sink
// under their own DISPID, without a value, so no other sink hears of them.
//
// The hardware document creates it when it has a capacity and owns it; site outlives it.
// Main thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/transfers/DeviceTransfers.h"
#include "corvhw/core/transfers/MonitorGroupTransferLayout.h"

namespace corvane::corvhw {

class CSystemCapacityRecord;

class CMonitorGroups final : public CNumberedConfigurationObject {
public:
    // Groups 1..MonitorGroupLimit of capacity, each responding to KeyboardLimit keyboards.
    CMonitorGroups(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // Mirrored while the document mirrors.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the table from the controller in use to the other one,
    // unless their digests are equal; nothing otherwise.
    LONG CreateMirrorCopyOperation(LONG entry) override;

private:
    STransferPart<CMonitorGroupTransferLayout> m_transfers;
};

}  // namespace corvane::corvhw
