#include "corvhw/tables/AlarmTransferLayout.h"

#include "corvhw/core/records/TableRecords.h"
#include "corvhw/link/wire/FieldCodecs.h"
#include "corvhw/tables/Alarms.h"

#include "shared/ObjectTypes.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace corvane::corvhw {

namespace {

constexpr LONG kLargestByteCharacterSet = 256;
constexpr std::size_t kCommandSize = 4;
constexpr std::uint16_t kBlank = 0x20;

std::unique_ptr<CArchiveRecord> CreateAlarmRecord()
{
    return std::make_unique<CAlarmRecord>();
}

std::string_view Bytes(const CString& text)
{
    return {text.GetString(), static_cast<std::size_t>(text.GetLength())};
}

// A text the switcher reads to its first 0x00 or 0x1E.
bool HoldsEnds(std::string_view text)
{
    return text.find(static_cast<char>(CAlarmTransferLayout::kActionEnd)) != std::string_view::npos ||
           text.find(static_cast<char>(CAlarmTransferLayout::kActionSeparator)) != std::string_view::npos;
}

void PutBytes(CRecordWriter& out, std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes)
        out.PutNumber(byte, 1);
}

// Up to count bytes, fewer when the input ends first.
std::vector<std::uint8_t> GetBytes(CRecordReader& in, std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count && in.GetRemaining() > 0)
        bytes.push_back(static_cast<std::uint8_t>(in.GetNumber(1)));
    return bytes;
}

// The bit set at its length in the record, within the room the table keeps for it.
std::size_t SetLength(const CByteSpan& set, std::size_t room)
{
    return std::min(set.size(), room);
}

void Clear(CByteSpan& set)
{
    std::fill(set.begin(), set.end(), 0);
}

}  // namespace

const CNumberFormat& CAlarmTransferLayout::GetNumberFormat()
{
    return m_table.GetNumberFormat();
}

LONG CAlarmTransferLayout::GetTransferObjectCode()
{
    return ObjectTypeCode::Alarms;
}

CRecordArchive* CAlarmTransferLayout::CreateRecordArchive()
{
    return new CRecordArchive(&CreateAlarmRecord, TRUE);
}

std::size_t CAlarmTransferLayout::GetTitleWireLength() const
{
    const std::size_t slots = m_table.GetTitleLength();
    return m_table.GetCharacterSetSize() <= kLargestByteCharacterSet ? slots : (3 * slots + 1) / 2;
}

std::size_t CAlarmTransferLayout::GetLargestRecordSize()
{
    const std::size_t cameras = (m_table.GetCameraNumberFormat().GetWidth() + kCommandSize) *
                                m_table.GetAlarmCameraLimit();
    const std::size_t normal = cameras + GetTitleWireLength() + m_table.GetArmSetSize();
    return 1 + std::max(normal, m_table.GetActionLength() + 2);
}

void CAlarmTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    auto& alarm = static_cast<CAlarmRecord&>(record);
    const LONG type = alarm.alarmType & kTypeMask;
    const bool enabled = (type == kNormal && alarm.enableTitle != 0) || (type == kCustom && alarm.enableAction != 0);
    out.PutNumber(static_cast<std::uint32_t>(type) | (enabled ? kEnabledBit : 0), 1);
    switch (type) {
    case kCustom:
        EncodeActions(alarm, out);
        return;
    case kNormal:
        EncodeCameras(alarm, m_table.GetAlarmCameraLimit(), out);
        EncodeTitle(alarm, out);
        out.PutBitSet(alarm.armAlarm, SetLength(alarm.armAlarm, m_table.GetArmSetSize()));
        return;
    case kSwitch:
        EncodeCameras(alarm, 1, out);
        out.PutBitSet(alarm.armSwitch, SetLength(alarm.armSwitch, m_table.GetArmSetSize()));
        return;
    default:
        EncodeCameras(alarm, 1, out);
        return;
    }
}

void CAlarmTransferLayout::EncodeActions(const CAlarmRecord& record, CRecordWriter& out)
{
    const std::string_view activation = Bytes(record.activationAction);
    const std::string_view deactivation = Bytes(record.deactivationAction);
    const std::size_t limit = m_table.GetActionLength();
    if (activation.size() + deactivation.size() > limit || HoldsEnds(activation) || HoldsEnds(deactivation))
        throw std::invalid_argument("alarm action texts the switcher cannot take");
    std::vector<std::uint8_t> field(limit + 2, 0);
    auto next = std::copy(activation.begin(), activation.end(), field.begin());
    *next++ = deactivation.empty() ? kActionEnd : kActionSeparator;
    std::copy(deactivation.begin(), deactivation.end(), next);
    PutBytes(out, field);
}

void CAlarmTransferLayout::EncodeCameras(const CAlarmRecord& record, std::size_t count, CRecordWriter& out)
{
    const std::size_t width = m_table.GetCameraNumberFormat().GetWidth();
    for (std::size_t i = 0; i < count; ++i) {
        const SLongPair camera = i < record.alarmCameras.size() ? record.alarmCameras[i] : SLongPair{};
        out.PutNumber(static_cast<std::uint32_t>(camera.first - 1), width);
        if (camera.first != 0)
            out.PutNumber(static_cast<std::uint32_t>(camera.second), kCommandSize);
    }
}

void CAlarmTransferLayout::EncodeTitle(const CAlarmRecord& record, CRecordWriter& out)
{
    const std::vector<std::uint16_t> characters(record.name.title.begin(), record.name.title.end());
    std::vector<std::uint8_t> title(GetTitleWireLength());
    (void)PutTitleCodes(title, characters, m_table.GetTitleLength(),
                        static_cast<std::size_t>(m_table.GetCharacterSetSize()));
    PutBytes(out, title);
}

void CAlarmTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    auto& alarm = static_cast<CAlarmRecord&>(record);
    const auto typeByte = static_cast<BYTE>(in.GetNumber(1));
    const LONG type = typeByte & kTypeMask;
    alarm.alarmType = type;
    alarm.enableTitle = type == kNormal && (typeByte & kEnabledBit) != 0;
    alarm.enableAction = type == kCustom && (typeByte & kEnabledBit) != 0;
    // A camera-only alarm carries the first camera, as it was sent.
    DecodeCameras(alarm, type == kNormal ? m_table.GetAlarmCameraLimit() : type == kCustom ? 0 : 1, in);
    if (type != kNormal)
        alarm.name.title.assign(m_table.GetTitleLength(), kBlank);
    if (type == kCustom) {
        DecodeActions(alarm, in);
        Clear(alarm.armAlarm);
        Clear(alarm.armSwitch);
        return;
    }
    alarm.activationAction.Empty();
    alarm.deactivationAction.Empty();
    if (type == kNormal) {
        DecodeTitle(alarm, in);
        in.GetBitSet(alarm.armAlarm, SetLength(alarm.armAlarm, m_table.GetArmSetSize()));
    } else {
        Clear(alarm.armAlarm);
    }
    if (type == kSwitch)
        in.GetBitSet(alarm.armSwitch, SetLength(alarm.armSwitch, m_table.GetArmSetSize()));
    else
        Clear(alarm.armSwitch);
}

void CAlarmTransferLayout::DecodeCameras(CAlarmRecord& record, std::size_t count, CRecordReader& in)
{
    const std::size_t width = m_table.GetCameraNumberFormat().GetWidth();
    const std::uint32_t mask = width >= sizeof(std::uint32_t) ? ~0u : (1u << (8 * width)) - 1;
    record.alarmCameras.assign(m_table.GetAlarmCameraLimit(), SLongPair{});
    for (std::size_t i = 0; i < count; ++i) {
        SLongPair& camera = record.alarmCameras[i];
        // All ones, the form of no camera, reads back as 0.
        camera.first = static_cast<LONG>((in.GetNumber(width) + 1) & mask);
        if (camera.first != 0)
            camera.second = static_cast<LONG>(in.GetNumber(kCommandSize));
    }
}

void CAlarmTransferLayout::DecodeActions(CAlarmRecord& record, CRecordReader& in)
{
    const std::vector<std::uint8_t> field = GetBytes(in, m_table.GetActionLength() + 2);
    const std::string_view all(reinterpret_cast<const char*>(field.data()), field.size());
    const std::string_view text = all.substr(0, all.find(static_cast<char>(kActionEnd)));
    const std::size_t separator = text.find(static_cast<char>(kActionSeparator));
    const std::string_view activation = text.substr(0, separator);
    const std::string_view deactivation = separator == std::string_view::npos ? std::string_view()
                                                                              : text.substr(separator + 1);
    record.activationAction = CString(activation.data(), static_cast<int>(activation.size()));
    record.deactivationAction = CString(deactivation.data(), static_cast<int>(deactivation.size()));
}

void CAlarmTransferLayout::DecodeTitle(CAlarmRecord& record, CRecordReader& in)
{
    const std::vector<std::uint8_t> title = GetBytes(in, GetTitleWireLength());
    // A title cut short is left as it was.
    std::vector<std::uint16_t> characters(m_table.GetTitleLength());
    std::copy_n(record.name.title.begin(), std::min(record.name.title.size(), characters.size()), characters.begin());
    (void)GetTitleCodes(title, characters, static_cast<std::size_t>(m_table.GetCharacterSetSize()));
    record.name.title.assign(characters.begin(), characters.end());
}

}  // namespace corvane::corvhw
