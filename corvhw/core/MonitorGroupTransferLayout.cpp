/*
 * Adapts the monitor group record's wire form to the table transfer operations, passing whole
 * records between the operation's reader or writer and m_wire.
 */
#include "corvhw/core/MonitorGroupTransferLayout.h"

#include "shared/ObjectTypes.h"

#include <vector>

namespace {

// EncodeRecord and DecodeRecord cast to CMonitorGroupRecord without a check, so the archive must
// create this very type.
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
    return new CRecordArchive(&CreateMonitorGroupRecord, FALSE);
}

void CMonitorGroupTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    std::vector<std::uint8_t> bytes;
    CWireWriter wire(bytes);
    m_wire.Encode(static_cast<const CMonitorGroupRecord&>(record), wire);
    out.PutBytes(bytes);
}

void CMonitorGroupTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    const auto data = in.GetRest();
    CWireReader wire(data);
    m_wire.Decode(wire, static_cast<CMonitorGroupRecord&>(record));
    // The wire reader works on its own view of the data, so the bytes it used are skipped here: 20
    // before and 14 left over skips 6.
    in.Skip(data.size() - wire.GetRest().size());
}
