/*
 * Adapts one part of the monitor record to the table transfer operations. Each call builds its
 * codec from the layout held at that moment, so a layout set by the table applies from the next
 * record on.
 */
#include "corvhw/core/MonitorTransferLayout.h"

#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"

namespace {

std::unique_ptr<CArchiveRecord> CreateMonitorRecord()
{
    return std::make_unique<CMonitorRecord>();
}

}  // namespace

CMonitorTransferLayout::CMonitorTransferLayout(CMonitorTransferRecords::Code code, BYTE group,
                                               const CNumberFormat& monitor, const SMonitorRecordLayout& layout)
    : m_code(code), m_group(group), m_format(monitor), m_layout(layout)
{
}

LONG CMonitorTransferLayout::GetTransferObjectCode()
{
    return ObjectTypeCode::Monitors;
}

CRecordArchive* CMonitorTransferLayout::CreateRecordArchive()
{
    return new CRecordArchive(&CreateMonitorRecord, TRUE);
}

std::size_t CMonitorTransferLayout::GetLargestRecordSize()
{
    // The size depends on the current record layout as well as on the code, so it must be asked
    // for after SetRecordLayout.
    return Records().GetLargestRecord(m_code);
}

void CMonitorTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    std::vector<std::uint8_t> bytes;
    Records().Write(m_code, static_cast<CMonitorRecord&>(record), bytes);
    out.PutBytes(bytes);
}

void CMonitorTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    BOOL cutShort = FALSE;
    // Read returns how many bytes it used and reports a short record through cutShort. The reader
    // is moved on first, then the short record is refused.
    in.Skip(Records().Read(m_code, in.GetRest(), static_cast<CMonitorRecord&>(record), cutShort));
    if (cutShort)
        throw kIllegalData;
}
