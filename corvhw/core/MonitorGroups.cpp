/*
 * Moves the monitor group table between a client's configuration table and the switcher by
 * submitting operations to the document. Download and upload share one layout, but each has its
 * own site, which carries its own DISPID. While the document mirrors, downloads use the mirrored
 * operation and a mirror copy can be made.
 */
#include "corvhw/core/MonitorGroups.h"

#include "corvhw/core/MirrorCopyOperation.h"
#include "corvhw/core/MirroredDownloadOperation.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace {

DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    // A negative limit must become 0 before the cast: -1 would otherwise turn into 4294967295
    // entries.
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

}  // namespace

CMonitorGroups::CMonitorGroups(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CNumberedConfigurationObject(document, Limit(capacity, SystemCapacityDispid::MonitorGroupLimit)),
      m_layout(GetNumberFormat(), Limit(capacity, SystemCapacityDispid::KeyboardLimit)),
      m_downloadSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Download),
      m_uploadSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Upload)
{
}

LONG CMonitorGroups::GetObjectType()
{
    return ObjectTypeCode::HardwareMonitorGroups;
}

LONG CMonitorGroups::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    IObjectDocument& document = *GetDocument();
    // Only the operation type depends on mirroring; the arguments are the same. The 0 returned
    // means the operation was submitted, not that the transfer is done.
    if (document.IsMirroring())
        document.SubmitOperation(
            new CMirroredDownloadOperation(m_downloadSite, m_layout, configurationTable, sink, id));
    else
        document.SubmitOperation(new CTableDownloadOperation(m_downloadSite, m_layout, configurationTable, sink, id));
    return 0;
}

LONG CMonitorGroups::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    GetDocument()->SubmitOperation(new CTableUploadOperation(m_uploadSite, m_layout, configurationTable, sink, id));
    return 0;
}

LONG CMonitorGroups::CreateMirrorCopyOperation(LONG)
{
    IObjectDocument& document = *GetDocument();
    // Without mirroring nothing is submitted, yet the result is still 0, so a caller cannot tell
    // the two cases apart.
    if (!document.IsMirroring())
        return 0;
    document.SubmitOperation(new CMirrorCopyOperation(m_downloadSite, m_layout, document.GetDigestSource(FALSE),
                                                      document.GetDigestSource(TRUE)));
    return 0;
}
