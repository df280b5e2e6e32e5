#include "corvhw/core/records/MonitorTransferRecords.h"

#include "corvhw/core/records/RecordAppender.h"
#include "corvhw/core/records/StatusRecordReader.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

namespace corvane::corvhw {

namespace {

// The first specification version whose general part carries EnableVideoLossResponse.
constexpr WORD kFirstVideoLossVersion = 563;

// The alarm flags byte.
constexpr BYTE kAlarmResponseModeBit = 0x01;
constexpr BYTE kArmedBit = 0x80;

// LogicalNumber as two bytes: none (0 or below) travels as 0, and 0 comes back as none.
constexpr LONG kNoLogicalNumber = -1;

// The general part beyond its numbers and title: six overlay bytes and the video-loss byte.
constexpr std::size_t kOtherFixedBytes = 2 + 6 + 1;
// The alarm part's flags byte.
constexpr std::size_t kAlarmFlagsBytes = 1;

CNumberFormat FormatOf(LONG limit)
{
    return CNumberFormat::FromCount(limit > 0 ? static_cast<DWORD>(limit) : 0);
}

std::size_t SizeOf(LONG value)
{
    return value > 0 ? static_cast<std::size_t>(value) : 0;
}

}  // namespace

SMonitorRecordLayout SMonitorRecordLayout::Of(const CSystemCapacityRecord& capacity, WORD specificationVersion)
{
    namespace D = SystemCapacityDispid;
    SMonitorRecordLayout layout;
    layout.camera = FormatOf(capacity.GetValue(D::CameraLimit));
    layout.monitorGroup = FormatOf(capacity.GetValue(D::MonitorGroupLimit));
    layout.userSetBytes = BitSetBytes(capacity.GetValue(D::UserLimit));
    layout.keyboardSetBytes = BitSetBytes(capacity.GetValue(D::KeyboardLimit));
    layout.titleSlots = SizeOf(capacity.GetValue(D::MonitorTitleLength));
    layout.characterSetSize = SizeOf(capacity.GetValue(D::CharacterSetSize));
    layout.videoLossByte = specificationVersion >= kFirstVideoLossVersion;
    return layout;
}

std::size_t CMonitorTransferRecords::GetLargestRecord(BYTE code) const
{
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

void CMonitorTransferRecords::Write(BYTE code, const CMonitorRecord& record, std::vector<std::uint8_t>& out) const
{
    CRecordAppender writer(out);
    if (code == kLockout || code == kWhole) {
        writer.BytesReversed(record.lockedUsers, m_layout.userSetBytes);
        writer.BytesReversed(record.lockedKeyboards, m_layout.keyboardSetBytes);
    }
    if (code == kAlarm || code == kWhole) {
        const BYTE flags = (record.alarmResponseMode != 0 ? kAlarmResponseModeBit : 0) |
                           (record.armed != 0 ? kArmedBit : 0);
        writer.Number(m_layout.monitorGroup, record.monitorGroup).Byte(flags);
    }
    if (code != kOther && code != kWhole)
        return;
    const LONG logicalNumber = record.name.block.value;
    const std::u16string& title = record.name.title;
    writer.WordBE(logicalNumber > 0 ? logicalNumber : 0);
    writer.Title({reinterpret_cast<const std::uint16_t*>(title.data()), title.size()}, m_layout.titleSlots,
                 m_layout.characterSetSize);
    writer.Number(m_layout.camera, record.defaultCamera);
    writer.Byte(static_cast<BYTE>(record.overlayEnableDate)).Byte(static_cast<BYTE>(record.overlayEnableTitles));
    writer.Byte(static_cast<BYTE>(record.overlayDisplayStatus)).Byte(static_cast<BYTE>(record.overlayBrightness));
    writer.Byte(static_cast<BYTE>(record.overlayXPosition)).Byte(static_cast<BYTE>(record.overlayYPosition));
    if (m_layout.videoLossByte)
        writer.Byte(static_cast<BYTE>(record.enableVideoLossResponse));
}

std::size_t CMonitorTransferRecords::Read(BYTE code, std::span<const std::uint8_t> data, CMonitorRecord& record,
                                          BOOL& cutShort) const
{
    CStatusRecordReader reader(data);
    if (code == kLockout || code == kWhole) {
        reader.BytesReversed(record.lockedUsers, m_layout.userSetBytes);
        reader.BytesReversed(record.lockedKeyboards, m_layout.keyboardSetBytes);
    }
    if (code == kAlarm || code == kWhole) {
        record.monitorGroup = reader.Number(m_layout.monitorGroup);
        const BYTE flags = reader.Byte();
        record.alarmResponseMode = (flags & kAlarmResponseModeBit) != 0;
        record.armed = (flags & kArmedBit) != 0;
    }
    if (code == kOther || code == kWhole) {
        const std::uint16_t logicalNumber = reader.WordBE();
        record.name.block.value = logicalNumber == 0 ? kNoLogicalNumber : logicalNumber;
        record.name.title.resize(m_layout.titleSlots, u' ');
        reader.Title({reinterpret_cast<std::uint16_t*>(record.name.title.data()), record.name.title.size()},
                     m_layout.characterSetSize);
        record.defaultCamera = reader.Number(m_layout.camera);
        record.overlayEnableDate = reader.Byte();
        record.overlayEnableTitles = reader.Byte();
        record.overlayDisplayStatus = reader.Byte();
        record.overlayBrightness = reader.Byte();
        record.overlayXPosition = reader.Byte();
        record.overlayYPosition = reader.Byte();
        record.enableVideoLossResponse = m_layout.videoLossByte ? reader.Byte() : 0;
    }
    cutShort = reader.RanShort();
    return reader.GetUsed();
}

}  // namespace corvane::corvhw
