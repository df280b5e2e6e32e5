/*
 * Turns a capacity object reached through automation into the byte block a switcher would send,
 * and compares two such blocks. FromDispatch guards the whole copy: it hands the object to CopyOf,
 * which reads the version and the object type first, then walks kCapacityValues and lets ReadValue
 * append each value that version carries. The table's order, widths and first versions thus fix
 * the layout of the bytes, and GetDataLength holds the resulting length for each range of
 * versions. The two tables must change together, because IsEqual compares exactly that length.
 */
#include "corvhw/link/console/SystemCapacity.h"

#include "shared/SwallowedException.h"
#include "shared/SystemCapacityDispids.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace {

// The object types of the configuration server's capacity and of ours.
constexpr LONG kCapacityObjectTypes[] = {0x1A00000, 0x1A01000};

// The capacity values in block order: the property, its automation type (which fixes its
// width in the block: I4 4 bytes, I2 2, BOOL 1) and the first specification version whose
// block carries it.
struct SCapacityValue {
    DISPID dispid;
    VARTYPE type;
    std::int16_t fromVersion;
};

// The order of the rows is the order of the bytes, so moving a row shifts the values behind it,
// and a row added for a new version needs a matching entry in GetDataLength. For example, the
// three rows with 404 are two BOOL values and one I2, 1 + 1 + 2 = 4 bytes, the step from 160 to
// 164 there.
constexpr SCapacityValue kCapacityValues[] = {
    {SystemCapacityDispid::CharacterSetSize, VT_I4, 0},
    {SystemCapacityDispid::PrinterPortAvailable, VT_BOOL, 563},
    {SystemCapacityDispid::AlarmPortAvailable, VT_BOOL, 407},
    {SystemCapacityDispid::Comm1PortAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::Comm2PortAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::ConsolePortSupportsFastBaud, VT_BOOL, 577},
    {SystemCapacityDispid::PrinterPortSupportsFastBaud, VT_BOOL, 577},
    {SystemCapacityDispid::AlarmPortSupportsFastBaud, VT_BOOL, 577},
    {SystemCapacityDispid::BroadcastMessageLength, VT_I2, 120},
    {SystemCapacityDispid::BroadcastDurationLimit, VT_I2, 0},
    {SystemCapacityDispid::EnableKeyboardPasswordLoginAvailable, VT_BOOL, 408},
    {SystemCapacityDispid::EnableConsolePasswordLoginAvailable, VT_BOOL, 408},
    {SystemCapacityDispid::AdministratorLoginMultipleKeyboardsAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::UserLoginDefaultCameraAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::PrimaryKeyboardsOnPortExpanderAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::CameraDisplayLeadingZeroAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::CameraDisplayFourDigitsAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::CameraDisplayControlStatusAvailable, VT_BOOL, 404},
    {SystemCapacityDispid::PrintLogLimitedFormatAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::UsePhysicalCameraNumberForOSRDAvailable, VT_BOOL, 561},
    {SystemCapacityDispid::EnableVariableSpeedOSRDAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::EnableVideoLossSyncOverrideAvailable, VT_BOOL, 404},
    {SystemCapacityDispid::BiphaseCrosspointSet1Available, VT_BOOL, 0},
    {SystemCapacityDispid::BiphaseCrosspointSet2Available, VT_BOOL, 0},
    {SystemCapacityDispid::BiphaseCrosspointsLogicalAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::BiphaseAlarmSet1Available, VT_BOOL, 0},
    {SystemCapacityDispid::BiphaseAlarmSet2Available, VT_BOOL, 0},
    {SystemCapacityDispid::BiphaseAlarmSet3Available, VT_BOOL, 0},
    {SystemCapacityDispid::BiphaseAlarmSet4Available, VT_BOOL, 0},
    {SystemCapacityDispid::BiphaseAlarmCrosspointsAvailable, VT_BOOL, 0},
    {SystemCapacityDispid::ExpandConsolePortAvailable, VT_BOOL, 121},
    {SystemCapacityDispid::ExpandPrinterPortAvailable, VT_BOOL, 121},
    {SystemCapacityDispid::QSLScriptDataLengthLimit, VT_I4, 0},
    {SystemCapacityDispid::CameraLimit, VT_I4, 0},
    {SystemCapacityDispid::LocalCameraLimit, VT_I4, 0},
    {SystemCapacityDispid::TitledCameraLimit, VT_I4, 0},
    {SystemCapacityDispid::LogicalCameraNumberLimit, VT_I4, 0},
    {SystemCapacityDispid::CameraTitleLength, VT_I2, 0},
    {SystemCapacityDispid::VideoLossDetection, VT_BOOL, 0},
    {SystemCapacityDispid::SatelliteMaster, VT_BOOL, 0},
    {SystemCapacityDispid::TotalTrunkLimit, VT_I4, 0},
    {SystemCapacityDispid::RemoteBayLimit, VT_I4, 0},
    {SystemCapacityDispid::TrunkMonitorLimit, VT_I4, 0},
    {SystemCapacityDispid::CameraGroupLimit, VT_I4, 0},
    {SystemCapacityDispid::MonitorLimit, VT_I4, 0},
    {SystemCapacityDispid::LogicalMonitorNumberLimit, VT_I4, 0},
    {SystemCapacityDispid::MonitorTitleLength, VT_I2, 0},
    {SystemCapacityDispid::ControlVCR, VT_BOOL, 0},
    {SystemCapacityDispid::MonitorOverlayBrightnessLimit, VT_I2, 0},
    {SystemCapacityDispid::MonitorOverlayXPositionLimit, VT_I2, 0},
    {SystemCapacityDispid::MonitorOverlayYPositionLimit, VT_I2, 0},
    {SystemCapacityDispid::SequenceLimit, VT_I4, 0},
    {SystemCapacityDispid::LogicalSequenceNumberLimit, VT_I4, 0},
    {SystemCapacityDispid::SequenceTitleLength, VT_I2, 0},
    {SystemCapacityDispid::SequenceStepTotalLimit, VT_I4, 0},
    {SystemCapacityDispid::SequenceStepDwellTimeLimit, VT_I2, 0},
    {SystemCapacityDispid::KeyboardLimit, VT_I4, 0},
    {SystemCapacityDispid::LogicalKeyboardNumberLimit, VT_I4, 0},
    {SystemCapacityDispid::KeyboardTitleLength, VT_I2, 404},
    {SystemCapacityDispid::UserLimit, VT_I4, 0},
    {SystemCapacityDispid::LogicalUserNumberLimit, VT_I4, 0},
    {SystemCapacityDispid::UserNameLength, VT_I2, 0},
    {SystemCapacityDispid::UserPasswordLength, VT_I2, 0},
    {SystemCapacityDispid::UserPriorityLimit, VT_I2, 0},
    {SystemCapacityDispid::MonitorGroupLimit, VT_I4, 0},
    {SystemCapacityDispid::LogicalMonitorGroupNumberLimit, VT_I4, 0},
    {SystemCapacityDispid::AlarmCaptureTimeLimit, VT_I2, 0},
    {SystemCapacityDispid::AlarmStepDwellTimeLimit, VT_I2, 0},
    {SystemCapacityDispid::AlarmLimit, VT_I4, 0},
    {SystemCapacityDispid::LogicalAlarmNumberLimit, VT_I4, 0},
    {SystemCapacityDispid::AlarmTitleLength, VT_I2, 0},
    {SystemCapacityDispid::AlarmCameraLimit, VT_I4, 0},
    {SystemCapacityDispid::AlarmCustomCommandCombinedLengthLimit, VT_I2, 0},
    {SystemCapacityDispid::TimeEventLimit, VT_I4, 0},
    {SystemCapacityDispid::LogicalTimeEventNumberLimit, VT_I4, 0},
    {SystemCapacityDispid::TimeEventMessageLength, VT_I2, 0},
    {SystemCapacityDispid::AudioGroupLimit, VT_I4, 564},
    {SystemCapacityDispid::LogicalAudioGroupNumberLimit, VT_I4, 564},
    {SystemCapacityDispid::AudioGroupTitleLength, VT_I2, 564},
    {SystemCapacityDispid::AudioGroupCameraLimit, VT_I4, 564},
    {SystemCapacityDispid::ServiceRequestLimit, VT_I4, 564},
    {SystemCapacityDispid::ServiceRequestActionLimit, VT_I4, 564},
    {SystemCapacityDispid::ServiceRequestActionCombinedLengthLimit, VT_I2, 564},
    {SystemCapacityDispid::Baud115200Supported, VT_BOOL, 640},
    {SystemCapacityDispid::ControllerTemperatureSupported, VT_BOOL, 640},
};

std::size_t Width(VARTYPE type)
{
    return type == VT_I4 ? 4 : type == VT_I2 ? 2 : 1;
}

void PutBigEndian(std::vector<std::uint8_t>& data, LONG value, std::size_t width)
{
    // The index is lowered before the body uses it, so byte runs from width - 1 down to 0. Value
    // 300 (0x012C) with width 2 appends 0x01, then 0x2C.
    for (std::size_t byte = width; byte-- > 0;)
        data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * byte)));
}

LONG GetValue(const COleDispatchDriver& driver, DISPID dispid, VARTYPE type)
{
    // GetProperty writes through an untyped pointer and stores only 16 bits for VT_I2, so the
    // target has to be a SHORT, whose sign the return then extends. VT_I4 and VT_BOOL both fill a
    // 32-bit LONG.
    if (type == VT_I2) {
        SHORT value = 0;
        driver.GetProperty(dispid, VT_I2, &value);
        return value;
    }
    LONG value = 0;
    driver.GetProperty(dispid, type, &value);
    return value;
}

// FALSE when the copy must be abandoned. A value the version does not carry may be missing.
BOOL ReadValue(const COleDispatchDriver& driver, const SCapacityValue& value, std::int16_t version,
               std::vector<std::uint8_t>& data)
{
    const BOOL carried = version >= value.fromVersion;
    try {
        // The read is tried even for a value the version does not carry, so that the copy is still
        // abandoned when it fails for another reason than a missing member. If it succeeds, the
        // value adds no bytes, since that version's block has no place for it.
        const LONG read = GetValue(driver, value.dispid, value.type);
        if (carried)
            PutBigEndian(data, read, Width(value.type));
        return TRUE;
    } catch (COleException* e) {
        // The exception arrives as a pointer the handler has to dispose of, hence the Delete
        // before the copy goes on. Exceptions of other types pass through to FromDispatch.
        if (!carried && e->m_sc == DISP_E_MEMBERNOTFOUND) {
            e->Delete();
            return TRUE;
        }
        SwallowCurrentException(LogCategory::Link, "capacity copy: reading a value");
        return FALSE;
    }
}

std::unique_ptr<CSystemCapacity> CopyOf(IDispatch* capacity, long model)
{
    // FALSE turns off the driver's automatic release, so the caller keeps its reference on the
    // object.
    COleDispatchDriver driver(capacity, FALSE);
    const auto version = static_cast<std::int16_t>(GetValue(driver, SystemCapacityDispid::Version, VT_I2));
    const LONG objectType = GetValue(driver, SystemCapacityDispid::ObjectType, VT_I4);
    if (std::find(std::begin(kCapacityObjectTypes), std::end(kCapacityObjectTypes), objectType) ==
        std::end(kCapacityObjectTypes))
        return nullptr;
    std::vector<std::uint8_t> data;
    for (const SCapacityValue& value : kCapacityValues) {
        if (!ReadValue(driver, value, version, data))
            return nullptr;
    }
    // Reached only when each row was read or excused, so a partly filled block never leaves this
    // function. The copy belongs to no document, hence the null pointer.
    return std::make_unique<CSystemCapacity>(nullptr, data, model, version);
}

}  // namespace

// The bytes are copied, so the caller's buffer may go away afterwards. Their number is not checked
// against the version here; IsEqual answers FALSE for data that is too short.
CSystemCapacity::CSystemCapacity(ILinkDocument* document, std::span<const std::uint8_t> data, long model,
                                 std::int16_t specificationVersion)
    : m_pDocument(document), m_data(data.begin(), data.end()), m_nModel(model),
      m_nSpecificationVersion(specificationVersion)
{
}

std::unique_ptr<CSystemCapacity> CSystemCapacity::FromDispatch(IDispatch* capacity, long model)
{
    if (!capacity)
        return nullptr;
    try {
        return CopyOf(capacity, model);
    } catch (...) {
        // Takes what ReadValue did not handle, such as a failed read of Version or ObjectType, and
        // lets it end in the null result below.
        SwallowCurrentException(LogCategory::Link, "capacity copy");
    }
    return nullptr;
}

std::size_t CSystemCapacity::GetDataLength(std::int16_t specificationVersion)
{
    // Each version that added capacity values lengthened the block.
    static constexpr struct {
        std::int16_t below;
        std::size_t length;
    } kLengths[] = {{120, 156}, {121, 158}, {404, 160}, {407, 164}, {408, 165},
                    {561, 167}, {563, 168}, {564, 169}, {577, 193}, {640, 196}};
    // The entries must stay in ascending order, because the first bound above the version wins.
    // Version 407 is not below 407 but is below 408, which gives 165; 640 and later pass all the
    // entries and get 198.
    for (const auto& entry : kLengths) {
        if (specificationVersion < entry.below)
            return entry.length;
    }
    return 198;
}

BOOL CSystemCapacity::IsEqual(const CSystemCapacity& other) const
{
    const std::size_t length = GetDataLength(m_nSpecificationVersion);
    // std::equal is given no end for the other block, so both sizes must be checked first or it
    // could read past the shorter one. The length comes from this object's version alone: 119 asks
    // for 156 bytes on both sides, 640 for 198. Model and document take no part.
    if (m_data.size() < length || other.m_data.size() < length)
        return FALSE;
    return std::equal(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(length), other.m_data.begin());
}
