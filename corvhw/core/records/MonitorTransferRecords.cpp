/*
 * Writes and reads monitor records for the transfer codes through one field list, Describe, so
 * both directions share one order. The field widths come from a layout worked out beforehand from
 * the capacity and the specification version. GetLargestRecord adds up the same fields separately,
 * so a field added to Describe must be counted there too.
 */
#include "corvhw/core/records/MonitorTransferRecords.h"

#include "corvhw/core/records/TableRecordFields.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

namespace corvane::corvhw {

namespace {

// The first specification version whose general part carries EnableVideoLossResponse.
constexpr WORD kFirstVideoLossVersion = 563;

// The alarm flags byte.
constexpr LONG kAlarmResponseModeBit = 0x01;
constexpr LONG kArmedBit = 0x80;

// The general part beyond its numbers and title: six overlay bytes and the video-loss byte.
constexpr std::size_t kOtherFixedBytes = 2 + 6 + 1;
// The alarm part's flags byte.
constexpr std::size_t kAlarmFlagsBytes = 1;

// A limit of 0 or less gives a format of no width, so numbers in it take no bytes.
CNumberFormat FormatOf(LONG limit)
{
    return CNumberFormat::FromCount(limit > 0 ? static_cast<DWORD>(limit) : 0);
}

std::size_t SizeOf(LONG value)
{
    // A negative length becomes 0 here; cast directly, it would wrap to a huge size.
    return value > 0 ? static_cast<std::size_t>(value) : 0;
}

}  // namespace

SMonitorRecordLayout SMonitorRecordLayout::Of(const CSystemCapacityRecord& capacity, WORD specificationVersion)
{
    namespace D = SystemCapacityDispid;
    SMonitorRecordLayout layout;
    layout.camera = FormatOf(capacity.GetValue(D::CameraLimit));
    layout.monitorGroup = FormatOf(capacity.GetValue(D::MonitorGroupLimit));
    // One bit a user, rounded up to whole bytes: 64 users take 8 bytes, 65 take 9.
    layout.userSetBytes = BitSetBytes(capacity.GetValue(D::UserLimit));
    layout.keyboardSetBytes = BitSetBytes(capacity.GetValue(D::KeyboardLimit));
    layout.titleSlots = SizeOf(capacity.GetValue(D::MonitorTitleLength));
    layout.characterSetSize = SizeOf(capacity.GetValue(D::CharacterSetSize));
    layout.videoLossByte = specificationVersion >= kFirstVideoLossVersion;
    return layout;
}

std::size_t CMonitorTransferRecords::GetLargestRecord(BYTE code) const
{
    // For example, 64 users and 16 keyboards give a lock part of 8 + 2 = 10 bytes, and 10 monitor
    // groups an alarm part of 1 + 1 = 2. With 300 cameras and 20 title slots of one byte each, the
    // general part is 2 + 20 + 9 = 31, and the whole record 43.
    const std::size_t lockout = m_layout.userSetBytes + m_layout.keyboardSetBytes;
    const std::size_t alarm = m_layout.monitorGroup.GetWidth() + kAlarmFlagsBytes;
    const std::size_t other = m_layout.camera.GetWidth() +
                              TitleWireLength(m_layout.titleSlots, m_layout.characterSetSize) + kOtherFixedBytes;
    switch (code) {
    case kLockout:
        return lockout;
    case kAlarm:
        return alarm;
    case kOther:
        return other;
    case kWhole:
        return lockout + alarm + other;
    default:
        return 0;
    }
}

template <class Fields, class Record>
void CMonitorTransferRecords::Describe(Fields& wire, BYTE code, Record& record) const
{
    // The whole record passes through all three blocks in turn, so their order here is its wire
    // order; the code of a single part enters only its own block.
    if (code == kLockout || code == kWhole) {
        wire.Set(record.lockedUsers, m_layout.userSetBytes);
        wire.Set(record.lockedKeyboards, m_layout.keyboardSetBytes);
    }
    if (code == kAlarm || code == kWhole) {
        wire.Number(m_layout.monitorGroup, record.monitorGroup);
        wire.Flags({{record.alarmResponseMode, kAlarmResponseModeBit}, {record.armed, kArmedBit}});
    }
    // A code of no monitor record has matched nothing up to here and leaves without touching a
    // field.
    if (code != kOther && code != kWhole)
        return;
    wire.LogicalNumber(record.name.block.value);
    wire.Title(record.name.title, m_layout.titleSlots, m_layout.characterSetSize);
    wire.Number(m_layout.camera, record.defaultCamera);
    wire.Byte(record.overlayEnableDate);
    wire.Byte(record.overlayEnableTitles);
    wire.Byte(record.overlayDisplayStatus);
    wire.Byte(record.overlayBrightness);
    wire.Byte(record.overlayXPosition);
    wire.Byte(record.overlayYPosition);
    // Must stay last: an older version's record simply ends after the overlay bytes, and the flag
    // is handled as a fixed 0 instead of a byte.
    if (m_layout.videoLossByte)
        wire.Byte(record.enableVideoLossResponse);
    else
        wire.Fixed(record.enableVideoLossResponse, 0);
}

void CMonitorTransferRecords::Write(BYTE code, const CMonitorRecord& record, std::vector<std::uint8_t>& out) const
{
    CRecordAppender appender(out);
    CTableFieldWriter fields(appender);
    Describe(fields, code, record);
}

std::size_t CMonitorTransferRecords::Read(BYTE code, std::span<const std::uint8_t> data, CMonitorRecord& record,
                                          BOOL& cutShort) const
{
    CStatusRecordReader reader(data);
    CTableFieldReader fields(reader);
    Describe(fields, code, record);
    // Asked only after Describe has gone through every field, since any of them may be the one
    // that ran short.
    cutShort = reader.RanShort();
    return reader.GetUsed();
}

}  // namespace corvane::corvhw
