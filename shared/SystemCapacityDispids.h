// DISPIDs of a system capacity object: the 85 read-only capacity values that the hardware
// server's capacity and the configuration server's capacity object both answer, besides the
// members of every object (ObjectDispid). Some equal the DISPIDs of other objects' members
// (CameraLimit is the hardware document's Cameras): distinct members of distinct objects.
#pragma once

#include "shared/ObjectDispids.h"

namespace corvane {

namespace SystemCapacityDispid {
using namespace ObjectDispid;

inline constexpr DISPID CharacterSetSize = 0x1000801;
inline constexpr DISPID PrinterPortAvailable = 0x1910813;
inline constexpr DISPID AlarmPortAvailable = 0x1910814;
inline constexpr DISPID Comm1PortAvailable = 0x1910815;
inline constexpr DISPID Comm2PortAvailable = 0x1910816;
inline constexpr DISPID ConsolePortSupportsFastBaud = 0x1A00F16;
inline constexpr DISPID PrinterPortSupportsFastBaud = 0x1A00F17;
inline constexpr DISPID AlarmPortSupportsFastBaud = 0x1A00F18;
inline constexpr DISPID BroadcastMessageLength = 0x1800223;
inline constexpr DISPID BroadcastDurationLimit = 0x1920F03;
inline constexpr DISPID EnableKeyboardPasswordLoginAvailable = 0x1920F17;
inline constexpr DISPID EnableConsolePasswordLoginAvailable = 0x1920F18;
inline constexpr DISPID AdministratorLoginMultipleKeyboardsAvailable = 0x1920F04;
inline constexpr DISPID UserLoginDefaultCameraAvailable = 0x1920F05;
inline constexpr DISPID PrimaryKeyboardsOnPortExpanderAvailable = 0x1920F06;
inline constexpr DISPID CameraDisplayLeadingZeroAvailable = 0x1920F07;
inline constexpr DISPID CameraDisplayFourDigitsAvailable = 0x1920F08;
inline constexpr DISPID CameraDisplayControlStatusAvailable = 0x1920F15;
inline constexpr DISPID PrintLogLimitedFormatAvailable = 0x1920F09;
inline constexpr DISPID UsePhysicalCameraNumberForOSRDAvailable = 0x1920F19;
inline constexpr DISPID EnableVariableSpeedOSRDAvailable = 0x1920F0A;
inline constexpr DISPID EnableVideoLossSyncOverrideAvailable = 0x1920F16;
inline constexpr DISPID BiphaseCrosspointSet1Available = 0x1920F0B;
inline constexpr DISPID BiphaseCrosspointSet2Available = 0x1920F0C;
inline constexpr DISPID BiphaseCrosspointsLogicalAvailable = 0x1920F0D;
inline constexpr DISPID BiphaseAlarmSet1Available = 0x1920F0E;
inline constexpr DISPID BiphaseAlarmSet2Available = 0x1920F0F;
inline constexpr DISPID BiphaseAlarmSet3Available = 0x1920F10;
inline constexpr DISPID BiphaseAlarmSet4Available = 0x1920F11;
inline constexpr DISPID BiphaseAlarmCrosspointsAvailable = 0x1920F12;
inline constexpr DISPID ExpandConsolePortAvailable = 0x1920F13;
inline constexpr DISPID ExpandPrinterPortAvailable = 0x1920F14;
inline constexpr DISPID QSLScriptDataLengthLimit = 0x19B0801;
inline constexpr DISPID CameraLimit = 0x1800014;
inline constexpr DISPID LocalCameraLimit = 0x1A00F01;
inline constexpr DISPID TitledCameraLimit = 0x1A00F02;
inline constexpr DISPID LogicalCameraNumberLimit = 0x1A00F03;
inline constexpr DISPID CameraTitleLength = 0x1A00F04;
inline constexpr DISPID VideoLossDetection = 0x1938234;
inline constexpr DISPID SatelliteMaster = 0x1938823;
inline constexpr DISPID TotalTrunkLimit = 0x1A00F11;
inline constexpr DISPID RemoteBayLimit = 0x1938805;
inline constexpr DISPID TrunkMonitorLimit = 0x1938806;
inline constexpr DISPID CameraGroupLimit = 0x1938807;
inline constexpr DISPID MonitorLimit = 0x1800015;
inline constexpr DISPID LogicalMonitorNumberLimit = 0x1A00F05;
inline constexpr DISPID MonitorTitleLength = 0x1A00F06;
inline constexpr DISPID ControlVCR = 0x1948011;
inline constexpr DISPID MonitorOverlayBrightnessLimit = 0x1948805;
inline constexpr DISPID MonitorOverlayXPositionLimit = 0x1948806;
inline constexpr DISPID MonitorOverlayYPositionLimit = 0x1948807;
inline constexpr DISPID SequenceLimit = 0x1800016;
inline constexpr DISPID LogicalSequenceNumberLimit = 0x1A00F07;
inline constexpr DISPID SequenceTitleLength = 0x1A00F08;
inline constexpr DISPID SequenceStepTotalLimit = 0x1958802;
inline constexpr DISPID SequenceStepDwellTimeLimit = 0x195E802;
inline constexpr DISPID KeyboardLimit = 0x1800017;
inline constexpr DISPID LogicalKeyboardNumberLimit = 0x1A00F09;
inline constexpr DISPID KeyboardTitleLength = 0x1A00F12;
inline constexpr DISPID UserLimit = 0x1800018;
inline constexpr DISPID LogicalUserNumberLimit = 0x1A00F0A;
inline constexpr DISPID UserNameLength = 0x1A00F0B;
inline constexpr DISPID UserPasswordLength = 0x1978821;
inline constexpr DISPID UserPriorityLimit = 0x1978822;
inline constexpr DISPID MonitorGroupLimit = 0x1800019;
inline constexpr DISPID LogicalMonitorGroupNumberLimit = 0x1A00F10;
inline constexpr DISPID AlarmCaptureTimeLimit = 0x1988808;
inline constexpr DISPID AlarmStepDwellTimeLimit = 0x198880B;
inline constexpr DISPID AlarmLimit = 0x180001A;
inline constexpr DISPID LogicalAlarmNumberLimit = 0x1A00F0C;
inline constexpr DISPID AlarmTitleLength = 0x1A00F0D;
inline constexpr DISPID AlarmCameraLimit = 0x1998802;
inline constexpr DISPID AlarmCustomCommandCombinedLengthLimit = 0x1998805;
inline constexpr DISPID TimeEventLimit = 0x180001B;
inline constexpr DISPID LogicalTimeEventNumberLimit = 0x1A00F0E;
inline constexpr DISPID TimeEventMessageLength = 0x1A00F0F;
inline constexpr DISPID AudioGroupLimit = 0x1800F21;
inline constexpr DISPID LogicalAudioGroupNumberLimit = 0x1A00F13;
inline constexpr DISPID AudioGroupTitleLength = 0x1A00F14;
inline constexpr DISPID AudioGroupCameraLimit = 0x19C8801;
inline constexpr DISPID ServiceRequestLimit = 0x1800F22;
inline constexpr DISPID ServiceRequestActionLimit = 0x1A00F15;
inline constexpr DISPID ServiceRequestActionCombinedLengthLimit = 0x19DE802;
inline constexpr DISPID Baud115200Supported = 0x1A00F19;
inline constexpr DISPID ControllerTemperatureSupported = 0x1B20636;

// The values in the order of the switcher's capacity block.
inline constexpr DISPID Values[] = {
    CharacterSetSize,
    PrinterPortAvailable,
    AlarmPortAvailable,
    Comm1PortAvailable,
    Comm2PortAvailable,
    ConsolePortSupportsFastBaud,
    PrinterPortSupportsFastBaud,
    AlarmPortSupportsFastBaud,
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
    QSLScriptDataLengthLimit,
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
    Baud115200Supported,
    ControllerTemperatureSupported,
};
}  // namespace SystemCapacityDispid

}  // namespace corvane
