// CServiceRequests: the switcher's service request table in the hardware server. It has no
// entry objects: the requests exist here only inside its transfers, which move them to and
// from the switcher in the record of CServiceRequestWire (code 0xDF, group 0x80), and in
// the copy of the table to the mirroring partner after a settled change. Each transfer
// reports on the caller's sink under its own member.
//
// The hardware document creates it when it has a capacity and owns it; site outlives it.
// Main thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/records/ServiceRequestWire.h"
#include "corvhw/core/transfers/TableTransferSite.h"
#include "corvhw/core/transfers/WireRecordLayout.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

namespace corvane::corvhw {

class CServiceRequests final : public CNumberedConfigurationObject {
public:
    static constexpr BYTE kCode = 0xDF;
    static constexpr BYTE kGroup = 0x80;

    // ServiceRequestLimit requests of capacity, whose action limits size the records.
    CServiceRequests(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // A download of texts the switcher could not read back as they are sent is refused
    // before anything is sent: the sink hears kIllegalData.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the records from the controller in use to the other one,
    // unless their digests are equal.
    LONG CreateMirrorCopyOperation(LONG entry) override;

    LONG GetCount() const { return static_cast<LONG>(GetNumberFormat().GetCount()); }

private:
    using Layout = CWireRecordLayout<CServiceRequestWire, CServiceRequestRecord>;

    CServiceRequestWire m_wire;
    Layout m_layout;
    CTableTransferSite m_downloadSite;
    CTableTransferSite m_uploadSite;
};

}  // namespace corvane::corvhw
