/*
 * Connects the monitor group record to the table transfers: it supplies the record set and runs
 * the record's wire codec over the transfer's writer and reader. The entry number is ignored in
 * both directions, so a record's bytes do not depend on its position.
 */
#include "corvhw/core/transfers/MonitorGroupTransferLayout.h"

#include "corvhw/core/records/RecordWireAdapter.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace {

// EncodeRecord and DecodeRecord cast without a check, so the sets they work on must hold this
// record type.
std::unique_ptr<CArchiveRecord> CreateMonitorGroupRecord()
{
    return std::make_unique<CMonitorGroupRecord>();
}

}  // namespace

CMonitorGroupTransferLayout::CMonitorGroupTransferLayout(const CNumberFormat& format, std::size_t keyboardLimit)
    : m_format(format), m_wire(keyboardLimit)
{
}

LONG CMonitorGroupTransferLayout::GetTransferObjectCode()
{
    return ObjectTypeCode::MonitorGroups;
}

CRecordArchive* CMonitorGroupTransferLayout::CreateRecordArchive()
{
    return new CRecordArchive(&CreateMonitorGroupRecord, TRUE);
}

void CMonitorGroupTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    WriteThroughWire(out,
                     [&](CWireWriter& wire) { m_wire.Encode(static_cast<const CMonitorGroupRecord&>(record), wire); });
}

void CMonitorGroupTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    ReadThroughWire(in, [&](CWireReader& wire) { m_wire.Decode(wire, static_cast<CMonitorGroupRecord&>(record)); });
}

}  // namespace corvane::corvhw
