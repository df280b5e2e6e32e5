/*
 * Converts a monitor group record to and from its wire form. Encode and Decode both run Describe,
 * with a writer or a reader, so one list of calls fixes the order for both.
 */
#include "corvhw/core/records/MonitorGroupWire.h"
#include "corvhw/core/records/RecordWireFields.h"

namespace corvane::corvhw {

namespace {

constexpr std::size_t kBitsPerByte = 8;
// The flags byte, the capture time and the dwell time.
constexpr std::size_t kFixedSize = 4;
constexpr LONG kArmed = 0x80;
constexpr LONG kUserAcknowledgePermitted = 0x40;
constexpr LONG kRelayResponse = 0x01;
constexpr LONG kMissingCaptureTime = -1;

}  // namespace

// Rounds up to whole bytes: 9 keyboards take (9 + 7) / 8 = 2 bytes, 0 take none.
CMonitorGroupWire::CMonitorGroupWire(std::size_t keyboardLimit)
    : m_nSetSize((keyboardLimit + kBitsPerByte - 1) / kBitsPerByte)
{
}

std::size_t CMonitorGroupWire::GetRecordSize() const
{
    // With 16 keyboards this is 2 + 4 = 6 bytes; a field added to Describe must be added to
    // kFixedSize as well.
    return m_nSetSize + kFixedSize;
}

template <class Fields, class Record>
void CMonitorGroupWire::Describe(Fields& wire, Record& record) const
{
    // The order of these calls is the wire order, so moving one changes the format in both
    // directions.
    wire.Flags({{record.groupArmed, kArmed},
                {record.userAcknowledgePermitted, kUserAcknowledgePermitted},
                {record.relayResponse, kRelayResponse}});
    wire.Word(record.alarmCaptureTime, kMissingCaptureTime);
    wire.Set(record.respondingKeyboards, m_nSetSize);
    wire.Byte(record.alarmVideoDwellTime);
}

void CMonitorGroupWire::Encode(const CMonitorGroupRecord& record, CWireWriter& out) const
{
    CWireFieldWriter fields(out);
    Describe(fields, record);
}

void CMonitorGroupWire::Decode(CWireReader& in, CMonitorGroupRecord& record) const
{
    CWireFieldReader fields(in);
    Describe(fields, record);
}

}  // namespace corvane::corvhw
