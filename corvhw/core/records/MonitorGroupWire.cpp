#include "corvhw/core/records/MonitorGroupWire.h"

namespace corvane::corvhw {

namespace {

constexpr std::size_t kBitsPerByte = 8;
// The flags byte, the capture time and the dwell time.
constexpr std::size_t kFixedSize = 4;
constexpr LONG kArmed = 0x80;
constexpr LONG kUserAcknowledgePermitted = 0x40;
constexpr LONG kRelayResponse = 0x01;
constexpr LONG kMissingCaptureTime = -1;

LONG FlagOf(LONG value, LONG flag)
{
    return value != 0 ? flag : 0;
}

LONG IsSet(LONG flags, LONG flag)
{
    return (flags & flag) != 0 ? 1 : 0;
}

}  // namespace

CMonitorGroupWire::CMonitorGroupWire(std::size_t keyboardLimit)
    : m_nSetSize((keyboardLimit + kBitsPerByte - 1) / kBitsPerByte)
{
}

std::size_t CMonitorGroupWire::GetRecordSize() const
{
    return m_nSetSize + kFixedSize;
}

void CMonitorGroupWire::Encode(const CMonitorGroupRecord& record, CWireWriter& out) const
{
    out.PutByte(FlagOf(record.groupArmed, kArmed) | FlagOf(record.userAcknowledgePermitted, kUserAcknowledgePermitted) |
                FlagOf(record.relayResponse, kRelayResponse));
    out.PutWord(record.alarmCaptureTime);
    out.PutSet(record.respondingKeyboards, m_nSetSize);
    out.PutByte(record.alarmVideoDwellTime);
}

void CMonitorGroupWire::Decode(CWireReader& in, CMonitorGroupRecord& record) const
{
    const LONG flags = in.GetByte();
    record.groupArmed = IsSet(flags, kArmed);
    record.userAcknowledgePermitted = IsSet(flags, kUserAcknowledgePermitted);
    record.relayResponse = IsSet(flags, kRelayResponse);
    record.alarmCaptureTime = static_cast<SHORT>(in.GetWord(kMissingCaptureTime));
    in.GetSet(record.respondingKeyboards, m_nSetSize);
    record.alarmVideoDwellTime = static_cast<SHORT>(in.GetByte());
}

}  // namespace corvane::corvhw
