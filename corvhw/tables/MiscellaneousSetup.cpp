/*
 * Supplies the layout and the table object that move the miscellaneous set-up as one record. The
 * layout creates the archive record and translates it through a wire codec, which is built anew on
 * each call and so holds no version between calls.
 */
#include "corvhw/tables/MiscellaneousSetup.h"

#include "corvhw/core/records/MiscellaneousSetupWire.h"
#include "corvhw/core/records/RecordWireAdapter.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace {

// The layout's encoding and decoding cast to this type, so the factory and the two casts must
// change together.
std::unique_ptr<CArchiveRecord> CreateRecord()
{
    return std::make_unique<CMiscellaneousSetupRecord>();
}

}  // namespace

CMiscellaneousSetup::CLayout::CLayout(IDeviceSite& site)
    : CSingleRecordLayout(kTableCode, ObjectTypeCode::MiscellaneousSetup, &CreateRecord), m_site(site)
{
}

std::size_t CMiscellaneousSetup::CLayout::GetLargestRecordSize()
{
    return CMiscellaneousSetupWire(m_site.GetSpecificationVersion()).GetRecordSize();
}

void CMiscellaneousSetup::CLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    const CMiscellaneousSetupWire codec(m_site.GetSpecificationVersion());
    WriteThroughWire(
        out, [&](CWireWriter& wire) { codec.Encode(static_cast<const CMiscellaneousSetupRecord&>(record), wire); });
}

void CMiscellaneousSetup::CLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    const CMiscellaneousSetupWire codec(m_site.GetSpecificationVersion());
    ReadThroughWire(in,
                    [&](CWireReader& wire) { codec.Decode(wire, static_cast<CMiscellaneousSetupRecord&>(record)); });
}

// The base receives a reference to m_layout before that member is constructed, so its constructor
// may store the reference but must not call through it.
CMiscellaneousSetup::CMiscellaneousSetup(IObjectDocument* document, IDeviceSite& site)
    : CSingleRecordTable(document, site, m_layout), m_layout(site)
{
}

LONG CMiscellaneousSetup::GetObjectType()
{
    return ObjectTypeCode::HardwareMiscellaneousSetup;
}

}  // namespace corvane::corvhw
