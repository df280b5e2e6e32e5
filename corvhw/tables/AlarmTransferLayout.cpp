/*
 * Translates alarm records to and from their wire form. Describe names the fields once, in wire
 * order, and is instantiated with a field writer for EncodeRecord and a field reader for
 * DecodeRecord, so the two directions cannot drift apart. The type byte comes first because it
 * decides which fields follow. CheckRecords runs the same description into a scratch buffer to
 * find texts that cannot be sent, and the sizes come from the alarm table.
 */
#include "corvhw/tables/AlarmTransferLayout.h"

#include "corvhw/core/records/TableRecords.h"
#include "corvhw/core/records/TransferRecordFields.h"
#include "corvhw/tables/Alarms.h"

#include "shared/ObjectTypes.h"
#include "shared/StatusCodes.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace corvane::corvhw {

namespace {

constexpr LONG kLargestByteCharacterSet = 256;
constexpr std::size_t kCommandSize = 4;
constexpr char16_t kBlank = u' ';

std::unique_ptr<CArchiveRecord> CreateAlarmRecord()
{
    return std::make_unique<CAlarmRecord>();
}

// The view points into text and holds only while that string lives unchanged.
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
    // A set of 4 bytes with room for 2 travels as 2; a set of 1 byte with the same room travels as
    // 1.
    return std::min(set.size(), room);
}

// The type byte: the alarm type, and the enabled bit for an enabled title of a normal
// alarm or an enabled action of a custom one.
struct STypeByte {
    using Layout = CAlarmTransferLayout;

    // An enabled normal alarm gives 0x80 and an enabled custom one 0x82. A switch alarm gives 0x01
    // whatever its two flags hold.
    static LONG ToWire(const CAlarmRecord& alarm)
    {
        const LONG type = alarm.alarmType & Layout::kTypeMask;
        const bool enabled = (type == Layout::kNormal && alarm.enableTitle != 0) ||
                             (type == Layout::kCustom && alarm.enableAction != 0);
        return type | (enabled ? Layout::kEnabledBit : 0);
    }
    // Both flags are assigned for every type, so none keeps an earlier value: 0x82 sets
    // enableAction and clears enableTitle, 0x81 clears both.
    static void FromWire(LONG byte, CAlarmRecord& alarm)
    {
        const LONG type = byte & Layout::kTypeMask;
        const bool enabled = (byte & Layout::kEnabledBit) != 0;
        alarm.alarmType = type;
        alarm.enableTitle = type == Layout::kNormal && enabled;
        alarm.enableAction = type == Layout::kCustom && enabled;
    }
};

// A custom alarm's two action texts in their field of limit + 2 bytes.
struct SActionTexts {
    using Layout = CAlarmTransferLayout;

    std::size_t limit;

    void Write(const CAlarmRecord& alarm, CRecordWriter& out) const
    {
        const std::string_view activation = Bytes(alarm.activationAction);
        const std::string_view deactivation = Bytes(alarm.deactivationAction);
        // This test must come before the copying, which has no bounds check. Texts of at most
        // limit bytes plus one separator leave at least one zero at the end of the field.
        if (activation.size() + deactivation.size() > limit || HoldsEnds(activation) || HoldsEnds(deactivation))
            throw std::invalid_argument("alarm action texts the switcher cannot take");
        // With limit 10, "ABC" and "DE" become 41 42 43 1E 44 45 in hex, followed by six zeros, 12
        // bytes in all.
        std::vector<std::uint8_t> field(limit + 2, 0);
        auto next = std::copy(activation.begin(), activation.end(), field.begin());
        *next++ = deactivation.empty() ? Layout::kActionEnd : Layout::kActionSeparator;
        std::copy(deactivation.begin(), deactivation.end(), next);
        out.PutBytes(field);
    }
    void Read(CRecordReader& in, CAlarmRecord& alarm) const
    {
        const std::vector<std::uint8_t> field = GetBytes(in, limit + 2);
        const std::string_view all(reinterpret_cast<const char*>(field.data()), field.size());
        // The text is cut at the first 0x00 before the separator is looked for, so a 0x1E among
        // the bytes after the end is not taken for one. Without a 0x00 the whole field is text.
        const std::string_view text = all.substr(0, all.find(static_cast<char>(Layout::kActionEnd)));
        const std::size_t separator = text.find(static_cast<char>(Layout::kActionSeparator));
        // Without a separator the position is npos, so the whole text is the activation action and
        // the deactivation action becomes empty.
        const std::string_view activation = text.substr(0, separator);
        const std::string_view deactivation = separator == std::string_view::npos ? std::string_view()
                                                                                  : text.substr(separator + 1);
        alarm.activationAction = CString(activation.data(), static_cast<int>(activation.size()));
        alarm.deactivationAction = CString(deactivation.data(), static_cast<int>(deactivation.size()));
    }
};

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

// Character sets of up to 256 take one byte per character, larger ones twelve bits, rounded up to
// whole bytes: 20 characters need 20 or 30 bytes, 5 need 5 or 8.
std::size_t CAlarmTransferLayout::GetTitleWireLength() const
{
    const std::size_t slots = m_table.GetTitleLength();
    return m_table.GetCharacterSetSize() <= kLargestByteCharacterSet ? slots : (3 * slots + 1) / 2;
}

std::size_t CAlarmTransferLayout::GetLargestRecordSize()
{
    return GetRecordSize();
}

// The type byte plus the larger of a full normal alarm and the action field. With 2-byte camera
// numbers, 16 cameras, a 20-byte title, a 2-byte arm set and action length 50 that is 1 + max(96 +
// 20 + 2, 52) = 119.
std::size_t CAlarmTransferLayout::GetRecordSize() const
{
    const std::size_t cameras = (m_table.GetCameraNumberFormat().GetWidth() + kCommandSize) *
                                m_table.GetAlarmCameraLimit();
    const std::size_t normal = cameras + GetTitleWireLength() + m_table.GetArmSetSize();
    return 1 + std::max(normal, m_table.GetActionLength() + 2);
}

template <class Fields, class Record>
void CAlarmTransferLayout::Describe(Fields& wire, Record& record) const
{
    // When decoding, this step fills in alarmType, which the next line reads; any other field
    // placed before it would be chosen by a stale type.
    wire.Byte(record, STypeByte{});
    const LONG type = record.alarmType & kTypeMask;
    const std::size_t limit = m_table.GetAlarmCameraLimit();
    // A camera-only alarm carries the first camera, as it was sent.
    DescribeCameras(wire, record, type == kNormal ? limit : type == kCustom ? 0 : 1);
    if (type == kCustom) {
        wire.Field(record, SActionTexts{m_table.GetActionLength()});
    } else {
        // A field the type does not carry is named with its fixed value instead, here an empty
        // text.
        wire.Fixed(record.activationAction, CString());
        wire.Fixed(record.deactivationAction, CString());
    }
    const std::size_t titleLength = m_table.GetTitleLength();
    if (type == kNormal)
        wire.Title(record.name.title, titleLength, static_cast<std::size_t>(m_table.GetCharacterSetSize()));
    else
        wire.Fixed(record.name.title, std::u16string(titleLength, kBlank));
    // The type matches at most one of these two conditions, so a record carries one arm set or
    // none.
    DescribeArmSet(wire, record.armAlarm, type == kNormal);
    DescribeArmSet(wire, record.armSwitch, type == kSwitch);
}

template <class Fields, class Record>
void CAlarmTransferLayout::DescribeCameras(Fields& wire, Record& record, std::size_t count) const
{
    // count is the table's limit for a normal alarm, 1 for a switch or camera-only alarm and 0 for
    // a custom one. Cameras beyond it do not travel.
    const std::size_t width = m_table.GetCameraNumberFormat().GetWidth();
    wire.Fixed(record.alarmCameras, std::vector<SLongPair>(m_table.GetAlarmCameraLimit()));
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= record.alarmCameras.size()) {
            // A camera the record lacks travels as none.
            LONG none = 0;
            wire.Number(width, none);
            continue;
        }
        auto& camera = record.alarmCameras[i];
        wire.Number(width, camera.first);
        // When decoding, the number has just been read, so the same test tells whether a command
        // follows. With 2-byte numbers, camera 7 takes 6 bytes and an empty position 2.
        if (camera.first != 0)
            wire.Long(camera.second);
    }
}

template <class Fields, class Set>
void CAlarmTransferLayout::DescribeArmSet(Fields& wire, Set& set, bool carried) const
{
    if (carried)
        wire.Set(set, SetLength(set, m_table.GetArmSetSize()));
    else
        wire.Fixed(set, CByteSpan(set.size(), 0));
}

void CAlarmTransferLayout::EncodeRecord(CArchiveRecord& record, LONG, CRecordWriter& out)
{
    CTransferFieldWriter fields(out);
    // The cast relies on the archive's records being made by CreateAlarmRecord. The const record
    // selects a Describe that cannot change it.
    Describe(fields, static_cast<const CAlarmRecord&>(record));
}

void CAlarmTransferLayout::DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in)
{
    CTransferFieldReader fields(in);
    Describe(fields, static_cast<CAlarmRecord&>(record));
}

HRESULT CAlarmTransferLayout::CheckRecords(CRecordArchive& records) const
{
    // One buffer serves every record, since each gets a new writer at its start and the bytes are
    // thrown away.
    std::vector<std::uint8_t> scratch(GetRecordSize());
    for (LONG index = 0; index < records.GetRecordCount(); ++index) {
        CRecordWriter out(scratch);
        CTransferFieldWriter fields(out);
        try {
            // Only the exception is of interest. The first refused record ends the check, other
            // exception types pass through, and an empty archive gives S_OK.
            Describe(fields, static_cast<const CAlarmRecord&>(records.GetRecord(static_cast<std::size_t>(index))));
        } catch (const std::invalid_argument&) {
            return kIllegalData;
        }
    }
    return S_OK;
}

}  // namespace corvane::corvhw
