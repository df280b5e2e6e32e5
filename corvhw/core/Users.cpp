/*
 * Sizes the user table from the system's capacity values and starts its downloads, uploads and
 * mirror copies. Each Create method hands a new operation to the document and returns 0.
 * Downloads, mirrored or not, are wrapped so that the whole table is checked during Prepare, and a
 * failing check becomes the result of Prepare. Uploads and mirror copies run without this check.
 */
#include "corvhw/core/Users.h"

#include "corvhw/core/MirrorCopyOperation.h"
#include "corvhw/core/MirroredDownloadOperation.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace {

namespace C = SystemCapacityDispid;

DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    // A negative capacity counts as 0 instead of turning into a huge unsigned limit.
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

// A download, plain or mirrored, that refuses before its first step a table the switcher
// cannot take (CUserDownloadCheck).
template <class Download>
class CCheckedUserDownload final : public Download {
public:
    using Download::Download;

    HRESULT Prepare() override
    {
        // The base class prepares first, and its failure is returned without looking at the
        // records.
        const HRESULT status = Download::Prepare();
        if (FAILED(status))
            return status;
        // this-> is needed because the base class is a template parameter, so the compiler does
        // not look there for an unqualified name.
        CRecordArchive& records = this->GetRecords();
        CUserDownloadCheck check;
        for (LONG index = 0; index < records.GetRecordCount(); ++index)
            check.Add(static_cast<const CUserRecord&>(records.GetRecord(static_cast<std::size_t>(index))));
        // The result is taken after the last record was added, so it speaks for the table as a
        // whole. An empty table gives the result of a check that saw no user.
        return check.GetResult();
    }
};

}  // namespace

// The base class gets the user limit first, since the layout and both sites are built from
// GetNumberFormat. Camera numbers have a format of their own, made from the camera limit.
CUsers::CUsers(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CNumberedConfigurationObject(document, Limit(capacity, C::UserLimit)),
      m_layout(GetNumberFormat(), Limit(capacity, C::UserNameLength), Limit(capacity, C::UserPasswordLength),
               CNumberFormat::FromCount(Limit(capacity, C::CameraLimit))),
      m_downloadSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Download),
      m_uploadSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Upload)
{
}

LONG CUsers::GetObjectType()
{
    return ObjectTypeCode::HardwareUsers;
}

LONG CUsers::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    IObjectDocument& document = *GetDocument();
    // Both branches use the same check; the template argument decides whether the download is
    // mirrored.
    if (document.IsMirroring())
        document.SubmitOperation(new CCheckedUserDownload<CMirroredDownloadOperation>(m_downloadSite, m_layout,
                                                                                      configurationTable, sink, id));
    else
        document.SubmitOperation(
            new CCheckedUserDownload<CTableDownloadOperation>(m_downloadSite, m_layout, configurationTable, sink, id));
    return 0;
}

LONG CUsers::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    GetDocument()->SubmitOperation(new CTableUploadOperation(m_uploadSite, m_layout, configurationTable, sink, id));
    return 0;
}

LONG CUsers::CreateMirrorCopyOperation(LONG)
{
    IObjectDocument& document = *GetDocument();
    // Without mirroring there is nothing to copy to, and 0 is returned as after a submission.
    if (!document.IsMirroring())
        return 0;
    document.SubmitOperation(new CMirrorCopyOperation(m_downloadSite, m_layout, document.GetDigestSource(FALSE),
                                                      document.GetDigestSource(TRUE)));
    return 0;
}
