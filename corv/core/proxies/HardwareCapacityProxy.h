// CHardwareCapacityProxy: the proxy of the hardware server's capacity object: the limits and
// optional features of the switcher it is on line with, one read-only value each. The capacity
// object has no parent, type or document of its own, so the proxy lacks those members.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTwinProxy.h"

namespace corvane::corv {

class CHardwareCapacityProxy final : public CHardwareTwinProxy {
public:
    // The capacity values, in the order of the configuration's capacity record.
    LONG GetCharacterSetSize();
    BOOL GetPrinterPortAvailable();
    BOOL GetAlarmPortAvailable();
    BOOL GetComm1PortAvailable();
    BOOL GetComm2PortAvailable();
    SHORT GetBroadcastMessageLength();
    SHORT GetBroadcastDurationLimit();
    BOOL GetEnableKeyboardPasswordLoginAvailable();
    BOOL GetEnableConsolePasswordLoginAvailable();
    BOOL GetAdministratorLoginMultipleKeyboardsAvailable();
    BOOL GetUserLoginDefaultCameraAvailable();
    BOOL GetPrimaryKeyboardsOnPortExpanderAvailable();
    BOOL GetCameraDisplayLeadingZeroAvailable();
    BOOL GetCameraDisplayFourDigitsAvailable();
    BOOL GetCameraDisplayControlStatusAvailable();
    BOOL GetPrintLogLimitedFormatAvailable();
    BOOL GetUsePhysicalCameraNumberForOSRDAvailable();
    BOOL GetEnableVariableSpeedOSRDAvailable();
    BOOL GetEnableVideoLossSyncOverrideAvailable();
    BOOL GetBiphaseCrosspointSet1Available();
    BOOL GetBiphaseCrosspointSet2Available();
    BOOL GetBiphaseCrosspointsLogicalAvailable();
    BOOL GetBiphaseAlarmSet1Available();
    BOOL GetBiphaseAlarmSet2Available();
    BOOL GetBiphaseAlarmSet3Available();
    BOOL GetBiphaseAlarmSet4Available();
    BOOL GetBiphaseAlarmCrosspointsAvailable();
    BOOL GetExpandConsolePortAvailable();
    BOOL GetExpandPrinterPortAvailable();
    LONG GetCameraLimit();
    LONG GetLocalCameraLimit();
    LONG GetTitledCameraLimit();
    LONG GetLogicalCameraNumberLimit();
    SHORT GetCameraTitleLength();
    BOOL GetVideoLossDetection();
    BOOL GetSatelliteMaster();
    LONG GetTotalTrunkLimit();
    LONG GetRemoteBayLimit();
    LONG GetTrunkMonitorLimit();
    LONG GetCameraGroupLimit();
    LONG GetMonitorLimit();
    LONG GetLogicalMonitorNumberLimit();
    SHORT GetMonitorTitleLength();
    BOOL GetControlVCR();
    SHORT GetMonitorOverlayBrightnessLimit();
    SHORT GetMonitorOverlayXPositionLimit();
    SHORT GetMonitorOverlayYPositionLimit();
    LONG GetSequenceLimit();
    LONG GetLogicalSequenceNumberLimit();
    SHORT GetSequenceTitleLength();
    LONG GetSequenceStepTotalLimit();
    SHORT GetSequenceStepDwellTimeLimit();
    LONG GetKeyboardLimit();
    LONG GetLogicalKeyboardNumberLimit();
    SHORT GetKeyboardTitleLength();
    LONG GetUserLimit();
    LONG GetLogicalUserNumberLimit();
    SHORT GetUserNameLength();
    SHORT GetUserPasswordLength();
    SHORT GetUserPriorityLimit();
    LONG GetMonitorGroupLimit();
    LONG GetLogicalMonitorGroupNumberLimit();
    SHORT GetAlarmCaptureTimeLimit();
    SHORT GetAlarmStepDwellTimeLimit();
    LONG GetAlarmLimit();
    LONG GetLogicalAlarmNumberLimit();
    SHORT GetAlarmTitleLength();
    LONG GetAlarmCameraLimit();
    SHORT GetAlarmCustomCommandCombinedLengthLimit();
    LONG GetTimeEventLimit();
    LONG GetLogicalTimeEventNumberLimit();
    SHORT GetTimeEventMessageLength();
    LONG GetAudioGroupLimit();
    LONG GetLogicalAudioGroupNumberLimit();
    SHORT GetAudioGroupTitleLength();
    LONG GetAudioGroupCameraLimit();
    LONG GetServiceRequestLimit();
    LONG GetServiceRequestActionLimit();
    SHORT GetServiceRequestActionCombinedLengthLimit();
    LONG GetQSLScriptDataLengthLimit();
    BOOL GetBaud115200Supported();
    BOOL GetControllerTemperatureSupported();
    BOOL GetConsolePortSupportsFastBaud();
    BOOL GetPrinterPortSupportsFastBaud();
    BOOL GetAlarmPortSupportsFastBaud();
};

}  // namespace corvane::corv
