// The DISPIDs of the hardware server's members as its interfaces publish them, written out as
// numbers: the proxy tests expect these, so that a wrong value in a shared header, which the
// proxies and the hardware server would both use, fails here.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corv::published {

namespace Object {
// Object and Row draw on one run of numbers: 0x1000013 is left free here and Row::Number takes it.
// A DISPID must be unique within its interface, so a new value has to avoid Row and Table wherever
// one interface carries both sets.
inline constexpr DISPID ObjectType = 0x1000010;
inline constexpr DISPID Document = 0x1000011;
inline constexpr DISPID Version = 0x1000012;
inline constexpr DISPID OnLine = 0x1000014;
inline constexpr DISPID SoftwareRevision = 0x1000015;
inline constexpr DISPID Cookie = 0x100001F;
inline constexpr DISPID SystemCapacity = 0x1000030;
inline constexpr DISPID Hardware = 0x1000031;
inline constexpr DISPID Advise = 0x1000042;
inline constexpr DISPID Unadvise = 0x1000043;
inline constexpr DISPID Parent = 0x1000110;
// Continues after Table, whose transfer members end at 0x1000246, so the two sets can sit on one
// interface without a clash.
inline constexpr DISPID SendAllHardwarePropertyChangeNotifications = 0x1000247;
}  // namespace Object

namespace Table {
inline constexpr DISPID Count = 0x1000111;
// An ordinary positive DISPID, not the standard DISPID_VALUE (0); an expected call can't use one
// for the other.
inline constexpr DISPID Item = 0x1000141;
// Likewise not the standard DISPID_NEWENUM, which is -4.
inline constexpr DISPID NewEnum = 0x1000142;
// The six transfers come in pairs, download before upload: 241/242, 243/244, 245/246. Swapping a
// pair still compiles, but a test would then expect the opposite transfer.
inline constexpr DISPID Download = 0x1000241;
inline constexpr DISPID Upload = 0x1000242;
inline constexpr DISPID DownloadOther = 0x1000243;
inline constexpr DISPID UploadOther = 0x1000244;
inline constexpr DISPID DownloadLockout = 0x1000245;
inline constexpr DISPID UploadLockout = 0x1000246;
}  // namespace Table

namespace Row {
// Fills the gap between Object::Version and Object::OnLine. RowProxiesTest expects this number
// from all five row proxies, so an edit here changes what is asked of each of them.
inline constexpr DISPID Number = 0x1000013;
inline constexpr DISPID ErrorDisplay = 0x1000211;
inline constexpr DISPID ErrorCode = 0x1000212;
inline constexpr DISPID LockingUser = 0x1000213;
// Stands apart from the run 0x1000211 to 0x1000213 above, so it can't be derived by counting on
// from LockingUser.
inline constexpr DISPID DisplayingError = 0x1000231;
}  // namespace Row

namespace HardwareDocument {
// Host and CorvaneID interleave with SystemController's ComPort (7) and AutoBaud (9); with
// CommunicationProtocol's 1 to 5 they use 0x1000001 to 0x1000009 once each.
inline constexpr DISPID Host = 0x1000006;
inline constexpr DISPID CorvaneID = 0x1000008;
inline constexpr DISPID SystemModel = 0x1800011;
inline constexpr DISPID CommunicationPortSetup = 0x1800012;
inline constexpr DISPID MiscellaneousSetup = 0x1800013;
// From here to TimeEvents, each number reappears in SystemCapacity as the matching limit: Cameras
// and CameraLimit are both 0x1800014. That is no clash, because a DISPID has meaning only within
// its own interface.
inline constexpr DISPID Cameras = 0x1800014;
inline constexpr DISPID Monitors = 0x1800015;
inline constexpr DISPID Sequences = 0x1800016;
inline constexpr DISPID Keyboards = 0x1800017;
inline constexpr DISPID Users = 0x1800018;
inline constexpr DISPID MonitorGroups = 0x1800019;
inline constexpr DISPID Alarms = 0x180001A;
inline constexpr DISPID TimeEvents = 0x180001B;
inline constexpr DISPID QSLScript = 0x180001C;
inline constexpr DISPID BackUpController = 0x180001D;
// 0x180001E is skipped, so this isn't the number right after BackUpController.
inline constexpr DISPID CentralizedDispatcher = 0x180001F;
inline constexpr DISPID WideMonitorBroadcastMessage = 0x1800203;
inline constexpr DISPID SystemTime = 0x1800222;
// Differs from WideMonitorBroadcastMessage by one digit, 0x1800223 against 0x1800203, and equals
// SystemCapacity::BroadcastMessageLength.
inline constexpr DISPID MonitorBroadcastMessage = 0x1800223;
inline constexpr DISPID ControllerInUse = 0x1800224;
inline constexpr DISPID ControllerMirroringEnabled = 0x1800225;
inline constexpr DISPID GoOnLine = 0x1800241;
// 0x1800242 has no constant here, so the numbers of the methods don't follow on from GoOnLine
// without a gap.
inline constexpr DISPID PerformQSL = 0x1800243;
inline constexpr DISPID GoOffLineAndResetSystem = 0x1800244;
// AudioGroups and ServiceRequests leave the run of the other tables but still match their limits
// in SystemCapacity, 0x1800F21 and 0x1800F22.
inline constexpr DISPID AudioGroups = 0x1800F21;
inline constexpr DISPID ServiceRequests = 0x1800F22;
}  // namespace HardwareDocument

namespace CommunicationProtocol {
inline constexpr DISPID Baud = 0x1000001;
inline constexpr DISPID DataBits = 0x1000002;
inline constexpr DISPID StopBits = 0x1000003;
inline constexpr DISPID Parity = 0x1000004;
inline constexpr DISPID Handshaking = 0x1000005;
}  // namespace CommunicationProtocol

namespace SystemController {
inline constexpr DISPID ComPort = 0x1000007;
inline constexpr DISPID AutoBaud = 0x1000009;
inline constexpr DISPID SystemVersion = 0x1800211;
inline constexpr DISPID SystemSpecificationVersion = 0x1800212;
// Shares its name with the sibling namespace DiagnosticInformation. The two coexist because this
// constant is scoped in SystemController; moved up into published, it would be a redefinition.
inline constexpr DISPID DiagnosticInformation = 0x1B10410;
}  // namespace SystemController

namespace DiagnosticInformation {
inline constexpr DISPID TableConfigurationDigest = 0x1B20612;
inline constexpr DISPID ControllerOperational = 0x1B20630;
inline constexpr DISPID ControllerOnLine = 0x1B20631;
inline constexpr DISPID ControllerGoOnLineResult = 0x1B20633;
}  // namespace DiagnosticInformation

namespace SystemCapacity {
inline constexpr DISPID CharacterSetSize = 0x1000801;
inline constexpr DISPID PrinterPortAvailable = 0x1910813;
inline constexpr DISPID AlarmPortAvailable = 0x1910814;
inline constexpr DISPID Comm1PortAvailable = 0x1910815;
inline constexpr DISPID Comm2PortAvailable = 0x1910816;
// Same number as HardwareDocument::MonitorBroadcastMessage, on a different object.
inline constexpr DISPID BroadcastMessageLength = 0x1800223;
// The 0x1920Fxx values run from 0x03 to 0x19 with no gap or repeat, but not in the order listed:
// 0x17 and 0x18 come next, then 0x04. Search the whole group before adding a number.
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
// Equals HardwareDocument::Cameras. A test that mixed up the two namespaces would still pass on
// the number, so qualify by the object under test.
inline constexpr DISPID CameraLimit = 0x1800014;
// The 0x1A00Fxx values are scattered through this namespace and use 0x01 to 0x19 once each. Their
// low digits repeat those of the 0x1920Fxx group: 0x1A00F17 and 0x1920F17 are different members.
inline constexpr DISPID LocalCameraLimit = 0x1A00F01;
inline constexpr DISPID TitledCameraLimit = 0x1A00F02;
inline constexpr DISPID LogicalCameraNumberLimit = 0x1A00F03;
inline constexpr DISPID CameraTitleLength = 0x1A00F04;
// Shares 0x1938234 with Camera::VideoLossDetectionCapable, which a camera row answers rather than
// the capacity object.
inline constexpr DISPID VideoLossDetection = 0x1938234;
inline constexpr DISPID SatelliteMaster = 0x1938823;
inline constexpr DISPID TotalTrunkLimit = 0x1A00F11;
inline constexpr DISPID RemoteBayLimit = 0x1938805;
inline constexpr DISPID TrunkMonitorLimit = 0x1938806;
inline constexpr DISPID CameraGroupLimit = 0x1938807;
inline constexpr DISPID MonitorLimit = 0x1800015;
inline constexpr DISPID LogicalMonitorNumberLimit = 0x1A00F05;
inline constexpr DISPID MonitorTitleLength = 0x1A00F06;
// Shares 0x1948011 with Monitor::VCR.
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
inline constexpr DISPID QSLScriptDataLengthLimit = 0x19B0801;
inline constexpr DISPID Baud115200Supported = 0x1A00F19;
// Lies among the 0x1B206xx numbers of DiagnosticInformation, not with the 0x1A00Fxx values around
// it.
inline constexpr DISPID ControllerTemperatureSupported = 0x1B20636;
inline constexpr DISPID ConsolePortSupportsFastBaud = 0x1A00F16;
inline constexpr DISPID PrinterPortSupportsFastBaud = 0x1A00F17;
inline constexpr DISPID AlarmPortSupportsFastBaud = 0x1A00F18;
}  // namespace SystemCapacity

namespace Cameras {
// Table numbers here differ from row numbers in one digit: 0x1930241 is this member, 0x1938241 is
// Camera::PerformRemoteFunction.
inline constexpr DISPID ConfigureVideoLossResponse = 0x1930241;
inline constexpr DISPID DownloadVideoLossResponse = 0x1930242;
inline constexpr DISPID UploadVideoLossResponse = 0x1930243;
inline constexpr DISPID DownloadRemoteLockout = 0x1930244;
inline constexpr DISPID UploadRemoteLockout = 0x1930245;
}  // namespace Cameras

namespace Camera {
// A property that can be read and written has one constant: get and put carry the same DISPID and
// differ in the call's flags.
inline constexpr DISPID RemoteLockUser = 0x1938222;
inline constexpr DISPID VideoPresent = 0x1938231;
inline constexpr DISPID AlarmDisplayingVideo = 0x1938233;
inline constexpr DISPID VideoLossDetectionCapable = 0x1938234;
inline constexpr DISPID VideoLossResponseActive = 0x1938235;
inline constexpr DISPID PositionDataAvailable = 0x1938236;
inline constexpr DISPID PerformRemoteFunction = 0x1938241;
inline constexpr DISPID PerformExtendedRemoteFunction = 0x1938242;
// 0x1938243 is skipped, so the position members start two past PerformExtendedRemoteFunction.
inline constexpr DISPID SetAbsolutePosition = 0x1938244;
inline constexpr DISPID GetAbsolutePosition = 0x1938245;
inline constexpr DISPID BeginRepetitivePositionUpdates = 0x1938246;
inline constexpr DISPID EndRepetitivePositionUpdates = 0x1938247;
inline constexpr DISPID GetDeviceInfo = 0x1938248;
}  // namespace Camera

namespace Monitors {
// One digit away from Monitor::AdvanceSequence, 0x1948241; the pair DownloadAlarm and UploadAlarm
// belongs to the table, not to a row.
inline constexpr DISPID DownloadAlarm = 0x1940241;
inline constexpr DISPID UploadAlarm = 0x1940242;
}  // namespace Monitors

namespace Monitor {
inline constexpr DISPID VCR = 0x1948011;
inline constexpr DISPID SequenceFirstMonitor = 0x1948213;
inline constexpr DISPID SequenceUser = 0x1948214;
inline constexpr DISPID SequenceKeyboard = 0x1948215;
inline constexpr DISPID CameraArmed = 0x1948219;
inline constexpr DISPID CameraAlarm = 0x194821B;
inline constexpr DISPID AlarmVideoIndex = 0x194821C;
// Inside this namespace the plain name Camera means this constant and hides the sibling namespace;
// from outside, Monitor::Camera and Camera::VideoPresent both resolve.
inline constexpr DISPID Camera = 0x1948221;
inline constexpr DISPID Sequence = 0x1948222;
inline constexpr DISPID SequenceForward = 0x1948226;
inline constexpr DISPID SequenceRun = 0x1948227;
inline constexpr DISPID LockUser = 0x1948228;
inline constexpr DISPID AlarmSequenceForward = 0x194822D;
inline constexpr DISPID AlarmSequenceRun = 0x194822E;
inline constexpr DISPID RespondingToAlarm = 0x194823A;
inline constexpr DISPID MonitorArmed = 0x194823F;
inline constexpr DISPID AdvanceSequence = 0x1948241;
inline constexpr DISPID AdvanceAlarmSequence = 0x1948242;
inline constexpr DISPID AcknowledgeAlarm = 0x1948243;
// BroadcastingMessage and ExtraMessage break from the 0x19482xx numbers of the members above.
inline constexpr DISPID BroadcastingMessage = 0x1948F10;
inline constexpr DISPID ExtraMessage = 0x1948F11;
}  // namespace Monitor

namespace Keyboard {
inline constexpr DISPID User = 0x1968221;
// A constant named like the sibling namespace Monitor, kept apart from it by the scope of
// Keyboard.
inline constexpr DISPID Monitor = 0x1968222;
inline constexpr DISPID PerformingRemoteFunction = 0x1968233;
inline constexpr DISPID BeepingAcknowledge = 0x1968234;
inline constexpr DISPID SoundBeep = 0x1968241;
inline constexpr DISPID Acknowledge = 0x1968242;
}  // namespace Keyboard

namespace Alarms {
// Acts on the table: 0x1990241 here against 0x1998241 for the single row's Alarm::ResetAlarm.
inline constexpr DISPID ResetAllAlarms = 0x1990241;
}  // namespace Alarms

namespace Alarm {
inline constexpr DISPID Active = 0x1998221;
inline constexpr DISPID DisplayingVideo = 0x1998232;
inline constexpr DISPID ResetAlarm = 0x1998241;
}  // namespace Alarm

namespace Sequences {
inline constexpr DISPID DeleteSequence = 0x1950241;
inline constexpr DISPID DownloadProgrammedSequences = 0x1950242;
inline constexpr DISPID UploadProgrammedSequences = 0x1950243;
inline constexpr DISPID DeleteAllSequences = 0x1950246;
// The single-sequence transfers are 0x1950644 and 0x1950645, with a 6 where the members above have
// a 2; they don't fill the gap between 0x1950243 and 0x1950246.
inline constexpr DISPID DownloadSequence = 0x1950644;
inline constexpr DISPID UploadSequence = 0x1950645;
}  // namespace Sequences

namespace TimeEvent {
// Ends in 8241 like a method of Camera, Monitor, Keyboard and Alarm; the digits before that tell
// the five apart.
inline constexpr DISPID Execute = 0x19A8241;
}  // namespace TimeEvent

}  // namespace corvane::corv::published
