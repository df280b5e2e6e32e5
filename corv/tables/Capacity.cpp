#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/ExternalHold.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"

#include "platform/mfc/Archive.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace corvane::corv {

IMPLEMENT_SERIAL(CCapacity, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

namespace I = CapacityIndex;

// A two-controller configuration read from a file older than this schema never offers the
// expand-console port, whatever the file holds.
constexpr UINT kExpandConsoleSchema = 10;
constexpr SHORT kDualControllerModel = 5;
constexpr SHORT kCompactModel = 6;

bool Carries(UINT schema, const CapacityMember& member)
{
    return member.readFromSchema == 0 || (IsGivenSchema(schema) && schema >= member.readFromSchema);
}

LONG ModelDefault(int index, SHORT model)
{
    if (model < 0 || model >= kSystemModelCount)
        return 0;
    return kCapacityMembers[index].defaults[model];
}

CCapacity::Values ModelValues(SHORT model)
{
    CCapacity::Values values{};
    for (int index = 0; index < kCapacityValueCount; ++index)
        values[static_cast<size_t>(index)] = ModelDefault(index, model);
    return values;
}

// What a standard model lacks of the features and limits its default row offers.
struct ModelLimit {
    int index;
    LONG value;
};

constexpr ModelLimit kStandardModelLimits[] = {
    {I::KeyboardTitleLength, 0},
    {I::CameraDisplayControlStatusAvailable, FALSE},
    {I::EnableVideoLossSyncOverrideAvailable, FALSE},
    {I::EnableKeyboardPasswordLoginAvailable, FALSE},
    {I::EnableConsolePasswordLoginAvailable, FALSE},
    {I::TrunkMonitorLimit, 64},
    {I::AudioGroupLimit, 0},
    {I::LogicalAudioGroupNumberLimit, 0},
    {I::AudioGroupTitleLength, 0},
    {I::AudioGroupCameraLimit, 0},
    {I::ServiceRequestLimit, 0},
    {I::ServiceRequestActionLimit, 0},
    {I::ServiceRequestActionCombinedLengthLimit, 0},
};

constexpr ModelLimit kCompactModelLimits[] = {
    {I::MonitorOverlayXPositionLimit, 4},
    {I::MonitorOverlayYPositionLimit, 10},
};

void Apply(CCapacity::Values& values, std::span<const ModelLimit> limits)
{
    for (const ModelLimit& limit : limits)
        values[static_cast<size_t>(limit.index)] = limit.value;
}

void LimitToModel(CCapacity::Values& values, SHORT model)
{
    if (model == 0)
        return;
    Apply(values, kStandardModelLimits);
    if (model == kCompactModel)
        Apply(values, kCompactModelLimits);
}

LONG ReadHardware(CHardwareCapacityProxy& hardware, const CapacityMember& member)
{
    return member.getShort != nullptr ? (hardware.*member.getShort)() : (hardware.*member.getLong)();
}

// The members that the go-on-line check lets the switcher lack.
constexpr int kDeviceMembers[] = {
    I::CameraLimit,
    I::KeyboardLimit,
    I::CameraDisplayControlStatusAvailable,
    I::EnableVideoLossSyncOverrideAvailable,
    I::KeyboardTitleLength,
    I::Baud115200Supported,
    I::ControllerTemperatureSupported,
};

// The models that read their capacity from the switcher.
constexpr SHORT kSwitcherCapacityModels[] = {2, 4, kDualControllerModel};

bool ReadsSwitcherCapacity(SHORT model)
{
    return std::find(std::begin(kSwitcherCapacityModels), std::end(kSwitcherCapacityModels), model) !=
           std::end(kSwitcherCapacityModels);
}

// The rates a switcher without 115200 baud cannot run, and what replaces them.
struct BaudStep {
    LONG from;
    LONG to;
};

constexpr BaudStep kSlowerBauds[] = {{38400, 19200}, {115200, 57600}};

constexpr CommunicationPortRole kFastPorts[] = {
    CommunicationPortRole::Console,
    CommunicationPortRole::Printer,
    CommunicationPortRole::Alarm,
};

}  // namespace

CCapacity::CCapacity() : CNoRawDataCorvaneObject(nullptr)
{
    m_pTwinProxy = &m_proxy;
}

CCapacity::CCapacity(CConfigurationDocument* document)
    : CNoRawDataCorvaneObject(document), m_values(ModelValues(document->GetSystemModel()))
{
    m_pTwinProxy = &m_proxy;
}

CCapacity::~CCapacity()
{
    m_proxy.GetHandle().Release();
}

SHORT CCapacity::DocumentModel() const
{
    return m_pDocument == nullptr ? 0 : m_pDocument->GetSystemModel();
}

void CCapacity::SerializeData(CArchive& archive, UINT schema)
{
    if (archive.IsStoring())
        Store(archive);
    else
        Load(archive, schema);
}

void CCapacity::Store(CArchive& archive) const
{
    for (int index = 0; index < kCapacityValueCount; ++index) {
        const LONG value = m_values[static_cast<size_t>(index)];
        if (kCapacityMembers[index].type == CapacityType::I2)
            archive << static_cast<SHORT>(value);
        else
            archive << value;
    }
}

void CCapacity::Load(CArchive& archive, UINT schema)
{
    const SHORT model = DocumentModel();
    for (int index = 0; index < kCapacityValueCount; ++index) {
        const CapacityMember& member = kCapacityMembers[index];
        LONG& value = m_values[static_cast<size_t>(index)];
        if (Carries(schema, member)) {
            if (member.type == CapacityType::I2) {
                SHORT stored = 0;
                archive >> stored;
                value = stored;
            } else {
                archive >> value;
            }
        } else if (member.olderFile == OlderFile::SetTrue) {
            value = TRUE;
        } else if (member.olderFile == OlderFile::ModelDefault) {
            value = ModelDefault(index, model);
        }
    }
    if (model == kDualControllerModel && IsGivenSchema(schema) && schema < kExpandConsoleSchema)
        m_values[I::ExpandConsolePortAvailable] = FALSE;
}

void CCapacity::ApplyModelLimits(SHORT model)
{
    LimitToModel(m_values, model);
}

BOOL CCapacity::UpdateFromHardware()
{
    CExternalHold hold(*this);
    BOOL changed = FALSE;
    for (int index = 0; index < kCapacityValueCount; ++index) {
        const CapacityMember& member = kCapacityMembers[index];
        if (member.rule == HardwareRule::None)
            continue;
        if (Merge(index, ReadHardware(m_proxy, member)))
            changed = TRUE;
    }
    return changed;
}

BOOL CCapacity::Merge(int index, LONG hardware)
{
    LONG& value = m_values[static_cast<size_t>(index)];
    switch (kCapacityMembers[index].rule) {
    case HardwareRule::None:
        return FALSE;
    case HardwareRule::Raise:
        if (hardware <= value)
            return FALSE;
        value = hardware;
        return TRUE;
    case HardwareRule::Enable:
        if (value != FALSE || hardware == 0)
            return FALSE;
        value = TRUE;
        return TRUE;
    case HardwareRule::Replace:
        if (hardware == value)
            return FALSE;
        value = hardware;
        return TRUE;
    case HardwareRule::KeyboardTitle:
        if (hardware == value)
            return FALSE;
        // A longer switcher length is reported but not taken: the titles already fit.
        if (hardware < value) {
            value = hardware;
            m_pDocument->CutKeyboardTitles(static_cast<SHORT>(hardware));
        }
        return TRUE;
    case HardwareRule::Baud115200:
        if (hardware == value)
            return FALSE;
        if (value > hardware)
            SlowDownFastPorts();
        value = hardware;
        return TRUE;
    }
    return FALSE;
}

void CCapacity::SlowDownFastPorts()
{
    for (CommunicationPortRole port : kFastPorts) {
        const LONG baud = m_pDocument->GetPortBaud(port);
        for (const BaudStep& step : kSlowerBauds) {
            if (baud == step.from)
                m_pDocument->SetPortBaud(port, step.to);
        }
    }
}

CCapacity::Values CCapacity::LimitedValues(CConfigurationDocument& document)
{
    const CCapacity* capacity = document.GetCapacity();
    Values values = capacity == nullptr ? Values{} : capacity->m_values;
    LimitToModel(values, document.GetSystemModel());
    return values;
}

int CCapacity::CountLimitsAboveHardware(CConfigurationDocument& document, CHardwareCapacityProxy& hardware)
{
    const Values values = LimitedValues(document);
    int count = 0;
    for (int index = 0; index < kCapacityValueCount; ++index) {
        if (values[static_cast<size_t>(index)] > ReadHardware(hardware, kCapacityMembers[index]))
            ++count;
    }
    return count;
}

int CCapacity::CountDeviceLimitsAboveHardware(CConfigurationDocument& document, CHardwareCapacityProxy& hardware)
{
    if (!ReadsSwitcherCapacity(document.GetSystemModel()))
        return 0;
    const Values values = LimitedValues(document);
    int count = 0;
    for (int index : kDeviceMembers) {
        if (values[static_cast<size_t>(index)] > ReadHardware(hardware, kCapacityMembers[index]))
            ++count;
    }
    return count;
}

LONG CCapacity::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::Capacity;
}

LPDISPATCH CCapacity::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

namespace D = SystemCapacityDispid;

BEGIN_INTERFACE_MAP(CCapacity, CNoRawDataCorvaneObject)
    DISPATCH_INTERFACE_PART(kCapacityInterface)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CCapacity, CNoRawDataCorvaneObject)
    DISP_PROPERTY_EX_ID(CCapacity, "CharacterSetSize", D::CharacterSetSize, GetCharacterSetSize, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "PrinterPortAvailable", D::PrinterPortAvailable, GetPrinterPortAvailable,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "AlarmPortAvailable", D::AlarmPortAvailable, GetAlarmPortAvailable, SetNotSupported,
                        VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "Comm1PortAvailable", D::Comm1PortAvailable, GetComm1PortAvailable, SetNotSupported,
                        VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "Comm2PortAvailable", D::Comm2PortAvailable, GetComm2PortAvailable, SetNotSupported,
                        VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BroadcastMessageLength", D::BroadcastMessageLength, GetBroadcastMessageLength,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "BroadcastDurationLimit", D::BroadcastDurationLimit, GetBroadcastDurationLimit,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "EnableKeyboardPasswordLoginAvailable", D::EnableKeyboardPasswordLoginAvailable,
                        GetEnableKeyboardPasswordLoginAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "EnableConsolePasswordLoginAvailable", D::EnableConsolePasswordLoginAvailable,
                        GetEnableConsolePasswordLoginAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "AdministratorLoginMultipleKeyboardsAvailable",
                        D::AdministratorLoginMultipleKeyboardsAvailable,
                        GetAdministratorLoginMultipleKeyboardsAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "UserLoginDefaultCameraAvailable", D::UserLoginDefaultCameraAvailable,
                        GetUserLoginDefaultCameraAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "PrimaryKeyboardsOnPortExpanderAvailable",
                        D::PrimaryKeyboardsOnPortExpanderAvailable, GetPrimaryKeyboardsOnPortExpanderAvailable,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "CameraDisplayLeadingZeroAvailable", D::CameraDisplayLeadingZeroAvailable,
                        GetCameraDisplayLeadingZeroAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "CameraDisplayFourDigitsAvailable", D::CameraDisplayFourDigitsAvailable,
                        GetCameraDisplayFourDigitsAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "CameraDisplayControlStatusAvailable", D::CameraDisplayControlStatusAvailable,
                        GetCameraDisplayControlStatusAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "PrintLogLimitedFormatAvailable", D::PrintLogLimitedFormatAvailable,
                        GetPrintLogLimitedFormatAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "UsePhysicalCameraNumberForOSRDAvailable",
                        D::UsePhysicalCameraNumberForOSRDAvailable, GetUsePhysicalCameraNumberForOSRDAvailable,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "EnableVariableSpeedOSRDAvailable", D::EnableVariableSpeedOSRDAvailable,
                        GetEnableVariableSpeedOSRDAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "EnableVideoLossSyncOverrideAvailable", D::EnableVideoLossSyncOverrideAvailable,
                        GetEnableVideoLossSyncOverrideAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BiphaseCrosspointSet1Available", D::BiphaseCrosspointSet1Available,
                        GetBiphaseCrosspointSet1Available, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BiphaseCrosspointSet2Available", D::BiphaseCrosspointSet2Available,
                        GetBiphaseCrosspointSet2Available, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BiphaseCrosspointsLogicalAvailable", D::BiphaseCrosspointsLogicalAvailable,
                        GetBiphaseCrosspointsLogicalAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BiphaseAlarmSet1Available", D::BiphaseAlarmSet1Available,
                        GetBiphaseAlarmSet1Available, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BiphaseAlarmSet2Available", D::BiphaseAlarmSet2Available,
                        GetBiphaseAlarmSet2Available, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BiphaseAlarmSet3Available", D::BiphaseAlarmSet3Available,
                        GetBiphaseAlarmSet3Available, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BiphaseAlarmSet4Available", D::BiphaseAlarmSet4Available,
                        GetBiphaseAlarmSet4Available, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "BiphaseAlarmCrosspointsAvailable", D::BiphaseAlarmCrosspointsAvailable,
                        GetBiphaseAlarmCrosspointsAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "ExpandConsolePortAvailable", D::ExpandConsolePortAvailable,
                        GetExpandConsolePortAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "ExpandPrinterPortAvailable", D::ExpandPrinterPortAvailable,
                        GetExpandPrinterPortAvailable, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "CameraLimit", D::CameraLimit, GetCameraLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LocalCameraLimit", D::LocalCameraLimit, GetLocalCameraLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "TitledCameraLimit", D::TitledCameraLimit, GetTitledCameraLimit, SetNotSupported,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalCameraNumberLimit", D::LogicalCameraNumberLimit, GetLogicalCameraNumberLimit,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "CameraTitleLength", D::CameraTitleLength, GetCameraTitleLength, SetNotSupported,
                        VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "VideoLossDetection", D::VideoLossDetection, GetVideoLossDetection, SetNotSupported,
                        VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "SatelliteMaster", D::SatelliteMaster, GetSatelliteMaster, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "TotalTrunkLimit", D::TotalTrunkLimit, GetTotalTrunkLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "RemoteBayLimit", D::RemoteBayLimit, GetRemoteBayLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "TrunkMonitorLimit", D::TrunkMonitorLimit, GetTrunkMonitorLimit, SetNotSupported,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "CameraGroupLimit", D::CameraGroupLimit, GetCameraGroupLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "MonitorLimit", D::MonitorLimit, GetMonitorLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalMonitorNumberLimit", D::LogicalMonitorNumberLimit,
                        GetLogicalMonitorNumberLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "MonitorTitleLength", D::MonitorTitleLength, GetMonitorTitleLength, SetNotSupported,
                        VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "ControlVCR", D::ControlVCR, GetControlVCR, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "MonitorOverlayBrightnessLimit", D::MonitorOverlayBrightnessLimit,
                        GetMonitorOverlayBrightnessLimit, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "MonitorOverlayXPositionLimit", D::MonitorOverlayXPositionLimit,
                        GetMonitorOverlayXPositionLimit, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "MonitorOverlayYPositionLimit", D::MonitorOverlayYPositionLimit,
                        GetMonitorOverlayYPositionLimit, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "SequenceLimit", D::SequenceLimit, GetSequenceLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalSequenceNumberLimit", D::LogicalSequenceNumberLimit,
                        GetLogicalSequenceNumberLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "SequenceTitleLength", D::SequenceTitleLength, GetSequenceTitleLength,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "SequenceStepTotalLimit", D::SequenceStepTotalLimit, GetSequenceStepTotalLimit,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "SequenceStepDwellTimeLimit", D::SequenceStepDwellTimeLimit,
                        GetSequenceStepDwellTimeLimit, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "KeyboardLimit", D::KeyboardLimit, GetKeyboardLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalKeyboardNumberLimit", D::LogicalKeyboardNumberLimit,
                        GetLogicalKeyboardNumberLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "KeyboardTitleLength", D::KeyboardTitleLength, GetKeyboardTitleLength,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "UserLimit", D::UserLimit, GetUserLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalUserNumberLimit", D::LogicalUserNumberLimit, GetLogicalUserNumberLimit,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "UserNameLength", D::UserNameLength, GetUserNameLength, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "UserPasswordLength", D::UserPasswordLength, GetUserPasswordLength, SetNotSupported,
                        VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "UserPriorityLimit", D::UserPriorityLimit, GetUserPriorityLimit, SetNotSupported,
                        VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "MonitorGroupLimit", D::MonitorGroupLimit, GetMonitorGroupLimit, SetNotSupported,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalMonitorGroupNumberLimit", D::LogicalMonitorGroupNumberLimit,
                        GetLogicalMonitorGroupNumberLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "AlarmCaptureTimeLimit", D::AlarmCaptureTimeLimit, GetAlarmCaptureTimeLimit,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "AlarmStepDwellTimeLimit", D::AlarmStepDwellTimeLimit, GetAlarmStepDwellTimeLimit,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "AlarmLimit", D::AlarmLimit, GetAlarmLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalAlarmNumberLimit", D::LogicalAlarmNumberLimit, GetLogicalAlarmNumberLimit,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "AlarmTitleLength", D::AlarmTitleLength, GetAlarmTitleLength, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "AlarmCameraLimit", D::AlarmCameraLimit, GetAlarmCameraLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "AlarmCustomCommandCombinedLengthLimit", D::AlarmCustomCommandCombinedLengthLimit,
                        GetAlarmCustomCommandCombinedLengthLimit, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "TimeEventLimit", D::TimeEventLimit, GetTimeEventLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalTimeEventNumberLimit", D::LogicalTimeEventNumberLimit,
                        GetLogicalTimeEventNumberLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "TimeEventMessageLength", D::TimeEventMessageLength, GetTimeEventMessageLength,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "AudioGroupLimit", D::AudioGroupLimit, GetAudioGroupLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "LogicalAudioGroupNumberLimit", D::LogicalAudioGroupNumberLimit,
                        GetLogicalAudioGroupNumberLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "AudioGroupTitleLength", D::AudioGroupTitleLength, GetAudioGroupTitleLength,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "AudioGroupCameraLimit", D::AudioGroupCameraLimit, GetAudioGroupCameraLimit,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "ServiceRequestLimit", D::ServiceRequestLimit, GetServiceRequestLimit,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "ServiceRequestActionLimit", D::ServiceRequestActionLimit,
                        GetServiceRequestActionLimit, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "ServiceRequestActionCombinedLengthLimit",
                        D::ServiceRequestActionCombinedLengthLimit, GetServiceRequestActionCombinedLengthLimit,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCapacity, "QSLScriptDataLengthLimit", D::QSLScriptDataLengthLimit, GetQSLScriptDataLengthLimit,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCapacity, "Baud115200Supported", D::Baud115200Supported, GetBaud115200Supported,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "ControllerTemperatureSupported", D::ControllerTemperatureSupported,
                        GetControllerTemperatureSupported, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "ConsolePortSupportsFastBaud", D::ConsolePortSupportsFastBaud,
                        GetConsolePortSupportsFastBaud, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "PrinterPortSupportsFastBaud", D::PrinterPortSupportsFastBaud,
                        GetPrinterPortSupportsFastBaud, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCapacity, "AlarmPortSupportsFastBaud", D::AlarmPortSupportsFastBaud,
                        GetAlarmPortSupportsFastBaud, SetNotSupported, VT_BOOL)
END_DISPATCH_MAP()

}  // namespace corvane::corv
