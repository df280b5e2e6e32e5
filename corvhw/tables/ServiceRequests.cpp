/*
 * Submits the transfers of the service request table. The constructor turns the capacity record
 * into a wire format and a layout, and each operation combines that shared layout with the site of
 * its direction, which carries the DISPID to report under.
 */
#include "corvhw/tables/ServiceRequests.h"

#include "corvhw/core/transfers/DeviceTransfers.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

namespace C = SystemCapacityDispid;

// Negative limits count as 0; cast directly, they would become huge DWORD values.
DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

}  // namespace

// m_layout is built from m_wire and the base's number format, so m_wire must stay declared before
// it.
CServiceRequests::CServiceRequests(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CNumberedConfigurationObject(document, Limit(capacity, C::ServiceRequestLimit)),
      m_wire(Limit(capacity, C::ServiceRequestActionLimit),
             Limit(capacity, C::ServiceRequestActionCombinedLengthLimit)),
      m_layout({kCode, kGroup, ObjectTypeCode::ServiceRequests}, GetNumberFormat(), m_wire),
      m_downloadSite(*this, site, GetCount(), TableDispid::Download),
      m_uploadSite(*this, site, GetCount(), TableDispid::Upload)
{
}

LONG CServiceRequests::GetObjectType()
{
    // Not the code given to m_layout, which is ObjectTypeCode::ServiceRequests.
    return ObjectTypeCode::HardwareServiceRequests;
}

LONG CServiceRequests::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // Both operation types carry the text check, so mirroring does not bypass it.
    return SubmitDownload<CCheckedWireDownload<CTableDownloadOperation, Layout>,
                          CCheckedWireDownload<CMirroredDownloadOperation, Layout>>(
        *GetDocument(), m_downloadSite, m_layout, configurationTable, sink, id);
}

LONG CServiceRequests::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitTransfer<CTableUploadOperation>(*GetDocument(), m_uploadSite, m_layout, configurationTable, sink, id);
}

LONG CServiceRequests::CreateMirrorCopyOperation(LONG)
{
    // The entry is not passed on: the copy is asked for the table, not for one request.
    return SubmitMirrorCopy(*GetDocument(), m_downloadSite, m_layout);
}

}  // namespace corvane::corvhw
