#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/ObjectTypes.h"
#include "shared/SwallowedException.h"

#include "platform/log/Log.h"
#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace corvane::corvhw {

namespace {

namespace D = SystemCapacityDispid;

constexpr LONG kCapacityObjectTypes[] = {ObjectTypeCode::Capacity, ObjectTypeCode::HardwareCapacity};

// Bit m set: system model m lacks the feature, so a block or object that does not carry the
// value gives 0 for it; 1 for every other model.
constexpr unsigned ModelsWithout(std::initializer_list<int> models)
{
    unsigned mask = 0;
    for (const int model : models)
        mask |= 1u << model;
    return mask;
}

constexpr unsigned kAbsentIsZero = 0;
constexpr unsigned kModels78 = ModelsWithout({7, 8});
constexpr unsigned kModels678 = ModelsWithout({6, 7, 8});
constexpr unsigned kModels1678 = ModelsWithout({1, 6, 7, 8});

// One capacity value: its automation type (which fixes its width in the block: I4 4 bytes,
// I2 2, BOOL 1), the first specification version whose block carries it, and, when it is
// absent, whether it is 1 for the models not in `modelsWithout` (0 otherwise).
struct SCapacityRow {
    DISPID dispid;
    VARTYPE type;
    std::int16_t fromVersion;
    bool absentIsOne;
    unsigned modelsWithout;
};

constexpr SCapacityRow Row(DISPID dispid, VARTYPE type, std::int16_t fromVersion)
{
    return {dispid, type, fromVersion, false, kAbsentIsZero};
}

constexpr SCapacityRow FeatureRow(DISPID dispid, std::int16_t fromVersion, unsigned modelsWithout)
{
    return {dispid, VT_BOOL, fromVersion, true, modelsWithout};
}

// In block order.
constexpr SCapacityRow kRows[] = {
    Row(D::CharacterSetSize, VT_I4, 0),
    FeatureRow(D::PrinterPortAvailable, 563, kModels78),
    FeatureRow(D::AlarmPortAvailable, 407, kModels678),
    Row(D::Comm1PortAvailable, VT_BOOL, 0),
    Row(D::Comm2PortAvailable, VT_BOOL, 0),
    FeatureRow(D::ConsolePortSupportsFastBaud, 577, kModels78),
    FeatureRow(D::PrinterPortSupportsFastBaud, 577, kModels1678),
    FeatureRow(D::AlarmPortSupportsFastBaud, 577, kModels1678),
    Row(D::BroadcastMessageLength, VT_I2, 120),
    Row(D::BroadcastDurationLimit, VT_I2, 0),
    Row(D::EnableKeyboardPasswordLoginAvailable, VT_BOOL, 408),
    Row(D::EnableConsolePasswordLoginAvailable, VT_BOOL, 408),
    Row(D::AdministratorLoginMultipleKeyboardsAvailable, VT_BOOL, 0),
    Row(D::UserLoginDefaultCameraAvailable, VT_BOOL, 0),
    Row(D::PrimaryKeyboardsOnPortExpanderAvailable, VT_BOOL, 0),
    Row(D::CameraDisplayLeadingZeroAvailable, VT_BOOL, 0),
    Row(D::CameraDisplayFourDigitsAvailable, VT_BOOL, 0),
    Row(D::CameraDisplayControlStatusAvailable, VT_BOOL, 404),
    Row(D::PrintLogLimitedFormatAvailable, VT_BOOL, 0),
    Row(D::UsePhysicalCameraNumberForOSRDAvailable, VT_BOOL, 561),
    Row(D::EnableVariableSpeedOSRDAvailable, VT_BOOL, 0),
    Row(D::EnableVideoLossSyncOverrideAvailable, VT_BOOL, 404),
    Row(D::BiphaseCrosspointSet1Available, VT_BOOL, 0),
    Row(D::BiphaseCrosspointSet2Available, VT_BOOL, 0),
    Row(D::BiphaseCrosspointsLogicalAvailable, VT_BOOL, 0),
    Row(D::BiphaseAlarmSet1Available, VT_BOOL, 0),
    Row(D::BiphaseAlarmSet2Available, VT_BOOL, 0),
    Row(D::BiphaseAlarmSet3Available, VT_BOOL, 0),
    Row(D::BiphaseAlarmSet4Available, VT_BOOL, 0),
    Row(D::BiphaseAlarmCrosspointsAvailable, VT_BOOL, 0),
    Row(D::ExpandConsolePortAvailable, VT_BOOL, 121),
    Row(D::ExpandPrinterPortAvailable, VT_BOOL, 121),
    Row(D::QSLScriptDataLengthLimit, VT_I4, 0),
    Row(D::CameraLimit, VT_I4, 0),
    Row(D::LocalCameraLimit, VT_I4, 0),
    Row(D::TitledCameraLimit, VT_I4, 0),
    Row(D::LogicalCameraNumberLimit, VT_I4, 0),
    Row(D::CameraTitleLength, VT_I2, 0),
    Row(D::VideoLossDetection, VT_BOOL, 0),
    Row(D::SatelliteMaster, VT_BOOL, 0),
    Row(D::TotalTrunkLimit, VT_I4, 0),
    Row(D::RemoteBayLimit, VT_I4, 0),
    Row(D::TrunkMonitorLimit, VT_I4, 0),
    Row(D::CameraGroupLimit, VT_I4, 0),
    Row(D::MonitorLimit, VT_I4, 0),
    Row(D::LogicalMonitorNumberLimit, VT_I4, 0),
    Row(D::MonitorTitleLength, VT_I2, 0),
    Row(D::ControlVCR, VT_BOOL, 0),
    Row(D::MonitorOverlayBrightnessLimit, VT_I2, 0),
    Row(D::MonitorOverlayXPositionLimit, VT_I2, 0),
    Row(D::MonitorOverlayYPositionLimit, VT_I2, 0),
    Row(D::SequenceLimit, VT_I4, 0),
    Row(D::LogicalSequenceNumberLimit, VT_I4, 0),
    Row(D::SequenceTitleLength, VT_I2, 0),
    Row(D::SequenceStepTotalLimit, VT_I4, 0),
    Row(D::SequenceStepDwellTimeLimit, VT_I2, 0),
    Row(D::KeyboardLimit, VT_I4, 0),
    Row(D::LogicalKeyboardNumberLimit, VT_I4, 0),
    Row(D::KeyboardTitleLength, VT_I2, 404),
    Row(D::UserLimit, VT_I4, 0),
    Row(D::LogicalUserNumberLimit, VT_I4, 0),
    Row(D::UserNameLength, VT_I2, 0),
    Row(D::UserPasswordLength, VT_I2, 0),
    Row(D::UserPriorityLimit, VT_I2, 0),
    Row(D::MonitorGroupLimit, VT_I4, 0),
    Row(D::LogicalMonitorGroupNumberLimit, VT_I4, 0),
    Row(D::AlarmCaptureTimeLimit, VT_I2, 0),
    Row(D::AlarmStepDwellTimeLimit, VT_I2, 0),
    Row(D::AlarmLimit, VT_I4, 0),
    Row(D::LogicalAlarmNumberLimit, VT_I4, 0),
    Row(D::AlarmTitleLength, VT_I2, 0),
    Row(D::AlarmCameraLimit, VT_I4, 0),
    Row(D::AlarmCustomCommandCombinedLengthLimit, VT_I2, 0),
    Row(D::TimeEventLimit, VT_I4, 0),
    Row(D::LogicalTimeEventNumberLimit, VT_I4, 0),
    Row(D::TimeEventMessageLength, VT_I2, 0),
    Row(D::AudioGroupLimit, VT_I4, 564),
    Row(D::LogicalAudioGroupNumberLimit, VT_I4, 564),
    Row(D::AudioGroupTitleLength, VT_I2, 564),
    Row(D::AudioGroupCameraLimit, VT_I4, 564),
    Row(D::ServiceRequestLimit, VT_I4, 564),
    Row(D::ServiceRequestActionLimit, VT_I4, 564),
    Row(D::ServiceRequestActionCombinedLengthLimit, VT_I2, 564),
    Row(D::Baud115200Supported, VT_BOOL, 640),
    Row(D::ControllerTemperatureSupported, VT_BOOL, 640),
};

constexpr bool RowsFollowTheValues()
{
    if (std::size(kRows) != CSystemCapacityRecord::kValueCount)
        return false;
    for (std::size_t index = 0; index < std::size(kRows); ++index) {
        if (kRows[index].dispid != D::Values[index])
            return false;
    }
    return true;
}
static_assert(RowsFollowTheValues());

// The values from which tables, records and buffers are sized, with the largest that any
// switcher model has (its default capacity). A value from the wire above it, or below 0, is
// a faulty block: sized from it, a table would take all memory or a record overrun its
// buffer.
struct SCapacityMaximum {
    DISPID dispid;
    LONG maximum;
};

constexpr SCapacityMaximum kMaxima[] = {
    {D::BroadcastMessageLength, 24},
    {D::QSLScriptDataLengthLimit, 8191},
    {D::CameraLimit, 6144},
    {D::LocalCameraLimit, 4096},
    {D::CameraTitleLength, 16},
    {D::MonitorLimit, 512},
    {D::MonitorTitleLength, 12},
    {D::SequenceLimit, 256},
    {D::SequenceTitleLength, 8},
    {D::SequenceStepTotalLimit, 6144},
    {D::KeyboardLimit, 120},
    {D::KeyboardTitleLength, 12},
    {D::UserLimit, 128},
    {D::UserNameLength, 15},
    {D::UserPasswordLength, 6},
    {D::MonitorGroupLimit, 512},
    {D::AlarmLimit, 2048},
    {D::AlarmTitleLength, 16},
    {D::AlarmCameraLimit, 4},
    {D::AlarmCustomCommandCombinedLengthLimit, 22},
    {D::TimeEventLimit, 128},
    {D::TimeEventMessageLength, 24},
    {D::AudioGroupLimit, 256},
    {D::AudioGroupTitleLength, 24},
    {D::AudioGroupCameraLimit, 256},
    {D::ServiceRequestLimit, 496},
    {D::ServiceRequestActionLimit, 5},
    {D::ServiceRequestActionCombinedLengthLimit, 110},
};

std::size_t Width(VARTYPE type)
{
    return type == VT_I4 ? 4 : type == VT_I2 ? 2 : 1;
}

bool IsCarried(const SCapacityRow& row, std::int16_t version)
{
    return row.fromVersion <= version;
}

LONG AbsentValue(const SCapacityRow& row, long model)
{
    if (!row.absentIsOne)
        return 0;
    const bool lacking = model >= 0 && model < 32 && (row.modelsWithout >> model & 1u) != 0;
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

bool IsWithinMaximum(DISPID dispid, LONG value)
{
    const auto* limit = std::find_if(std::begin(kMaxima), std::end(kMaxima),
                                     [dispid](const SCapacityMaximum& entry) { return entry.dispid == dispid; });
    return limit == std::end(kMaxima) || (value >= 0 && value <= limit->maximum);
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
BOOL CopyValue(const COleDispatchDriver& driver, const SCapacityRow& row, std::int16_t version, LONG& value)
{
    try {
        value = GetValueOf(driver, row.dispid, row.type);
        return TRUE;
    } catch (COleException* e) {
        if (!IsCarried(row, version) && e->m_sc == DISP_E_MEMBERNOTFOUND) {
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
        const SCapacityRow& row = kRows[index];
        if (!IsCarried(row, specificationVersion)) {
            record.m_values[index] = AbsentValue(row, model);
            continue;
        }
        const LONG value = ReadValue(field, row.type);
        if (!IsWithinMaximum(row.dispid, value)) {
            Log(LogCategory::Link, LogLevel::Error, "capacity value {:#x} out of range: {}", row.dispid, value);
            return std::nullopt;
        }
        record.m_values[index] = value;
        field += Width(row.type);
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
            record->m_values[index] = AbsentValue(kRows[index], model);
            if (!CopyValue(driver, kRows[index], version, record->m_values[index]))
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
    for (const SCapacityRow& row : kRows) {
        if (IsCarried(row, specificationVersion))
            length += Width(row.type);
    }
    return length;
}

std::string CSystemCapacityRecord::Format(std::int16_t specificationVersion) const
{
    std::string data;
    data.reserve(GetDataLength(specificationVersion));
    for (std::size_t index = 0; index < kValueCount; ++index) {
        if (IsCarried(kRows[index], specificationVersion))
            WriteValue(data, m_values[index], kRows[index].type);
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
    const std::size_t index = IndexOf(dispid);
    return index < kValueCount ? m_values[index] : 0;
}

}  // namespace corvane::corvhw
