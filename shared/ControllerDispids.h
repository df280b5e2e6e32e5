// DISPIDs of a switcher controller's objects: its serial settings, the controller itself and
// its diagnostic information, as the hardware server has them and the configuration
// server's controller objects answer them. The hardware document is its own primary
// controller; its back-up controller is a second controller object. Each namespace holds
// the members that its interface adds to those of every object (ObjectDispid).
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

// The serial settings of the port that reaches a controller.
namespace CommunicationProtocolDispid {
inline constexpr DISPID Baud = 0x1000001;
inline constexpr DISPID DataBits = 0x1000002;
inline constexpr DISPID StopBits = 0x1000003;
inline constexpr DISPID Parity = 0x1000004;
inline constexpr DISPID Handshaking = 0x1000005;
}  // namespace CommunicationProtocolDispid

// A controller, beyond its serial settings.
namespace SystemControllerDispid {
inline constexpr DISPID ComPort = 0x1000007;
inline constexpr DISPID AutoBaud = 0x1000009;
inline constexpr DISPID SystemVersion = 0x1800211;
inline constexpr DISPID SystemSpecificationVersion = 0x1800212;
inline constexpr DISPID DiagnosticInformation = 0x1B10410;
}  // namespace SystemControllerDispid

// A controller's health and the configuration digests it computes. A digest answer reaches
// the requester's sink under the digest's DISPID.
namespace DiagnosticInformationDispid {
inline constexpr DISPID ControllerOperational = 0x1B20630;
inline constexpr DISPID ControllerOnLine = 0x1B20631;
inline constexpr DISPID ControllerGoOnLineResult = 0x1B20633;
inline constexpr DISPID ControllerDetectedLanCarrier = 0x1B20634;
inline constexpr DISPID BatteryFailed = 0x1B20635;
inline constexpr DISPID ControllerTemperature = 0x1B20636;
inline constexpr DISPID ControllerTemperatureStatus = 0x1B20637;

inline constexpr DISPID TableConfigurationDigest = 0x1B20612;
inline constexpr DISPID CommunicationPortDigest = 0x1B2061F;
inline constexpr DISPID MiscellaneousDigest = 0x1B2061E;
inline constexpr DISPID CamerasDigest = 0x1B20613;
inline constexpr DISPID MonitorsDigest = 0x1B20614;
inline constexpr DISPID SequencesDigest = 0x1B20615;
inline constexpr DISPID KeyboardsDigest = 0x1B20616;
inline constexpr DISPID UsersDigest = 0x1B20617;
inline constexpr DISPID MonitorGroupsDigest = 0x1B20618;
inline constexpr DISPID AlarmsDigest = 0x1B20619;
inline constexpr DISPID TimeEventsDigest = 0x1B2061A;
inline constexpr DISPID QSLScriptDigest = 0x1B2061B;
inline constexpr DISPID AudioGroupsDigest = 0x1B20F21;
inline constexpr DISPID ServiceRequestsDigest = 0x1B20F22;
inline constexpr DISPID SequenceDigest = 0x1B2061D;

// The per-table digests by the high nibble of the table code, from 0x1 to 0xD: entry
// (tableCode >> 4) - 1.
inline constexpr DISPID TableDigests[] = {
    CommunicationPortDigest, MiscellaneousDigest, CamerasDigest,         MonitorsDigest, SequencesDigest,
    KeyboardsDigest,         UsersDigest,         MonitorGroupsDigest,   AlarmsDigest,   TimeEventsDigest,
    QSLScriptDigest,         AudioGroupsDigest,   ServiceRequestsDigest,
};
}  // namespace DiagnosticInformationDispid

// The configuration server's diagnostic information object numbers its members by their
// places in its dispatch map, not by the hardware server's DISPIDs above.
namespace ConfigurationDiagnosticInformationDispid {
inline constexpr DISPID ControllerOperational = 1;
inline constexpr DISPID ControllerOnLine = 2;
inline constexpr DISPID ControllerGoOnLineResult = 3;
inline constexpr DISPID TableConfigurationDigest = 4;
}  // namespace ConfigurationDiagnosticInformationDispid

}  // namespace corvane
