#include "corv/core/proxies/HardwareCapacityProxy.h"

#include "shared/SystemCapacityDispids.h"

namespace corvane::corv {

LONG CHardwareCapacityProxy::GetCharacterSetSize()
{
    return GetLong(SystemCapacityDispid::CharacterSetSize);
}

BOOL CHardwareCapacityProxy::GetPrinterPortAvailable()
{
    return GetBool(SystemCapacityDispid::PrinterPortAvailable);
}

BOOL CHardwareCapacityProxy::GetAlarmPortAvailable()
{
    return GetBool(SystemCapacityDispid::AlarmPortAvailable);
}

BOOL CHardwareCapacityProxy::GetComm1PortAvailable()
{
    return GetBool(SystemCapacityDispid::Comm1PortAvailable);
}

BOOL CHardwareCapacityProxy::GetComm2PortAvailable()
{
    return GetBool(SystemCapacityDispid::Comm2PortAvailable);
}

SHORT CHardwareCapacityProxy::GetBroadcastMessageLength()
{
    return GetShort(SystemCapacityDispid::BroadcastMessageLength);
}

SHORT CHardwareCapacityProxy::GetBroadcastDurationLimit()
{
    return GetShort(SystemCapacityDispid::BroadcastDurationLimit);
}

BOOL CHardwareCapacityProxy::GetEnableKeyboardPasswordLoginAvailable()
{
    return GetBool(SystemCapacityDispid::EnableKeyboardPasswordLoginAvailable);
}

BOOL CHardwareCapacityProxy::GetEnableConsolePasswordLoginAvailable()
{
    return GetBool(SystemCapacityDispid::EnableConsolePasswordLoginAvailable);
}

BOOL CHardwareCapacityProxy::GetAdministratorLoginMultipleKeyboardsAvailable()
{
    return GetBool(SystemCapacityDispid::AdministratorLoginMultipleKeyboardsAvailable);
}

BOOL CHardwareCapacityProxy::GetUserLoginDefaultCameraAvailable()
{
    return GetBool(SystemCapacityDispid::UserLoginDefaultCameraAvailable);
}

BOOL CHardwareCapacityProxy::GetPrimaryKeyboardsOnPortExpanderAvailable()
{
    return GetBool(SystemCapacityDispid::PrimaryKeyboardsOnPortExpanderAvailable);
}

BOOL CHardwareCapacityProxy::GetCameraDisplayLeadingZeroAvailable()
{
    return GetBool(SystemCapacityDispid::CameraDisplayLeadingZeroAvailable);
}

BOOL CHardwareCapacityProxy::GetCameraDisplayFourDigitsAvailable()
{
    return GetBool(SystemCapacityDispid::CameraDisplayFourDigitsAvailable);
}

BOOL CHardwareCapacityProxy::GetCameraDisplayControlStatusAvailable()
{
    return GetBool(SystemCapacityDispid::CameraDisplayControlStatusAvailable);
}

BOOL CHardwareCapacityProxy::GetPrintLogLimitedFormatAvailable()
{
    return GetBool(SystemCapacityDispid::PrintLogLimitedFormatAvailable);
}

BOOL CHardwareCapacityProxy::GetUsePhysicalCameraNumberForOSRDAvailable()
{
    return GetBool(SystemCapacityDispid::UsePhysicalCameraNumberForOSRDAvailable);
}

BOOL CHardwareCapacityProxy::GetEnableVariableSpeedOSRDAvailable()
{
    return GetBool(SystemCapacityDispid::EnableVariableSpeedOSRDAvailable);
}

BOOL CHardwareCapacityProxy::GetEnableVideoLossSyncOverrideAvailable()
{
    return GetBool(SystemCapacityDispid::EnableVideoLossSyncOverrideAvailable);
}

BOOL CHardwareCapacityProxy::GetBiphaseCrosspointSet1Available()
{
    return GetBool(SystemCapacityDispid::BiphaseCrosspointSet1Available);
}

BOOL CHardwareCapacityProxy::GetBiphaseCrosspointSet2Available()
{
    return GetBool(SystemCapacityDispid::BiphaseCrosspointSet2Available);
}

BOOL CHardwareCapacityProxy::GetBiphaseCrosspointsLogicalAvailable()
{
    return GetBool(SystemCapacityDispid::BiphaseCrosspointsLogicalAvailable);
}

BOOL CHardwareCapacityProxy::GetBiphaseAlarmSet1Available()
{
    return GetBool(SystemCapacityDispid::BiphaseAlarmSet1Available);
}

BOOL CHardwareCapacityProxy::GetBiphaseAlarmSet2Available()
{
    return GetBool(SystemCapacityDispid::BiphaseAlarmSet2Available);
}

BOOL CHardwareCapacityProxy::GetBiphaseAlarmSet3Available()
{
    return GetBool(SystemCapacityDispid::BiphaseAlarmSet3Available);
}

BOOL CHardwareCapacityProxy::GetBiphaseAlarmSet4Available()
{
    return GetBool(SystemCapacityDispid::BiphaseAlarmSet4Available);
}

BOOL CHardwareCapacityProxy::GetBiphaseAlarmCrosspointsAvailable()
{
    return GetBool(SystemCapacityDispid::BiphaseAlarmCrosspointsAvailable);
}

BOOL CHardwareCapacityProxy::GetExpandConsolePortAvailable()
{
    return GetBool(SystemCapacityDispid::ExpandConsolePortAvailable);
}

BOOL CHardwareCapacityProxy::GetExpandPrinterPortAvailable()
{
    return GetBool(SystemCapacityDispid::ExpandPrinterPortAvailable);
}

LONG CHardwareCapacityProxy::GetCameraLimit()
{
    return GetLong(SystemCapacityDispid::CameraLimit);
}

LONG CHardwareCapacityProxy::GetLocalCameraLimit()
{
    return GetLong(SystemCapacityDispid::LocalCameraLimit);
}

LONG CHardwareCapacityProxy::GetTitledCameraLimit()
{
    return GetLong(SystemCapacityDispid::TitledCameraLimit);
}

LONG CHardwareCapacityProxy::GetLogicalCameraNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalCameraNumberLimit);
}

SHORT CHardwareCapacityProxy::GetCameraTitleLength()
{
    return GetShort(SystemCapacityDispid::CameraTitleLength);
}

BOOL CHardwareCapacityProxy::GetVideoLossDetection()
{
    return GetBool(SystemCapacityDispid::VideoLossDetection);
}

BOOL CHardwareCapacityProxy::GetSatelliteMaster()
{
    return GetBool(SystemCapacityDispid::SatelliteMaster);
}

LONG CHardwareCapacityProxy::GetTotalTrunkLimit()
{
    return GetLong(SystemCapacityDispid::TotalTrunkLimit);
}

LONG CHardwareCapacityProxy::GetRemoteBayLimit()
{
    return GetLong(SystemCapacityDispid::RemoteBayLimit);
}

LONG CHardwareCapacityProxy::GetTrunkMonitorLimit()
{
    return GetLong(SystemCapacityDispid::TrunkMonitorLimit);
}

LONG CHardwareCapacityProxy::GetCameraGroupLimit()
{
    return GetLong(SystemCapacityDispid::CameraGroupLimit);
}

LONG CHardwareCapacityProxy::GetMonitorLimit()
{
    return GetLong(SystemCapacityDispid::MonitorLimit);
}

LONG CHardwareCapacityProxy::GetLogicalMonitorNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalMonitorNumberLimit);
}

SHORT CHardwareCapacityProxy::GetMonitorTitleLength()
{
    return GetShort(SystemCapacityDispid::MonitorTitleLength);
}

BOOL CHardwareCapacityProxy::GetControlVCR()
{
    return GetBool(SystemCapacityDispid::ControlVCR);
}

SHORT CHardwareCapacityProxy::GetMonitorOverlayBrightnessLimit()
{
    return GetShort(SystemCapacityDispid::MonitorOverlayBrightnessLimit);
}

SHORT CHardwareCapacityProxy::GetMonitorOverlayXPositionLimit()
{
    return GetShort(SystemCapacityDispid::MonitorOverlayXPositionLimit);
}

SHORT CHardwareCapacityProxy::GetMonitorOverlayYPositionLimit()
{
    return GetShort(SystemCapacityDispid::MonitorOverlayYPositionLimit);
}

LONG CHardwareCapacityProxy::GetSequenceLimit()
{
    return GetLong(SystemCapacityDispid::SequenceLimit);
}

LONG CHardwareCapacityProxy::GetLogicalSequenceNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalSequenceNumberLimit);
}

SHORT CHardwareCapacityProxy::GetSequenceTitleLength()
{
    return GetShort(SystemCapacityDispid::SequenceTitleLength);
}

LONG CHardwareCapacityProxy::GetSequenceStepTotalLimit()
{
    return GetLong(SystemCapacityDispid::SequenceStepTotalLimit);
}

SHORT CHardwareCapacityProxy::GetSequenceStepDwellTimeLimit()
{
    return GetShort(SystemCapacityDispid::SequenceStepDwellTimeLimit);
}

LONG CHardwareCapacityProxy::GetKeyboardLimit()
{
    return GetLong(SystemCapacityDispid::KeyboardLimit);
}

LONG CHardwareCapacityProxy::GetLogicalKeyboardNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalKeyboardNumberLimit);
}

SHORT CHardwareCapacityProxy::GetKeyboardTitleLength()
{
    return GetShort(SystemCapacityDispid::KeyboardTitleLength);
}

LONG CHardwareCapacityProxy::GetUserLimit()
{
    return GetLong(SystemCapacityDispid::UserLimit);
}

LONG CHardwareCapacityProxy::GetLogicalUserNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalUserNumberLimit);
}

SHORT CHardwareCapacityProxy::GetUserNameLength()
{
    return GetShort(SystemCapacityDispid::UserNameLength);
}

SHORT CHardwareCapacityProxy::GetUserPasswordLength()
{
    return GetShort(SystemCapacityDispid::UserPasswordLength);
}

SHORT CHardwareCapacityProxy::GetUserPriorityLimit()
{
    return GetShort(SystemCapacityDispid::UserPriorityLimit);
}

LONG CHardwareCapacityProxy::GetMonitorGroupLimit()
{
    return GetLong(SystemCapacityDispid::MonitorGroupLimit);
}

LONG CHardwareCapacityProxy::GetLogicalMonitorGroupNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalMonitorGroupNumberLimit);
}

SHORT CHardwareCapacityProxy::GetAlarmCaptureTimeLimit()
{
    return GetShort(SystemCapacityDispid::AlarmCaptureTimeLimit);
}

SHORT CHardwareCapacityProxy::GetAlarmStepDwellTimeLimit()
{
    return GetShort(SystemCapacityDispid::AlarmStepDwellTimeLimit);
}

LONG CHardwareCapacityProxy::GetAlarmLimit()
{
    return GetLong(SystemCapacityDispid::AlarmLimit);
}

LONG CHardwareCapacityProxy::GetLogicalAlarmNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalAlarmNumberLimit);
}

SHORT CHardwareCapacityProxy::GetAlarmTitleLength()
{
    return GetShort(SystemCapacityDispid::AlarmTitleLength);
}

LONG CHardwareCapacityProxy::GetAlarmCameraLimit()
{
    return GetLong(SystemCapacityDispid::AlarmCameraLimit);
}

SHORT CHardwareCapacityProxy::GetAlarmCustomCommandCombinedLengthLimit()
{
    return GetShort(SystemCapacityDispid::AlarmCustomCommandCombinedLengthLimit);
}

LONG CHardwareCapacityProxy::GetTimeEventLimit()
{
    return GetLong(SystemCapacityDispid::TimeEventLimit);
}

LONG CHardwareCapacityProxy::GetLogicalTimeEventNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalTimeEventNumberLimit);
}

SHORT CHardwareCapacityProxy::GetTimeEventMessageLength()
{
    return GetShort(SystemCapacityDispid::TimeEventMessageLength);
}

LONG CHardwareCapacityProxy::GetAudioGroupLimit()
{
    return GetLong(SystemCapacityDispid::AudioGroupLimit);
}

LONG CHardwareCapacityProxy::GetLogicalAudioGroupNumberLimit()
{
    return GetLong(SystemCapacityDispid::LogicalAudioGroupNumberLimit);
}

SHORT CHardwareCapacityProxy::GetAudioGroupTitleLength()
{
    return GetShort(SystemCapacityDispid::AudioGroupTitleLength);
}

LONG CHardwareCapacityProxy::GetAudioGroupCameraLimit()
{
    return GetLong(SystemCapacityDispid::AudioGroupCameraLimit);
}

LONG CHardwareCapacityProxy::GetServiceRequestLimit()
{
    return GetLong(SystemCapacityDispid::ServiceRequestLimit);
}

LONG CHardwareCapacityProxy::GetServiceRequestActionLimit()
{
    return GetLong(SystemCapacityDispid::ServiceRequestActionLimit);
}

SHORT CHardwareCapacityProxy::GetServiceRequestActionCombinedLengthLimit()
{
    return GetShort(SystemCapacityDispid::ServiceRequestActionCombinedLengthLimit);
}

LONG CHardwareCapacityProxy::GetQSLScriptDataLengthLimit()
{
    return GetLong(SystemCapacityDispid::QSLScriptDataLengthLimit);
}

BOOL CHardwareCapacityProxy::GetBaud115200Supported()
{
    return GetBool(SystemCapacityDispid::Baud115200Supported);
}

BOOL CHardwareCapacityProxy::GetControllerTemperatureSupported()
{
    return GetBool(SystemCapacityDispid::ControllerTemperatureSupported);
}

BOOL CHardwareCapacityProxy::GetConsolePortSupportsFastBaud()
{
    return GetBool(SystemCapacityDispid::ConsolePortSupportsFastBaud);
}

BOOL CHardwareCapacityProxy::GetPrinterPortSupportsFastBaud()
{
    return GetBool(SystemCapacityDispid::PrinterPortSupportsFastBaud);
}

BOOL CHardwareCapacityProxy::GetAlarmPortSupportsFastBaud()
{
    return GetBool(SystemCapacityDispid::AlarmPortSupportsFastBaud);
}

}  // namespace corvane::corv
