// The configuration's capacity record as constant data: the 85 values of the system capacity
// (shared/SystemCapacityMembers.h) in the order the configuration file stores them, each with
// the oldest file schema that stores it (0 when every schema does), what loading an older file
// puts into it (OlderFile) and how CCapacity::UpdateFromHardware merges the switcher's value
// into it (HardwareRule). Its DISPID, type and the defaults of each system model are those of
// its description.
#pragma once

#include "shared/SystemCapacityMembers.h"

#include "platform/ole/Dispatch.h"

namespace corvane::corv {

// clang-format off
#define CORVANE_CONFIGURATION_CAPACITY_RECORD(X) \
    X(CharacterSetSize,                             0,  Keep,         Raise) \
    X(PrinterPortAvailable,                         9,  SetTrue,      Raise) \
    X(AlarmPortAvailable,                           6,  Keep,         Enable) \
    X(Comm1PortAvailable,                           0,  Keep,         Enable) \
    X(Comm2PortAvailable,                           0,  Keep,         Enable) \
    X(BroadcastMessageLength,                       0,  Keep,         Raise) \
    X(BroadcastDurationLimit,                       0,  Keep,         Raise) \
    X(EnableKeyboardPasswordLoginAvailable,         7,  Keep,         Enable) \
    X(EnableConsolePasswordLoginAvailable,          7,  Keep,         Enable) \
    X(AdministratorLoginMultipleKeyboardsAvailable, 0,  Keep,         Enable) \
    X(UserLoginDefaultCameraAvailable,              0,  Keep,         Enable) \
    X(PrimaryKeyboardsOnPortExpanderAvailable,      0,  Keep,         Enable) \
    X(CameraDisplayLeadingZeroAvailable,            0,  Keep,         Enable) \
    X(CameraDisplayFourDigitsAvailable,             0,  Keep,         Enable) \
    X(CameraDisplayControlStatusAvailable,          6,  Keep,         Replace) \
    X(PrintLogLimitedFormatAvailable,               0,  Keep,         Enable) \
    X(UsePhysicalCameraNumberForOSRDAvailable,      9,  Keep,         Enable) \
    X(EnableVariableSpeedOSRDAvailable,             0,  Keep,         Enable) \
    X(EnableVideoLossSyncOverrideAvailable,         6,  Keep,         Replace) \
    X(BiphaseCrosspointSet1Available,               0,  Keep,         Enable) \
    X(BiphaseCrosspointSet2Available,               0,  Keep,         Enable) \
    X(BiphaseCrosspointsLogicalAvailable,           0,  Keep,         Enable) \
    X(BiphaseAlarmSet1Available,                    0,  Keep,         Enable) \
    X(BiphaseAlarmSet2Available,                    0,  Keep,         Enable) \
    X(BiphaseAlarmSet3Available,                    0,  Keep,         Enable) \
    X(BiphaseAlarmSet4Available,                    0,  Keep,         Enable) \
    X(BiphaseAlarmCrosspointsAvailable,             0,  Keep,         Enable) \
    X(ExpandConsolePortAvailable,                   2,  Keep,         Enable) \
    X(ExpandPrinterPortAvailable,                   2,  Keep,         Enable) \
    X(CameraLimit,                                  0,  Keep,         None) \
    X(LocalCameraLimit,                             0,  Keep,         None) \
    X(TitledCameraLimit,                            0,  Keep,         None) \
    X(LogicalCameraNumberLimit,                     0,  Keep,         None) \
    X(CameraTitleLength,                            0,  Keep,         None) \
    X(VideoLossDetection,                           0,  Keep,         None) \
    X(SatelliteMaster,                              0,  Keep,         None) \
    X(TotalTrunkLimit,                              0,  Keep,         None) \
    X(RemoteBayLimit,                               0,  Keep,         None) \
    X(TrunkMonitorLimit,                            0,  Keep,         Raise) \
    X(CameraGroupLimit,                             0,  Keep,         None) \
    X(MonitorLimit,                                 0,  Keep,         None) \
    X(LogicalMonitorNumberLimit,                    0,  Keep,         None) \
    X(MonitorTitleLength,                           0,  Keep,         None) \
    X(ControlVCR,                                   0,  Keep,         None) \
    X(MonitorOverlayBrightnessLimit,                0,  Keep,         None) \
    X(MonitorOverlayXPositionLimit,                 0,  Keep,         None) \
    X(MonitorOverlayYPositionLimit,                 0,  Keep,         None) \
    X(SequenceLimit,                                0,  Keep,         None) \
    X(LogicalSequenceNumberLimit,                   0,  Keep,         None) \
    X(SequenceTitleLength,                          0,  Keep,         None) \
    X(SequenceStepTotalLimit,                       0,  Keep,         None) \
    X(SequenceStepDwellTimeLimit,                   0,  Keep,         None) \
    X(KeyboardLimit,                                0,  Keep,         None) \
    X(LogicalKeyboardNumberLimit,                   0,  Keep,         None) \
    X(KeyboardTitleLength,                          6,  ModelDefault, KeyboardTitle) \
    X(UserLimit,                                    0,  Keep,         None) \
    X(LogicalUserNumberLimit,                       0,  Keep,         None) \
    X(UserNameLength,                               0,  Keep,         None) \
    X(UserPasswordLength,                           0,  Keep,         None) \
    X(UserPriorityLimit,                            0,  Keep,         None) \
    X(MonitorGroupLimit,                            0,  Keep,         None) \
    X(LogicalMonitorGroupNumberLimit,               0,  Keep,         None) \
    X(AlarmCaptureTimeLimit,                        0,  Keep,         None) \
    X(AlarmStepDwellTimeLimit,                      0,  Keep,         None) \
    X(AlarmLimit,                                   0,  Keep,         None) \
    X(LogicalAlarmNumberLimit,                      0,  Keep,         None) \
    X(AlarmTitleLength,                             0,  Keep,         None) \
    X(AlarmCameraLimit,                             0,  Keep,         None) \
    X(AlarmCustomCommandCombinedLengthLimit,        0,  Keep,         None) \
    X(TimeEventLimit,                               0,  Keep,         None) \
    X(LogicalTimeEventNumberLimit,                  0,  Keep,         None) \
    X(TimeEventMessageLength,                       0,  Keep,         None) \
    X(AudioGroupLimit,                              9,  ModelDefault, Raise) \
    X(LogicalAudioGroupNumberLimit,                 9,  ModelDefault, Raise) \
    X(AudioGroupTitleLength,                        9,  ModelDefault, Raise) \
    X(AudioGroupCameraLimit,                        9,  ModelDefault, Raise) \
    X(ServiceRequestLimit,                          9,  ModelDefault, Raise) \
    X(ServiceRequestActionLimit,                    9,  ModelDefault, Raise) \
    X(ServiceRequestActionCombinedLengthLimit,      9,  ModelDefault, Raise) \
    X(QSLScriptDataLengthLimit,                     0,  Keep,         None) \
    X(Baud115200Supported,                          12, Keep,         Baud115200) \
    X(ControllerTemperatureSupported,               12, Keep,         Replace) \
    X(ConsolePortSupportsFastBaud,                  12, Keep,         Replace) \
    X(PrinterPortSupportsFastBaud,                  12, Keep,         Replace) \
    X(AlarmPortSupportsFastBaud,                    12, Keep,         Replace)
// clang-format on

// Positions in the capacity record.
namespace CapacityIndex {
enum : int {
#define CORVANE_CAPACITY_INDEX(name, ...) name,
    CORVANE_CONFIGURATION_CAPACITY_RECORD(CORVANE_CAPACITY_INDEX)
#undef CORVANE_CAPACITY_INDEX
        Count
};
}  // namespace CapacityIndex

inline constexpr int kCapacityValueCount = CapacityIndex::Count;
// System models 0 (no system) to 8.
inline constexpr int kSystemModelCount = SystemCapacityMembers::kModelCount;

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
};

extern const CapacityMember kCapacityMembers[kCapacityValueCount];

}  // namespace corvane::corv
