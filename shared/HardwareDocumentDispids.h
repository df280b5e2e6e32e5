// DISPIDs of the hardware document, the hardware server's automation root: its own members
// and, through its bases, those of every hardware object and of its primary controller.
// Request properties take the caller's sink and id and answer later on the sink under their
// own DISPID; so do the methods that take a sink.
#pragma once

#include "shared/ControllerDispids.h"
#include "shared/ObjectDispids.h"

namespace corvane {

namespace HardwareDocumentDispid {
using namespace ObjectDispid;
using namespace HardwareObjectDispid;
using namespace CommunicationProtocolDispid;
using namespace SystemControllerDispid;

inline constexpr DISPID Host = 0x1000006;
inline constexpr DISPID CorvaneID = 0x1000008;
inline constexpr DISPID SystemModel = 0x1800011;
inline constexpr DISPID Copyright = 0x180001E;
inline constexpr DISPID CentralizedDispatcher = 0x180001F;

inline constexpr DISPID DirectAccessInterface = 0x180044D;
inline constexpr DISPID DirectAccessAvailable = 0x180044E;
inline constexpr DISPID DirectAccessReady = 0x180044F;
inline constexpr DISPID RegisterDirectEventInterface = 0x180044A;
inline constexpr DISPID UnregisterDirectEventInteface = 0x180044B;  // spelled so

// The back-up controller and the tables.
inline constexpr DISPID BackUpController = 0x180001D;
inline constexpr DISPID CommunicationPortSetup = 0x1800012;
inline constexpr DISPID MiscellaneousSetup = 0x1800013;
inline constexpr DISPID Cameras = 0x1800014;
inline constexpr DISPID Monitors = 0x1800015;
inline constexpr DISPID Sequences = 0x1800016;
inline constexpr DISPID Keyboards = 0x1800017;
inline constexpr DISPID Users = 0x1800018;
inline constexpr DISPID MonitorGroups = 0x1800019;
inline constexpr DISPID Alarms = 0x180001A;
inline constexpr DISPID TimeEvents = 0x180001B;
inline constexpr DISPID QSLScript = 0x180001C;
inline constexpr DISPID AudioGroups = 0x1800F21;
inline constexpr DISPID ServiceRequests = 0x1800F22;

// Request properties.
inline constexpr DISPID WideMonitorBroadcastMessage = 0x1800203;
inline constexpr DISPID SystemTime = 0x1800222;
inline constexpr DISPID MonitorBroadcastMessage = 0x1800223;
inline constexpr DISPID ControllerInUse = 0x1800224;
inline constexpr DISPID ControllerMirroringEnabled = 0x1800225;

inline constexpr DISPID VideoBaysAndCardsStatus = 0x1800631;
inline constexpr DISPID MirroringUpdateInProgress = 0x1800632;

inline constexpr DISPID GoOnLine = 0x1800241;
inline constexpr DISPID PerformQSL = 0x1800243;
inline constexpr DISPID GoOffLineAndResetSystem = 0x1800244;
inline constexpr DISPID RefreshExternalBays = 0x1800245;
}  // namespace HardwareDocumentDispid

}  // namespace corvane
