// CUsers: the switcher's user table in the hardware server: the operators who may log on
// at keyboards. It has no entry objects and no live state: it moves the users'
// configuration between the configuration server and the switcher (both ways, the download
// to both controllers while the document mirrors), copies the table to the mirroring
// partner after a settled change, and tells its sinks which user the switcher changed.
// Status records of its class are used up without effect.
//
// A download goes out only when the switcher can take the table: with a priority-1 user
// (else kLevelOneUserRequired) and with every priority in its byte (else kIllegalData);
// nothing is sent otherwise.
//
// Its number format is the user number format in which every table's records carry user
// numbers.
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
#include "corvhw/core/transfers/UserTransferLayout.h"

namespace corvane::corvhw {

class CSystemCapacityRecord;

class CUsers final : public CNumberedConfigurationObject {
public:
    // Users 1..UserLimit of capacity, with names and passwords of its lengths and default
    // logon cameras in the format of its CameraLimit.
    CUsers(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // Mirrored while the document mirrors.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the table from the controller in use to the other one,
    // unless their digests are equal; nothing otherwise.
    LONG CreateMirrorCopyOperation(LONG entry) override;

private:
    STransferPart<CUserTransferLayout> m_transfers;
};

}  // namespace corvane::corvhw
