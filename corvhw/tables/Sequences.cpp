/*
 * Turns the automation calls on the sequence table into operations and delete requests for the
 * site. Transfers go through Download or Upload, which pair a kind of transfer with the
 * CMemberOwner of the called member; deletes build their message with m_format and go through
 * SendSequenceDelete. The calls return without a result of their own: an operation's status comes
 * back later through its owner's NotifySink, which adds the member's DISPID. Mirror copies take
 * the same road but start without a sink.
 */
#include "corvhw/tables/Sequences.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/objects/SequenceSite.h"
#include "corvhw/core/transfers/SequenceMirrorUpdate.h"
#include "corvhw/link/console/SystemCapacityRecord.h"
#include "corvhw/tables/SequenceDelete.h"

#include "platform/mfc/DispatchMap.h"

#include "shared/ObjectTypes.h"
#include "shared/SequenceDispids.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

// A limit at or below 0 leaves nothing.
DWORD CountOf(LONG limit)
{
    // Without the test, a limit of -1 would become 4294967295 in the cast.
    return limit > 0 ? static_cast<DWORD>(limit) : 0;
}

// The first four limits are counts or lengths and are cut off at 0. The two step limits are passed
// on as the record gives them, sign included, so a negative value reaches m_format unchanged.
SSequenceLimits LimitsOf(const CSystemCapacityRecord& capacity)
{
    namespace D = SystemCapacityDispid;
    return {CountOf(capacity.GetValue(D::SequenceLimit)),     CountOf(capacity.GetValue(D::MonitorLimit)),
            CountOf(capacity.GetValue(D::CameraLimit)),       CountOf(capacity.GetValue(D::SequenceTitleLength)),
            capacity.GetValue(D::SequenceStepDwellTimeLimit), capacity.GetValue(D::SequenceStepTotalLimit)};
}

}  // namespace

// The limits are copied out of capacity here and it is not kept, so a later change to the record
// does not reach this table. The member owners only store the reference to this table, which is
// why they can be given it before construction is complete.
CSequences::CSequences(IObjectDocument* document, ISequenceSite& site, const CSystemCapacityRecord& capacity)
    : CNumberedConfigurationObject(document, CountOf(capacity.GetValue(SystemCapacityDispid::SequenceLimit))),
      m_site(site), m_format(LimitsOf(capacity)), m_download(*this, TableDispid::Download),
      m_upload(*this, TableDispid::Upload), m_downloadProgrammed(*this, SequencesDispid::DownloadProgrammedSequences),
      m_downloadSequence(*this, SequencesDispid::DownloadSequence),
      m_uploadSequence(*this, SequencesDispid::UploadSequence)
{
}

LONG CSequences::GetObjectType()
{
    return ObjectTypeCode::HardwareSequences;
}

LONG CSequences::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    Download(m_download, ESequenceTransfer::AllSequences, configurationTable, sink, id);
    return 0;
}

LONG CSequences::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    Upload(m_upload, ESequenceTransfer::AllSequences, configurationTable, sink, id);
    return 0;
}

LONG CSequences::CreateMirrorCopyOperation(LONG entry)
{
    // Tested before anything is created, so without mirroring no digest source is asked for.
    if (!m_site.IsMirroring())
        return 0;
    // The copies have no caller, so the owner's reports reach nobody.
    if (entry == 0) {
        // Both kinds of copy borrow the owner of the one-sequence download, which gives them the
        // table's count and the site's request owner.
        m_site.SubmitOperation(new CSequenceMirrorUpdate(m_site, m_downloadSequence, m_format));
        return 0;
    }
    // The one-sequence copy gets both digest sources at its creation; the update above gets the
    // site itself instead.
    const SSequenceDigestSources sources{m_site.GetDigestSource(FALSE), m_site.GetDigestSource(TRUE)};
    m_site.SubmitOperation(new CSequenceMirrorCopyOperation(m_downloadSequence, m_format, entry, sources));
    return 0;
}

void CSequences::DeleteSequence(LONG sequence, LPDISPATCH sink, LONG id)
{
    Delete(SequencesDispid::DeleteSequence, m_format.DeleteMessage(sequence), sink, id);
}

void CSequences::DeleteAllSequences(LPDISPATCH sink, LONG id)
{
    Delete(SequencesDispid::DeleteAllSequences, CSequenceWireFormat::DeleteAllMessage(), sink, id);
}

void CSequences::DownloadProgrammedSequences(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    Download(m_downloadProgrammed, ESequenceTransfer::ProgrammedSequences, configurationTable, sink, id);
}

void CSequences::UploadProgrammedSequences(LPDISPATCH, LPDISPATCH sink, LONG id)
{
    // No operation is created, so this member has no CMemberOwner and reports to the sink directly
    // under its own DISPID.
    NotifyPropertyChange(GetSinkList(), sink, id, SequencesDispid::UploadProgrammedSequences, VT_EMPTY, E_FAIL);
}

void CSequences::DownloadSequence(LPDISPATCH configurationSequence, LPDISPATCH sink, LONG id)
{
    Download(m_downloadSequence, ESequenceTransfer::OneSequence, configurationSequence, sink, id);
}

void CSequences::UploadSequence(LPDISPATCH configurationSequence, LPDISPATCH sink, LONG id)
{
    Upload(m_uploadSequence, ESequenceTransfer::OneSequence, configurationSequence, sink, id);
}

void CSequences::Download(CMemberOwner& owner, ESequenceTransfer kind, LPDISPATCH configuration, LPDISPATCH sink,
                          LONG id)
{
    // The system version and the mirroring state are read now and given to the operation as
    // arguments; an upload needs neither.
    m_site.SubmitOperation(new CSequenceDownloadOperation(owner, m_format, kind, m_site.GetSystemVersion(),
                                                          m_site.IsMirroring(), configuration, sink, id));
}

void CSequences::Upload(CMemberOwner& owner, ESequenceTransfer kind, LPDISPATCH configuration, LPDISPATCH sink, LONG id)
{
    m_site.SubmitOperation(new CSequenceUploadOperation(owner, m_format, kind, configuration, sink, id));
}

void CSequences::Delete(DISPID dispid, const CSequenceWireFormat::Bytes& message, LPDISPATCH sink, LONG id)
{
    // The message may be a temporary of the caller: each CSequenceDeleteRequest copies it into its
    // own payload before this call returns.
    SendSequenceDelete(m_site.GetRequestOwner(), *this, m_site.IsMirroring(), dispid, message, sink, id);
}

IRequestOwner& CSequences::CMemberOwner::Owner()
{
    // Asked of the site on each call and not stored, so the member owners hold nothing but the
    // table and their DISPID.
    return m_table.m_site.GetRequestOwner();
}

void CSequences::CMemberOwner::NotifySink(IDispatch* sink, LONG id, HRESULT status)
{
    // The DISPID is what tells the five owners apart; everything else they answer comes from the
    // same table and site.
    NotifyPropertyChange(m_table.GetSinkList(), sink, id, m_dispid, VT_EMPTY, status);
}

// The VTS lists must match the parameters of the member functions in number and order, because MFC
// builds the call from them at run time. DISPIDs not listed here are looked up in the map of
// CNumberedConfigurationObject.
BEGIN_DISPATCH_MAP(CSequences, CNumberedConfigurationObject)
    DISP_FUNCTION_ID(CSequences, "DeleteSequence", SequencesDispid::DeleteSequence, DeleteSequence, VT_EMPTY,
                     VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequences, "DeleteAllSequences", SequencesDispid::DeleteAllSequences, DeleteAllSequences,
                     VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequences, "DownloadProgrammedSequences", SequencesDispid::DownloadProgrammedSequences,
                     DownloadProgrammedSequences, VT_EMPTY, VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequences, "UploadProgrammedSequences", SequencesDispid::UploadProgrammedSequences,
                     UploadProgrammedSequences, VT_EMPTY, VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequences, "DownloadSequence", SequencesDispid::DownloadSequence, DownloadSequence, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequences, "UploadSequence", SequencesDispid::UploadSequence, UploadSequence, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
