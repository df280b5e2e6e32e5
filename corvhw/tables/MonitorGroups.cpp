/*
 * Builds the monitor group table's transfer layout and its two transfer sites from the capacity
 * limits, then passes that one bundle to shared helpers that submit the download, upload and
 * mirror copy.
 */
#include "corvhw/tables/MonitorGroups.h"

#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

// Raises a negative limit to 0 before the unsigned cast: -1 would otherwise become 4294967295.
DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

}  // namespace

// The numbered base is constructed before m_transfers, so GetNumberFormat() and its count are
// ready for the layout and both sites.
CMonitorGroups::CMonitorGroups(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CNumberedConfigurationObject(document, Limit(capacity, SystemCapacityDispid::MonitorGroupLimit)),
      m_transfers{
          CMonitorGroupTransferLayout(GetNumberFormat(), Limit(capacity, SystemCapacityDispid::KeyboardLimit)),
          CTableTransferSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Download),
          CTableTransferSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Upload)}
{
}

LONG CMonitorGroups::GetObjectType()
{
    return ObjectTypeCode::HardwareMonitorGroups;
}

LONG CMonitorGroups::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitDownload<CTableDownloadOperation, CMirroredDownloadOperation>(*GetDocument(), m_transfers,
                                                                               configurationTable, sink, id);
}

LONG CMonitorGroups::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitUpload<CTableUploadOperation>(*GetDocument(), m_transfers, configurationTable, sink, id);
}

LONG CMonitorGroups::CreateMirrorCopyOperation(LONG)
{
    // The entry argument is ignored: whichever group changed, the copy is made with the table's
    // whole layout, through the download's site.
    return SubmitMirrorCopy(*GetDocument(), m_transfers.download, m_transfers.layout);
}

}  // namespace corvane::corvhw
