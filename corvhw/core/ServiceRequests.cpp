/*
 * Sizes the service request table from the system's capacity values and starts its transfers. The
 * constructor gives the wire format its action and text limits and builds one layout, which
 * downloads, uploads and mirror copies share. Each transfer is a new operation handed to the
 * document, which the Create methods do not touch again.
 */
#include "corvhw/core/ServiceRequests.h"

#include "corvhw/core/MirrorCopyOperation.h"
#include "corvhw/core/MirroredDownloadOperation.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace {

namespace C = SystemCapacityDispid;

DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    // A negative capacity counts as 0; cast directly, -1 would become a limit of 4294967295.
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

}  // namespace

// The request limit goes to the base class first, because the member initialisers call
// GetNumberFormat and GetCount on this object.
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
    return ObjectTypeCode::HardwareServiceRequests;
}

LONG CServiceRequests::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    IObjectDocument& document = *GetDocument();
    // The kind of download is fixed here, so a later change of mirroring does not alter an
    // operation already submitted.
    if (document.IsMirroring())
        document.SubmitOperation(new CCheckedWireDownload<CMirroredDownloadOperation, Layout>(
            m_downloadSite, m_layout, configurationTable, sink, id));
    else
        document.SubmitOperation(new CCheckedWireDownload<CTableDownloadOperation, Layout>(
            m_downloadSite, m_layout, configurationTable, sink, id));
    return 0;
}

LONG CServiceRequests::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    GetDocument()->SubmitOperation(new CTableUploadOperation(m_uploadSite, m_layout, configurationTable, sink, id));
    return 0;
}

LONG CServiceRequests::CreateMirrorCopyOperation(LONG)
{
    IObjectDocument& document = *GetDocument();
    // Without mirroring nothing is submitted, yet the result is 0 as it is after a submission.
    if (!document.IsMirroring())
        return 0;
    document.SubmitOperation(new CMirrorCopyOperation(m_downloadSite, m_layout, document.GetDigestSource(FALSE),
                                                      document.GetDigestSource(TRUE)));
    return 0;
}
