// The members of the system capacity as constant data: for each of the 85 values, in the order
// of the configuration's capacity record, its DISPID, its type, the oldest file schema that
// carries it, how the switcher's value is merged into it, its default for each system model,
// and the getter of the hardware server's capacity proxy that reads the switcher's value.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane::corv {

class CHardwareCapacityProxy;

// Positions in the capacity record.
namespace CapacityIndex {
enum : int {
    CharacterSetSize,
    PrinterPortAvailable,
    AlarmPortAvailable,
    Comm1PortAvailable,
    Comm2PortAvailable,
    BroadcastMessageLength,
    BroadcastDurationLimit,
    EnableKeyboardPasswordLoginAvailable,
    EnableConsolePasswordLoginAvailable,
    AdministratorLoginMultipleKeyboardsAvailable,
    UserLoginDefaultCameraAvailable,
    PrimaryKeyboardsOnPortExpanderAvailable,
    CameraDisplayLeadingZeroAvailable,
    CameraDisplayFourDigitsAvailable,
    CameraDisplayControlStatusAvailable,
    PrintLogLimitedFormatAvailable,
    UsePhysicalCameraNumberForOSRDAvailable,
    EnableVariableSpeedOSRDAvailable,
    EnableVideoLossSyncOverrideAvailable,
    BiphaseCrosspointSet1Available,
    BiphaseCrosspointSet2Available,
    BiphaseCrosspointsLogicalAvailable,
    BiphaseAlarmSet1Available,
    BiphaseAlarmSet2Available,
    BiphaseAlarmSet3Available,
    BiphaseAlarmSet4Available,
    BiphaseAlarmCrosspointsAvailable,
    ExpandConsolePortAvailable,
    ExpandPrinterPortAvailable,
    CameraLimit,
    LocalCameraLimit,
    TitledCameraLimit,
    LogicalCameraNumberLimit,
    CameraTitleLength,
    VideoLossDetection,
    SatelliteMaster,
    TotalTrunkLimit,
    RemoteBayLimit,
    TrunkMonitorLimit,
    CameraGroupLimit,
    MonitorLimit,
    LogicalMonitorNumberLimit,
    MonitorTitleLength,
    ControlVCR,
    MonitorOverlayBrightnessLimit,
    MonitorOverlayXPositionLimit,
    MonitorOverlayYPositionLimit,
    SequenceLimit,
    LogicalSequenceNumberLimit,
    SequenceTitleLength,
    SequenceStepTotalLimit,
    SequenceStepDwellTimeLimit,
    KeyboardLimit,
    LogicalKeyboardNumberLimit,
    KeyboardTitleLength,
    UserLimit,
    LogicalUserNumberLimit,
    UserNameLength,
    UserPasswordLength,
    UserPriorityLimit,
    MonitorGroupLimit,
    LogicalMonitorGroupNumberLimit,
    AlarmCaptureTimeLimit,
    AlarmStepDwellTimeLimit,
    AlarmLimit,
    LogicalAlarmNumberLimit,
    AlarmTitleLength,
    AlarmCameraLimit,
    AlarmCustomCommandCombinedLengthLimit,
    TimeEventLimit,
    LogicalTimeEventNumberLimit,
    TimeEventMessageLength,
    AudioGroupLimit,
    LogicalAudioGroupNumberLimit,
    AudioGroupTitleLength,
    AudioGroupCameraLimit,
    ServiceRequestLimit,
    ServiceRequestActionLimit,
    ServiceRequestActionCombinedLengthLimit,
    QSLScriptDataLengthLimit,
    Baud115200Supported,
    ControllerTemperatureSupported,
    ConsolePortSupportsFastBaud,
    PrinterPortSupportsFastBaud,
    AlarmPortSupportsFastBaud,
    Count
};
}  // namespace CapacityIndex

inline constexpr int kCapacityValueCount = CapacityIndex::Count;
// System models 0 (no system) to 8.
inline constexpr int kSystemModelCount = 9;

// I4 and BOOL values take 4 bytes in the record, I2 values 2.
enum class CapacityType { I4, Bool, I2 };

// What loading a file older than readFromSchema puts into a value.
enum class OlderFile {
    Keep,          // the value it had before loading
    SetTrue,       // TRUE
    ModelDefault,  // the default of the document's system model
};

// How CCapacity::UpdateFromHardware treats a value.
enum class HardwareRule {
    None,           // not merged: the document adjusts it from its own tables
    Raise,          // raised to the switcher's value when that is larger
    Enable,         // set to TRUE when FALSE here and not 0 in the switcher
    Replace,        // takes the switcher's value when different
    KeyboardTitle,  // shortened to a shorter switcher length, keyboard titles cut with it
    Baud115200,     // takes the switcher's value; losing it slows the ports down first
};

struct CapacityMember {
    DISPID dispid;
    CapacityType type;
    // The oldest file schema that stores the value; 0 when every schema does.
    UINT readFromSchema;
    OlderFile olderFile;
    HardwareRule rule;
    LONG defaults[kSystemModelCount];
    // The proxy getter of the switcher's value: getLong for I4 and BOOL, getShort for I2.
    LONG (CHardwareCapacityProxy::*getLong)();
    SHORT (CHardwareCapacityProxy::*getShort)();
};

extern const CapacityMember kCapacityMembers[kCapacityValueCount];

}  // namespace corvane::corv
