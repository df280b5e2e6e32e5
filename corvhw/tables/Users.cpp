/*
 * Moves the user table between the configuration server and the switcher, with a check of the
 * whole table placed before a download. The constructor derives the record layout and both
 * transfer sites from the capacity, and the Create methods hand them to the shared Submit
 * functions. Plain and mirrored downloads get the same check, because the checking class is a
 * template over the download it extends.
 */
#include "corvhw/tables/Users.h"

#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

namespace C = SystemCapacityDispid;

// Negative values count as 0, since the cast alone would turn them into huge limits.
DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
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
        // The base prepares first and its failure is returned unchanged; the records are looked at
        // only after it has succeeded.
        const HRESULT status = Download::Prepare();
        if (FAILED(status))
            return status;
        // The this-> is required: the base is a template parameter, so a bare GetRecords would not
        // be looked up in it.
        CRecordArchive& records = this->GetRecords();
        CUserDownloadCheck check;
        for (LONG index = 0; index < records.GetRecordCount(); ++index)
            check.Add(static_cast<const CUserRecord&>(records.GetRecord(static_cast<std::size_t>(index))));
        // The result is asked for after the last record, since a priority-1 user may stand
        // anywhere in the table. An empty table adds no user and is judged here too.
        return check.GetResult();
    }
};

}  // namespace

CUsers::CUsers(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CNumberedConfigurationObject(document, Limit(capacity, C::UserLimit)),
      m_transfers{
          CUserTransferLayout(GetNumberFormat(), Limit(capacity, C::UserNameLength),
                              Limit(capacity, C::UserPasswordLength),
                              CNumberFormat::FromCount(Limit(capacity, C::CameraLimit))),
          CTableTransferSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Download),
          CTableTransferSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Upload)}
{
}

LONG CUsers::GetObjectType()
{
    return ObjectTypeCode::HardwareUsers;
}

LONG CUsers::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitDownload<CCheckedUserDownload<CTableDownloadOperation>,
                          CCheckedUserDownload<CMirroredDownloadOperation>>(*GetDocument(), m_transfers,
                                                                            configurationTable, sink, id);
}

LONG CUsers::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitUpload<CTableUploadOperation>(*GetDocument(), m_transfers, configurationTable, sink, id);
}

LONG CUsers::CreateMirrorCopyOperation(LONG)
{
    // Takes the download site and the layout out of the pair, as the copy has no use for the
    // upload site.
    return SubmitMirrorCopy(*GetDocument(), m_transfers.download, m_transfers.layout);
}

}  // namespace corvane::corvhw
