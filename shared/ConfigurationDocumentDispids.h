// DISPIDs of the configuration document's dispatch interface. It answers the members of
// every object and the document members that the hardware document has under the same
// DISPIDs (named here from their homes), and members of its own. Members that take a sink
// and an id answer later on the sink under their own DISPID.
#pragma once

#include "shared/ControllerDispids.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/TableDispids.h"

namespace corvane {

namespace ConfigurationDocumentDispid {
using ConfigurationObjectDispid::Application;
using ObjectDispid::Advise;
using ObjectDispid::Cookie;
using ObjectDispid::Document;
using ObjectDispid::Hardware;
using ObjectDispid::ObjectType;
using ObjectDispid::OnLine;
using ObjectDispid::Parent;
using ObjectDispid::SendAllHardwarePropertyChangeNotifications;
using ObjectDispid::SoftwareRevision;
using ObjectDispid::SystemCapacity;
using ObjectDispid::Unadvise;
using ObjectDispid::Version;

// The on-line set-up's connection settings.
using CommunicationProtocolDispid::Baud;
using CommunicationProtocolDispid::DataBits;
using CommunicationProtocolDispid::Handshaking;
using CommunicationProtocolDispid::Parity;
using CommunicationProtocolDispid::StopBits;
using HardwareDocumentDispid::CorvaneID;
using HardwareDocumentDispid::Host;
using SystemControllerDispid::AutoBaud;
using SystemControllerDispid::ComPort;

using HardwareDocumentDispid::BackUpController;
using HardwareDocumentDispid::CentralizedDispatcher;
using HardwareDocumentDispid::Copyright;
using HardwareDocumentDispid::SystemModel;

// The tables.
using HardwareDocumentDispid::Alarms;
using HardwareDocumentDispid::AudioGroups;
using HardwareDocumentDispid::Cameras;
using HardwareDocumentDispid::CommunicationPortSetup;
using HardwareDocumentDispid::Keyboards;
using HardwareDocumentDispid::MiscellaneousSetup;
using HardwareDocumentDispid::MonitorGroups;
using HardwareDocumentDispid::Monitors;
using HardwareDocumentDispid::QSLScript;
using HardwareDocumentDispid::Sequences;
using HardwareDocumentDispid::ServiceRequests;
using HardwareDocumentDispid::TimeEvents;
using HardwareDocumentDispid::Users;

// Passed on to the hardware document.
using HardwareDocumentDispid::ControllerInUse;
using HardwareDocumentDispid::ControllerMirroringEnabled;  // "ControllerInMirroringEnabled" by name
using HardwareDocumentDispid::GoOffLineAndResetSystem;
using HardwareDocumentDispid::GoOnLine;
using HardwareDocumentDispid::MonitorBroadcastMessage;
using HardwareDocumentDispid::PerformQSL;
using HardwareDocumentDispid::SystemTime;
using HardwareDocumentDispid::WideMonitorBroadcastMessage;

// Answered without effect.
using TableDispid::Download;
using TableDispid::Upload;

inline constexpr DISPID Documents = 0x1200000;
inline constexpr DISPID StatusAppModified = 0x1800801;
inline constexpr DISPID Scenefield = 0x1800812;
inline constexpr DISPID SetSystemModel = 0x1800841;  // "SystemModel" by name
inline constexpr DISPID GoOffLine = 0x1800842;
inline constexpr DISPID StatusLineMessage = 0x1800845;
inline constexpr DISPID GetMonitorOATHStatus = 0x1800846;
inline constexpr DISPID GetKeyboardOATHStatus = 0x1800847;
inline constexpr DISPID ActivateAlarmGuidePage = 0x1800850;
inline constexpr DISPID ReleaseAlarmGuide = 0x1800851;
inline constexpr DISPID SetAlarmsOfType = 0x1800852;
inline constexpr DISPID GetAlarmsOfType = 0x1800853;

inline constexpr DISPID ClientDispatch = 0xFFFD0;
inline constexpr DISPID ResetClientDispatch = 0xFFFD1;
inline constexpr DISPID SetUserLoginInfo = 0xFFFD2;  // SetLoginUserInfo in the type library
// Declared by the type library; the configuration document does not answer it.
inline constexpr DISPID ReleaseVCRManagerDispatch = 0xFFFD3;
inline constexpr DISPID GetVisible = 0xFFFE0;
inline constexpr DISPID SetupCommPort = 0xFFFE2;
inline constexpr DISPID SetVisible = 0xFFFF0;
inline constexpr DISPID Activate = 0xFFFF1;
inline constexpr DISPID FullName = 0xFFFF5;
inline constexpr DISPID Name = 0xFFFF6;
inline constexpr DISPID Path = 0xFFFF7;
inline constexpr DISPID Saved = 0xFFFF8;
inline constexpr DISPID JumpToTable = 0xFFFFB;
inline constexpr DISPID Save = 0xFFFFC;
inline constexpr DISPID SaveAs = 0xFFFFD;
inline constexpr DISPID Close = 0xFFFFE;
}  // namespace ConfigurationDocumentDispid

}  // namespace corvane
