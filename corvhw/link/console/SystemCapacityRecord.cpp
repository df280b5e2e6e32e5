#include "corvhw/link/console/SystemCapacityRecord.h"

#include "corvhw/link/wire/WireConstants.h"

#include "shared/ObjectTypes.h"
#include "shared/SwallowedException.h"

#include "platform/log/Log.h"
#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <functional>

namespace corvane::corvhw {

namespace {

namespace D = SystemCapacityDispid;

constexpr LONG kCapacityObjectTypes[] = {ObjectTypeCode::Capacity, ObjectTypeCode::HardwareCapacity};

namespace M = SystemCapacityMembers;

std::size_t Width(VARTYPE type)
{
    return type == VT_I4 ? 4 : type == VT_I2 ? 2 : 1;
}

bool IsCarried(const M::Member& member, std::int16_t version)
{
    return member.fromVersion <= version;
}

// A feature is offered unless the model's default lacks it; any other value is 0.
LONG AbsentValue(const M::Member& member, long model)
{
    if (member.kind != M::Kind::Feature)
        return 0;
    const bool lacking = model >= 1 && model < M::kModelCount && member.defaults[model] == 0;
    return lacking ? 0 : 1;
}

// Big-endian, unsigned on the wire; an I2 value is kept as the signed 16-bit number.
LONG ReadValue(const std::uint8_t* field, VARTYPE type)
{
    std::uint32_t value = 0;
    for (std::size_t byte = 0; byte < Width(type); ++byte)
        value = value << 8 | field[byte];
    if (type == VT_I2)
        return static_cast<std::int16_t>(value);
    return static_cast<LONG>(value);
}

void WriteValue(std::string& data, LONG value, VARTYPE type)
{
    for (std::size_t byte = Width(type); byte-- > 0;)
        data.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * byte)));
}

// The largest of each value that sizes tables, records or buffers which the switcher's
// formats can carry; a switcher may have more than any model known today, up to these.
// The entries of a table: a set of them, one bit each, travels in one message (a bit range of
// cameras, the sequences of an object message), behind at most the status route code, the
// range code, the record type and the range's first and last entry numbers.
constexpr std::size_t kLongestSetLead = 3 + 2 * kMaxEntryWidth;
constexpr LONG kLargestEntryCount = 8 * static_cast<LONG>(kMaxPayload - kLongestSetLead);
// Texts of a record or command travel in one message, a character in at most two bytes.
constexpr LONG kLargestTextLength = static_cast<LONG>(kMaxPayload / 2);
// The numbers listed in one record (an alarm's cameras, a service request's actions), each in
// at most four bytes.
constexpr LONG kLargestListLength = static_cast<LONG>(kMaxPayload / kMaxEntryWidth);
// The script's offsets travel in two bytes.
constexpr LONG kLargestScriptLength = 0x10000;

struct SCarried {
    DISPID dispid;
    LONG largest;
};

constexpr SCarried kCarried[] = {
    {D::BroadcastMessageLength, kLargestTextLength},
    {D::QSLScriptDataLengthLimit, kLargestScriptLength},
    {D::CameraLimit, kLargestEntryCount},
    {D::LocalCameraLimit, kLargestEntryCount},
    {D::CameraTitleLength, kLargestTextLength},
    {D::MonitorLimit, kLargestEntryCount},
    {D::MonitorTitleLength, kLargestTextLength},
    {D::SequenceLimit, kLargestEntryCount},
    {D::SequenceTitleLength, kLargestTextLength},
    {D::SequenceStepTotalLimit, kLargestEntryCount},
    {D::KeyboardLimit, kLargestEntryCount},
    {D::KeyboardTitleLength, kLargestTextLength},
    {D::UserLimit, kLargestEntryCount},
    {D::UserNameLength, kLargestTextLength},
    {D::UserPasswordLength, kLargestTextLength},
    {D::MonitorGroupLimit, kLargestEntryCount},
    {D::AlarmLimit, kLargestEntryCount},
    {D::AlarmTitleLength, kLargestTextLength},
    {D::AlarmCameraLimit, kLargestListLength},
    {D::AlarmCustomCommandCombinedLengthLimit, kLargestTextLength},
    {D::TimeEventLimit, kLargestEntryCount},
    {D::TimeEventMessageLength, kLargestTextLength},
    {D::AudioGroupLimit, kLargestEntryCount},
    {D::AudioGroupTitleLength, kLargestTextLength},
    {D::AudioGroupCameraLimit, kLargestEntryCount},
    {D::ServiceRequestLimit, kLargestEntryCount},
    {D::ServiceRequestActionLimit, kLargestListLength},
    {D::ServiceRequestActionCombinedLengthLimit, kLargestTextLength},
};

constexpr const SCarried* CarriedOf(DISPID dispid)
{
    for (const SCarried& carried : kCarried) {
        if (carried.dispid == dispid)
            return &carried;
    }
    return nullptr;
}

constexpr bool EverySizeIsCarried()
{
    for (const M::Member& member : M::kAll) {
        if ((member.kind == M::Kind::Size) != (CarriedOf(member.dispid) != nullptr))
            return false;
    }
    return true;
}
static_assert(EverySizeIsCarried(), "each size value has the largest its formats carry");

// A value from the wire that sizes tables, records or buffers, beyond what its formats carry
// or below 0, is a faulty block: sized from it, a table would take all memory or a record
// overrun its message.
bool IsWithinMaximum(const M::Member& member, LONG value)
{
    return member.kind != M::Kind::Size || (value >= 0 && value <= CarriedOf(member.dispid)->largest);
}

LONG GetValueOf(const COleDispatchDriver& driver, DISPID dispid, VARTYPE type)
{
    if (type == VT_I2) {
        SHORT value = 0;
        driver.GetProperty(dispid, VT_I2, &value);
        return value;
    }
    LONG value = 0;
    driver.GetProperty(dispid, type, &value);
    return value;
}

// FALSE when the copy must be abandoned: a value the object's version carries must be read,
// one it does not carry may only be missing.
BOOL CopyValue(const COleDispatchDriver& driver, const M::Member& member, std::int16_t version, LONG& value)
{
    try {
        value = GetValueOf(driver, member.dispid, member.type);
        return TRUE;
    } catch (COleException* e) {
        if (!IsCarried(member, version) && e->m_sc == DISP_E_MEMBERNOTFOUND) {
            e->Delete();
            return TRUE;
        }
        SwallowCurrentException(LogCategory::Link, "capacity copy: reading a value");
        return FALSE;
    }
}

}  // namespace

std::optional<CSystemCapacityRecord> CSystemCapacityRecord::Parse(std::span<const std::uint8_t> data, long model,
                                                                  std::int16_t specificationVersion)
{
    if (data.size() < GetDataLength(specificationVersion))
        return std::nullopt;
    CSystemCapacityRecord record;
    const std::uint8_t* field = data.data();
    for (std::size_t index = 0; index < kValueCount; ++index) {
        const M::Member& member = M::kAll[index];
        if (!IsCarried(member, specificationVersion)) {
            record.m_values[index] = AbsentValue(member, model);
            continue;
        }
        const LONG value = ReadValue(field, member.type);
        if (!IsWithinMaximum(member, value)) {
            Log(LogCategory::Link, LogLevel::Error, "capacity value {:#x} out of range: {}", member.dispid, value);
            return std::nullopt;
        }
        record.m_values[index] = value;
        field += Width(member.type);
    }
    return record;
}

std::unique_ptr<CSystemCapacityRecord> CSystemCapacityRecord::FromDispatch(IDispatch* capacity, long model)
{
    if (!capacity)
        return nullptr;
    try {
        COleDispatchDriver driver(capacity, FALSE);
        const auto version = static_cast<std::int16_t>(GetValueOf(driver, D::Version, VT_I2));
        const LONG objectType = GetValueOf(driver, D::ObjectType, VT_I4);
        if (std::find(std::begin(kCapacityObjectTypes), std::end(kCapacityObjectTypes), objectType) ==
            std::end(kCapacityObjectTypes))
            return nullptr;
        std::unique_ptr<CSystemCapacityRecord> record(new CSystemCapacityRecord);
        for (std::size_t index = 0; index < kValueCount; ++index) {
            record->m_values[index] = AbsentValue(M::kAll[index], model);
            if (!CopyValue(driver, M::kAll[index], version, record->m_values[index]))
                return nullptr;
        }
        return record;
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "capacity copy");
    }
    return nullptr;
}

std::size_t CSystemCapacityRecord::GetDataLength(std::int16_t specificationVersion)
{
    std::size_t length = 0;
    for (const M::Member& member : M::kAll) {
        if (IsCarried(member, specificationVersion))
            length += Width(member.type);
    }
    return length;
}

std::string CSystemCapacityRecord::Format(std::int16_t specificationVersion) const
{
    std::string data;
    data.reserve(GetDataLength(specificationVersion));
    for (std::size_t index = 0; index < kValueCount; ++index) {
        if (IsCarried(M::kAll[index], specificationVersion))
            WriteValue(data, m_values[index], M::kAll[index].type);
    }
    return data;
}

BOOL CSystemCapacityRecord::IsEqual(const CSystemCapacityRecord& other) const
{
    return m_values == other.m_values;
}

BOOL CSystemCapacityRecord::Covers(const CSystemCapacityRecord& other) const
{
    return std::equal(m_values.begin(), m_values.end(), other.m_values.begin(), std::greater_equal<LONG>());
}

LONG CSystemCapacityRecord::GetValue(DISPID dispid) const
{
    const std::size_t index = M::IndexOf(dispid);
    return index < kValueCount ? m_values[index] : 0;
}

}  // namespace corvane::corvhw
