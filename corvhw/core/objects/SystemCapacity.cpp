#include "corvhw/core/objects/SystemCapacity.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace D = SystemCapacityDispid;

CSystemCapacity::CSystemCapacity(IObjectDocument* document, const CSystemCapacityRecord& record)
    : CCorvaneObject(document, document == nullptr ? nullptr : &document->GetDocumentTarget()),
      CSystemCapacityRecord(record)
{
}

LONG CSystemCapacity::GetObjectType()
{
    return ObjectTypeCode::HardwareCapacity;
}

// The record never changes: there is no state to re-send.
void CSystemCapacity::SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) {}

BEGIN_DISPATCH_MAP(CSystemCapacity, CCorvaneObject)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "CharacterSetSize", D::CharacterSetSize, GetLongValue<D::CharacterSetSize>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "PrinterPortAvailable", D::PrinterPortAvailable,
                        GetLongValue<D::PrinterPortAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AlarmPortAvailable", D::AlarmPortAvailable,
                        GetLongValue<D::AlarmPortAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "Comm1PortAvailable", D::Comm1PortAvailable,
                        GetLongValue<D::Comm1PortAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "Comm2PortAvailable", D::Comm2PortAvailable,
                        GetLongValue<D::Comm2PortAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "ConsolePortSupportsFastBaud", D::ConsolePortSupportsFastBaud,
                        GetLongValue<D::ConsolePortSupportsFastBaud>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "PrinterPortSupportsFastBaud", D::PrinterPortSupportsFastBaud,
                        GetLongValue<D::PrinterPortSupportsFastBaud>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AlarmPortSupportsFastBaud", D::AlarmPortSupportsFastBaud,
                        GetLongValue<D::AlarmPortSupportsFastBaud>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BroadcastMessageLength", D::BroadcastMessageLength,
                        GetShortValue<D::BroadcastMessageLength>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BroadcastDurationLimit", D::BroadcastDurationLimit,
                        GetShortValue<D::BroadcastDurationLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "EnableKeyboardPasswordLoginAvailable",
                        D::EnableKeyboardPasswordLoginAvailable, GetLongValue<D::EnableKeyboardPasswordLoginAvailable>,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "EnableConsolePasswordLoginAvailable", D::EnableConsolePasswordLoginAvailable,
                        GetLongValue<D::EnableConsolePasswordLoginAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AdministratorLoginMultipleKeyboardsAvailable",
                        D::AdministratorLoginMultipleKeyboardsAvailable,
                        GetLongValue<D::AdministratorLoginMultipleKeyboardsAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "UserLoginDefaultCameraAvailable", D::UserLoginDefaultCameraAvailable,
                        GetLongValue<D::UserLoginDefaultCameraAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "PrimaryKeyboardsOnPortExpanderAvailable",
                        D::PrimaryKeyboardsOnPortExpanderAvailable,
                        GetLongValue<D::PrimaryKeyboardsOnPortExpanderAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "CameraDisplayLeadingZeroAvailable", D::CameraDisplayLeadingZeroAvailable,
                        GetLongValue<D::CameraDisplayLeadingZeroAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "CameraDisplayFourDigitsAvailable", D::CameraDisplayFourDigitsAvailable,
                        GetLongValue<D::CameraDisplayFourDigitsAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "CameraDisplayControlStatusAvailable", D::CameraDisplayControlStatusAvailable,
                        GetLongValue<D::CameraDisplayControlStatusAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "PrintLogLimitedFormatAvailable", D::PrintLogLimitedFormatAvailable,
                        GetLongValue<D::PrintLogLimitedFormatAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "UsePhysicalCameraNumberForOSRDAvailable",
                        D::UsePhysicalCameraNumberForOSRDAvailable,
                        GetLongValue<D::UsePhysicalCameraNumberForOSRDAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "EnableVariableSpeedOSRDAvailable", D::EnableVariableSpeedOSRDAvailable,
                        GetLongValue<D::EnableVariableSpeedOSRDAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "EnableVideoLossSyncOverrideAvailable",
                        D::EnableVideoLossSyncOverrideAvailable, GetLongValue<D::EnableVideoLossSyncOverrideAvailable>,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BiphaseCrosspointSet1Available", D::BiphaseCrosspointSet1Available,
                        GetLongValue<D::BiphaseCrosspointSet1Available>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BiphaseCrosspointSet2Available", D::BiphaseCrosspointSet2Available,
                        GetLongValue<D::BiphaseCrosspointSet2Available>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BiphaseCrosspointsLogicalAvailable", D::BiphaseCrosspointsLogicalAvailable,
                        GetLongValue<D::BiphaseCrosspointsLogicalAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BiphaseAlarmSet1Available", D::BiphaseAlarmSet1Available,
                        GetLongValue<D::BiphaseAlarmSet1Available>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BiphaseAlarmSet2Available", D::BiphaseAlarmSet2Available,
                        GetLongValue<D::BiphaseAlarmSet2Available>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BiphaseAlarmSet3Available", D::BiphaseAlarmSet3Available,
                        GetLongValue<D::BiphaseAlarmSet3Available>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BiphaseAlarmSet4Available", D::BiphaseAlarmSet4Available,
                        GetLongValue<D::BiphaseAlarmSet4Available>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "BiphaseAlarmCrosspointsAvailable", D::BiphaseAlarmCrosspointsAvailable,
                        GetLongValue<D::BiphaseAlarmCrosspointsAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "ExpandConsolePortAvailable", D::ExpandConsolePortAvailable,
                        GetLongValue<D::ExpandConsolePortAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "ExpandPrinterPortAvailable", D::ExpandPrinterPortAvailable,
                        GetLongValue<D::ExpandPrinterPortAvailable>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "QSLScriptDataLengthLimit", D::QSLScriptDataLengthLimit,
                        GetLongValue<D::QSLScriptDataLengthLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "CameraLimit", D::CameraLimit, GetLongValue<D::CameraLimit>, SetNotSupported,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LocalCameraLimit", D::LocalCameraLimit, GetLongValue<D::LocalCameraLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "TitledCameraLimit", D::TitledCameraLimit, GetLongValue<D::TitledCameraLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalCameraNumberLimit", D::LogicalCameraNumberLimit,
                        GetLongValue<D::LogicalCameraNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "CameraTitleLength", D::CameraTitleLength, GetShortValue<D::CameraTitleLength>,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "VideoLossDetection", D::VideoLossDetection,
                        GetLongValue<D::VideoLossDetection>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "SatelliteMaster", D::SatelliteMaster, GetLongValue<D::SatelliteMaster>,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "TotalTrunkLimit", D::TotalTrunkLimit, GetLongValue<D::TotalTrunkLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "RemoteBayLimit", D::RemoteBayLimit, GetLongValue<D::RemoteBayLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "TrunkMonitorLimit", D::TrunkMonitorLimit, GetLongValue<D::TrunkMonitorLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "CameraGroupLimit", D::CameraGroupLimit, GetLongValue<D::CameraGroupLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "MonitorLimit", D::MonitorLimit, GetLongValue<D::MonitorLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalMonitorNumberLimit", D::LogicalMonitorNumberLimit,
                        GetLongValue<D::LogicalMonitorNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "MonitorTitleLength", D::MonitorTitleLength,
                        GetShortValue<D::MonitorTitleLength>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "ControlVCR", D::ControlVCR, GetLongValue<D::ControlVCR>, SetNotSupported,
                        VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "MonitorOverlayBrightnessLimit", D::MonitorOverlayBrightnessLimit,
                        GetShortValue<D::MonitorOverlayBrightnessLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "MonitorOverlayXPositionLimit", D::MonitorOverlayXPositionLimit,
                        GetShortValue<D::MonitorOverlayXPositionLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "MonitorOverlayYPositionLimit", D::MonitorOverlayYPositionLimit,
                        GetShortValue<D::MonitorOverlayYPositionLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "SequenceLimit", D::SequenceLimit, GetLongValue<D::SequenceLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalSequenceNumberLimit", D::LogicalSequenceNumberLimit,
                        GetLongValue<D::LogicalSequenceNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "SequenceTitleLength", D::SequenceTitleLength,
                        GetShortValue<D::SequenceTitleLength>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "SequenceStepTotalLimit", D::SequenceStepTotalLimit,
                        GetLongValue<D::SequenceStepTotalLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "SequenceStepDwellTimeLimit", D::SequenceStepDwellTimeLimit,
                        GetShortValue<D::SequenceStepDwellTimeLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "KeyboardLimit", D::KeyboardLimit, GetLongValue<D::KeyboardLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalKeyboardNumberLimit", D::LogicalKeyboardNumberLimit,
                        GetLongValue<D::LogicalKeyboardNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "KeyboardTitleLength", D::KeyboardTitleLength,
                        GetShortValue<D::KeyboardTitleLength>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "UserLimit", D::UserLimit, GetLongValue<D::UserLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalUserNumberLimit", D::LogicalUserNumberLimit,
                        GetLongValue<D::LogicalUserNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "UserNameLength", D::UserNameLength, GetShortValue<D::UserNameLength>,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "UserPasswordLength", D::UserPasswordLength,
                        GetShortValue<D::UserPasswordLength>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "UserPriorityLimit", D::UserPriorityLimit, GetShortValue<D::UserPriorityLimit>,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "MonitorGroupLimit", D::MonitorGroupLimit, GetLongValue<D::MonitorGroupLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalMonitorGroupNumberLimit", D::LogicalMonitorGroupNumberLimit,
                        GetLongValue<D::LogicalMonitorGroupNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AlarmCaptureTimeLimit", D::AlarmCaptureTimeLimit,
                        GetShortValue<D::AlarmCaptureTimeLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AlarmStepDwellTimeLimit", D::AlarmStepDwellTimeLimit,
                        GetShortValue<D::AlarmStepDwellTimeLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AlarmLimit", D::AlarmLimit, GetLongValue<D::AlarmLimit>, SetNotSupported,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalAlarmNumberLimit", D::LogicalAlarmNumberLimit,
                        GetLongValue<D::LogicalAlarmNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AlarmTitleLength", D::AlarmTitleLength, GetShortValue<D::AlarmTitleLength>,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AlarmCameraLimit", D::AlarmCameraLimit, GetLongValue<D::AlarmCameraLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AlarmCustomCommandCombinedLengthLimit",
                        D::AlarmCustomCommandCombinedLengthLimit,
                        GetShortValue<D::AlarmCustomCommandCombinedLengthLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "TimeEventLimit", D::TimeEventLimit, GetLongValue<D::TimeEventLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalTimeEventNumberLimit", D::LogicalTimeEventNumberLimit,
                        GetLongValue<D::LogicalTimeEventNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "TimeEventMessageLength", D::TimeEventMessageLength,
                        GetShortValue<D::TimeEventMessageLength>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AudioGroupLimit", D::AudioGroupLimit, GetLongValue<D::AudioGroupLimit>,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "LogicalAudioGroupNumberLimit", D::LogicalAudioGroupNumberLimit,
                        GetLongValue<D::LogicalAudioGroupNumberLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AudioGroupTitleLength", D::AudioGroupTitleLength,
                        GetShortValue<D::AudioGroupTitleLength>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "AudioGroupCameraLimit", D::AudioGroupCameraLimit,
                        GetLongValue<D::AudioGroupCameraLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "ServiceRequestLimit", D::ServiceRequestLimit,
                        GetLongValue<D::ServiceRequestLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "ServiceRequestActionLimit", D::ServiceRequestActionLimit,
                        GetLongValue<D::ServiceRequestActionLimit>, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "ServiceRequestActionCombinedLengthLimit",
                        D::ServiceRequestActionCombinedLengthLimit,
                        GetShortValue<D::ServiceRequestActionCombinedLengthLimit>, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "Baud115200Supported", D::Baud115200Supported,
                        GetLongValue<D::Baud115200Supported>, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemCapacity, "ControllerTemperatureSupported", D::ControllerTemperatureSupported,
                        GetLongValue<D::ControllerTemperatureSupported>, SetNotSupported, VT_BOOL)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
