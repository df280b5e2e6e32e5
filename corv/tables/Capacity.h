// CCapacity: the limits and optional features of the switcher a configuration is written for,
// 85 read-only automation properties. The values start from the default row of the document's
// system model, travel with the configuration file, and are merged with the hardware server's
// capacity when the document meets a real switcher. The document owns its capacities and
// replaces its working capacity when its system model changes.
//
// UI thread only.
#pragma once

#include "corv/tables/CapacityMembers.h"

#include "corv/core/model/CorvaneObject.h"
#include "corv/core/proxies/HardwareCapacityProxy.h"

#include "platform/mfc/Object.h"
#include "platform/ole/Guid.h"

#include <array>

namespace corvane::corv {

// The capacity's dispinterface ICapacity.
inline constexpr IID kCapacityInterface{0x27cb0fc1, 0x0daa, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

class CCapacity : public CNoRawDataCorvaneObject {
    DECLARE_SERIAL(CCapacity)

public:
    using Values = std::array<LONG, kCapacityValueCount>;

    // Made by its class record while an archive is read: no document, every value 0.
    CCapacity();
    // The capacity of document: the default row of its current system model.
    explicit CCapacity(CConfigurationDocument* document);
    // Releases the twin proxy's handle first.
    ~CCapacity() override;

    // Stores the whole record (300 bytes, little-endian, in table order), or reads the values
    // that a file of schema carries; the values an older file lacks keep theirs or take the
    // defaults of the document's system model. Archive errors go to the caller.
    void SerializeData(CArchive& archive, UINT schema) override;
    // Clears the options and limits that the standard model does not offer; model 0 keeps all.
    void ApplyModelLimits(SHORT model);
    // Merges the switcher's capacity, read through the twin proxy, into this one: raises limits,
    // enables options and takes the switcher's fixed features; a shorter keyboard title length
    // cuts the document's keyboard titles, losing 115200 baud slows the document's fast ports
    // down. TRUE when a value changed or a difference was found. The proxy's errors go to the
    // caller. Called on a document's capacity while it is on line.
    BOOL UpdateFromHardware();
    // How many of the document's values, with its model's limits applied, exceed the switcher's.
    static int CountLimitsAboveHardware(CConfigurationDocument& document, CHardwareCapacityProxy& hardware);
    // The same count over the camera and keyboard limits and the five features whose shortfall
    // the go-on-line check tolerates; 0 unless the model reads its capacity from the switcher
    // (models 2, 4 and 5).
    static int CountDeviceLimitsAboveHardware(CConfigurationDocument& document, CHardwareCapacityProxy& hardware);

    // The capacity's type code while it belongs to a document, else 0.
    LONG GetObjectType() override;
    // The document's IDispatch with a reference; null without a document.
    LPDISPATCH GetParent() override;

    // The values as the automation properties answer them: 0 without a document.
    LONG GetCharacterSetSize() const { return Value(CapacityIndex::CharacterSetSize); }
    BOOL GetPrinterPortAvailable() const { return Value(CapacityIndex::PrinterPortAvailable); }
    BOOL GetAlarmPortAvailable() const { return Value(CapacityIndex::AlarmPortAvailable); }
    BOOL GetComm1PortAvailable() const { return Value(CapacityIndex::Comm1PortAvailable); }
    BOOL GetComm2PortAvailable() const { return Value(CapacityIndex::Comm2PortAvailable); }
    SHORT GetBroadcastMessageLength() const { return ShortValue(CapacityIndex::BroadcastMessageLength); }
    SHORT GetBroadcastDurationLimit() const { return ShortValue(CapacityIndex::BroadcastDurationLimit); }
    BOOL GetEnableKeyboardPasswordLoginAvailable() const
    {
        return Value(CapacityIndex::EnableKeyboardPasswordLoginAvailable);
    }
    BOOL GetEnableConsolePasswordLoginAvailable() const
    {
        return Value(CapacityIndex::EnableConsolePasswordLoginAvailable);
    }
    BOOL GetAdministratorLoginMultipleKeyboardsAvailable() const
    {
        return Value(CapacityIndex::AdministratorLoginMultipleKeyboardsAvailable);
    }
    BOOL GetUserLoginDefaultCameraAvailable() const { return Value(CapacityIndex::UserLoginDefaultCameraAvailable); }
    BOOL GetPrimaryKeyboardsOnPortExpanderAvailable() const
    {
        return Value(CapacityIndex::PrimaryKeyboardsOnPortExpanderAvailable);
    }
    BOOL GetCameraDisplayLeadingZeroAvailable() const
    {
        return Value(CapacityIndex::CameraDisplayLeadingZeroAvailable);
    }
    BOOL GetCameraDisplayFourDigitsAvailable() const { return Value(CapacityIndex::CameraDisplayFourDigitsAvailable); }
    BOOL GetCameraDisplayControlStatusAvailable() const
    {
        return Value(CapacityIndex::CameraDisplayControlStatusAvailable);
    }
    BOOL GetPrintLogLimitedFormatAvailable() const { return Value(CapacityIndex::PrintLogLimitedFormatAvailable); }
    BOOL GetUsePhysicalCameraNumberForOSRDAvailable() const
    {
        return Value(CapacityIndex::UsePhysicalCameraNumberForOSRDAvailable);
    }
    BOOL GetEnableVariableSpeedOSRDAvailable() const { return Value(CapacityIndex::EnableVariableSpeedOSRDAvailable); }
    BOOL GetEnableVideoLossSyncOverrideAvailable() const
    {
        return Value(CapacityIndex::EnableVideoLossSyncOverrideAvailable);
    }
    BOOL GetBiphaseCrosspointSet1Available() const { return Value(CapacityIndex::BiphaseCrosspointSet1Available); }
    BOOL GetBiphaseCrosspointSet2Available() const { return Value(CapacityIndex::BiphaseCrosspointSet2Available); }
    BOOL GetBiphaseCrosspointsLogicalAvailable() const
    {
        return Value(CapacityIndex::BiphaseCrosspointsLogicalAvailable);
    }
    BOOL GetBiphaseAlarmSet1Available() const { return Value(CapacityIndex::BiphaseAlarmSet1Available); }
    BOOL GetBiphaseAlarmSet2Available() const { return Value(CapacityIndex::BiphaseAlarmSet2Available); }
    BOOL GetBiphaseAlarmSet3Available() const { return Value(CapacityIndex::BiphaseAlarmSet3Available); }
    BOOL GetBiphaseAlarmSet4Available() const { return Value(CapacityIndex::BiphaseAlarmSet4Available); }
    BOOL GetBiphaseAlarmCrosspointsAvailable() const { return Value(CapacityIndex::BiphaseAlarmCrosspointsAvailable); }
    BOOL GetExpandConsolePortAvailable() const { return Value(CapacityIndex::ExpandConsolePortAvailable); }
    BOOL GetExpandPrinterPortAvailable() const { return Value(CapacityIndex::ExpandPrinterPortAvailable); }
    LONG GetCameraLimit() const { return Value(CapacityIndex::CameraLimit); }
    LONG GetLocalCameraLimit() const { return Value(CapacityIndex::LocalCameraLimit); }
    LONG GetTitledCameraLimit() const { return Value(CapacityIndex::TitledCameraLimit); }
    LONG GetLogicalCameraNumberLimit() const { return Value(CapacityIndex::LogicalCameraNumberLimit); }
    SHORT GetCameraTitleLength() const { return ShortValue(CapacityIndex::CameraTitleLength); }
    BOOL GetVideoLossDetection() const { return Value(CapacityIndex::VideoLossDetection); }
    BOOL GetSatelliteMaster() const { return Value(CapacityIndex::SatelliteMaster); }
    LONG GetTotalTrunkLimit() const { return Value(CapacityIndex::TotalTrunkLimit); }
    LONG GetRemoteBayLimit() const { return Value(CapacityIndex::RemoteBayLimit); }
    LONG GetTrunkMonitorLimit() const { return Value(CapacityIndex::TrunkMonitorLimit); }
    LONG GetCameraGroupLimit() const { return Value(CapacityIndex::CameraGroupLimit); }
    LONG GetMonitorLimit() const { return Value(CapacityIndex::MonitorLimit); }
    LONG GetLogicalMonitorNumberLimit() const { return Value(CapacityIndex::LogicalMonitorNumberLimit); }
    SHORT GetMonitorTitleLength() const { return ShortValue(CapacityIndex::MonitorTitleLength); }
    BOOL GetControlVCR() const { return Value(CapacityIndex::ControlVCR); }
    SHORT GetMonitorOverlayBrightnessLimit() const { return ShortValue(CapacityIndex::MonitorOverlayBrightnessLimit); }
    SHORT GetMonitorOverlayXPositionLimit() const { return ShortValue(CapacityIndex::MonitorOverlayXPositionLimit); }
    SHORT GetMonitorOverlayYPositionLimit() const { return ShortValue(CapacityIndex::MonitorOverlayYPositionLimit); }
    LONG GetSequenceLimit() const { return Value(CapacityIndex::SequenceLimit); }
    LONG GetLogicalSequenceNumberLimit() const { return Value(CapacityIndex::LogicalSequenceNumberLimit); }
    SHORT GetSequenceTitleLength() const { return ShortValue(CapacityIndex::SequenceTitleLength); }
    LONG GetSequenceStepTotalLimit() const { return Value(CapacityIndex::SequenceStepTotalLimit); }
    SHORT GetSequenceStepDwellTimeLimit() const { return ShortValue(CapacityIndex::SequenceStepDwellTimeLimit); }
    LONG GetKeyboardLimit() const { return Value(CapacityIndex::KeyboardLimit); }
    LONG GetLogicalKeyboardNumberLimit() const { return Value(CapacityIndex::LogicalKeyboardNumberLimit); }
    SHORT GetKeyboardTitleLength() const { return ShortValue(CapacityIndex::KeyboardTitleLength); }
    LONG GetUserLimit() const { return Value(CapacityIndex::UserLimit); }
    LONG GetLogicalUserNumberLimit() const { return Value(CapacityIndex::LogicalUserNumberLimit); }
    SHORT GetUserNameLength() const { return ShortValue(CapacityIndex::UserNameLength); }
    SHORT GetUserPasswordLength() const { return ShortValue(CapacityIndex::UserPasswordLength); }
    SHORT GetUserPriorityLimit() const { return ShortValue(CapacityIndex::UserPriorityLimit); }
    LONG GetMonitorGroupLimit() const { return Value(CapacityIndex::MonitorGroupLimit); }
    LONG GetLogicalMonitorGroupNumberLimit() const { return Value(CapacityIndex::LogicalMonitorGroupNumberLimit); }
    SHORT GetAlarmCaptureTimeLimit() const { return ShortValue(CapacityIndex::AlarmCaptureTimeLimit); }
    SHORT GetAlarmStepDwellTimeLimit() const { return ShortValue(CapacityIndex::AlarmStepDwellTimeLimit); }
    LONG GetAlarmLimit() const { return Value(CapacityIndex::AlarmLimit); }
    LONG GetLogicalAlarmNumberLimit() const { return Value(CapacityIndex::LogicalAlarmNumberLimit); }
    SHORT GetAlarmTitleLength() const { return ShortValue(CapacityIndex::AlarmTitleLength); }
    LONG GetAlarmCameraLimit() const { return Value(CapacityIndex::AlarmCameraLimit); }
    SHORT GetAlarmCustomCommandCombinedLengthLimit() const
    {
        return ShortValue(CapacityIndex::AlarmCustomCommandCombinedLengthLimit);
    }
    LONG GetTimeEventLimit() const { return Value(CapacityIndex::TimeEventLimit); }
    LONG GetLogicalTimeEventNumberLimit() const { return Value(CapacityIndex::LogicalTimeEventNumberLimit); }
    SHORT GetTimeEventMessageLength() const { return ShortValue(CapacityIndex::TimeEventMessageLength); }
    LONG GetAudioGroupLimit() const { return Value(CapacityIndex::AudioGroupLimit); }
    LONG GetLogicalAudioGroupNumberLimit() const { return Value(CapacityIndex::LogicalAudioGroupNumberLimit); }
    SHORT GetAudioGroupTitleLength() const { return ShortValue(CapacityIndex::AudioGroupTitleLength); }
    LONG GetAudioGroupCameraLimit() const { return Value(CapacityIndex::AudioGroupCameraLimit); }
    LONG GetServiceRequestLimit() const { return Value(CapacityIndex::ServiceRequestLimit); }
    LONG GetServiceRequestActionLimit() const { return Value(CapacityIndex::ServiceRequestActionLimit); }
    SHORT GetServiceRequestActionCombinedLengthLimit() const
    {
        return ShortValue(CapacityIndex::ServiceRequestActionCombinedLengthLimit);
    }
    LONG GetQSLScriptDataLengthLimit() const { return Value(CapacityIndex::QSLScriptDataLengthLimit); }
    BOOL GetBaud115200Supported() const { return Value(CapacityIndex::Baud115200Supported); }
    BOOL GetControllerTemperatureSupported() const { return Value(CapacityIndex::ControllerTemperatureSupported); }
    BOOL GetConsolePortSupportsFastBaud() const { return Value(CapacityIndex::ConsolePortSupportsFastBaud); }
    BOOL GetPrinterPortSupportsFastBaud() const { return Value(CapacityIndex::PrinterPortSupportsFastBaud); }
    BOOL GetAlarmPortSupportsFastBaud() const { return Value(CapacityIndex::AlarmPortSupportsFastBaud); }

    // The script takes a longer length limit of the switcher's when it grows to it.
    void SetQSLScriptDataLengthLimit(LONG limit) { m_values[CapacityIndex::QSLScriptDataLengthLimit] = limit; }
    // The document takes the switcher's table sizes and limits while it goes on line: the
    // value at index (CapacityIndex) is stored without telling the sinks.
    void SetValue(int index, LONG value) { m_values[static_cast<size_t>(index)] = value; }
    // The value at index as the automation properties answer it.
    LONG GetValue(int index) const { return Value(index); }
    // The proxy of the switcher's capacity object, through which the document's objects read
    // the switcher's values.
    CHardwareCapacityProxy& GetHardwareCapacity() { return m_proxy; }

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    LONG Value(int index) const { return m_pDocument == nullptr ? 0 : m_values[static_cast<size_t>(index)]; }
    SHORT ShortValue(int index) const { return static_cast<SHORT>(Value(index)); }
    // The document's system model; 0 without a document.
    SHORT DocumentModel() const;
    void Store(CArchive& archive) const;
    void Load(CArchive& archive, UINT schema);
    // Applies one merge rule with the switcher's value; TRUE when it changed or differed.
    BOOL Merge(int index, LONG hardware);
    // Slows the console, printer and alarm ports down to rates a switcher without 115200 takes.
    void SlowDownFastPorts();
    // The document's capacity values with its model's limits applied.
    static Values LimitedValues(CConfigurationDocument& document);

    CHardwareCapacityProxy m_proxy;
    Values m_values{};
};

}  // namespace corvane::corv
