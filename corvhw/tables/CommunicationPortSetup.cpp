/*
 * One communication-port record is converted between its object and its wire form by a nested
 * layout, while CSingleRecordTable drives the transfers. The layout creates the record and passes
 * encoding and decoding on to CCommunicationPortWire.
 */
#include "corvhw/tables/CommunicationPortSetup.h"

#include "corvhw/core/records/CommunicationPortWire.h"
#include "corvhw/core/records/RecordWireAdapter.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace {

std::unique_ptr<CArchiveRecord> CreateRecord()
{
    return std::make_unique<CCommunicationPortRecord>();
}

}  // namespace

CCommunicationPortSetup::CLayout::CLayout()
    : CSingleRecordLayout(kTableCode, ObjectTypeCode::CommunicationPortSetup, &CreateRecord)
{
}

std::size_t CCommunicationPortSetup::CLayout::GetLargestRecordSize()
{
    return CCommunicationPortWire::kRecordSize;
}

void CCommunicationPortSetup::CLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    // The entry number is unused, as there is only one record. The cast relies on the record
    // having come from CreateRecord.
    WriteThroughWire(out, [&](CWireWriter& wire) {
        CCommunicationPortWire::Encode(static_cast<const CCommunicationPortRecord&>(record), wire);
    });
}

void CCommunicationPortSetup::CLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    ReadThroughWire(in, [&](CWireReader& wire) {
        CCommunicationPortWire::Decode(wire, static_cast<CCommunicationPortRecord&>(record));
    });
}

// The base is constructed before m_layout, so its constructor may keep the reference but must not
// call the layout.
CCommunicationPortSetup::CCommunicationPortSetup(IObjectDocument* document, IDeviceSite& site)
    : CSingleRecordTable(document, site, m_layout)
{
}

LONG CCommunicationPortSetup::GetObjectType()
{
    return ObjectTypeCode::HardwareCommunicationPortSetup;
}

}  // namespace corvane::corvhw
