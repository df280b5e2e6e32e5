/*
 * Connects the audio group table to the generic table transfers. The constructor turns the
 * capacity record into the table's size and the field sizes of its wire format. Download, upload
 * and mirror copy all start from m_transfers, whose one layout object passes groups to and from
 * m_wire, so the three share a single record format.
 */
#include "corvhw/tables/AudioGroups.h"

#include "corvhw/core/records/RecordWireAdapter.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

namespace C = SystemCapacityDispid;

// A negative capacity counts as 0; cast directly, -1 would become a limit of 4294967295.
DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

std::unique_ptr<CArchiveRecord> CreateRecord()
{
    return std::make_unique<CAudioGroupRecord>();
}

}  // namespace

LONG CAudioGroups::CLayout::GetTransferObjectCode()
{
    return ObjectTypeCode::AudioGroups;
}

CRecordArchive* CAudioGroups::CLayout::CreateRecordArchive()
{
    return new CRecordArchive(&CreateRecord, TRUE);
}

// The entry number goes unused, as the record alone decides the bytes. The downcast relies on
// CreateRecord making nothing but CAudioGroupRecord; change the two together.
void CAudioGroups::CLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    WriteThroughWire(
        out, [&](CWireWriter& wire) { m_table.m_wire.Encode(static_cast<const CAudioGroupRecord&>(record), wire); });
}

void CAudioGroups::CLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    ReadThroughWire(in,
                    [&](CWireReader& wire) { m_table.m_wire.Decode(wire, static_cast<CAudioGroupRecord&>(record)); });
}

// The order matters: GetNumberFormat needs the finished base, and m_transfers comes last because
// its layout works on this table's m_wire.
CAudioGroups::CAudioGroups(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CNumberedConfigurationObject(document, Limit(capacity, C::AudioGroupLimit)),
      m_wire(Limit(capacity, C::AudioGroupTitleLength), Limit(capacity, C::CharacterSetSize),
             Limit(capacity, C::AudioGroupCameraLimit)),
      m_transfers{
          CLayout(*this),
          CTableTransferSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Download),
          CTableTransferSite(*this, site, static_cast<LONG>(GetNumberFormat().GetCount()), TableDispid::Upload)}
{
}

LONG CAudioGroups::GetObjectType()
{
    return ObjectTypeCode::HardwareAudioGroups;
}

LONG CAudioGroups::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitDownload<CTableDownloadOperation, CMirroredDownloadOperation>(*GetDocument(), m_transfers,
                                                                               configurationTable, sink, id);
}

LONG CAudioGroups::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitUpload<CTableUploadOperation>(*GetDocument(), m_transfers, configurationTable, sink, id);
}

// The entry number is ignored, since a group is not copied singly; the copy borrows the download
// site.
LONG CAudioGroups::CreateMirrorCopyOperation(LONG)
{
    return SubmitMirrorCopy(*GetDocument(), m_transfers.download, m_transfers.layout);
}

}  // namespace corvane::corvhw
