// DISPIDs of the members that every automation object answers, and of the centralized
// dispatcher's own member. A member has the same DISPID on both servers and for every
// client; a member's DISPID carries its object's type code in its high part, and the
// members below, which every object has, carry 0x100.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

// The members of every object of both servers.
namespace ObjectDispid {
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
inline constexpr DISPID LocalAdvise = 0x1000044;
inline constexpr DISPID LocalUnadvise = 0x1000045;
inline constexpr DISPID Parent = 0x1000110;
inline constexpr DISPID SendAllHardwarePropertyChangeNotifications = 0x1000247;
}  // namespace ObjectDispid

// What the configuration server's objects add: every object its Application, every table
// and row its RawData.
namespace ConfigurationObjectDispid {
inline constexpr DISPID Application = 0x1000910;
inline constexpr DISPID RawData = 0x100080F;
}  // namespace ConfigurationObjectDispid

// What every object of the hardware server adds: the pair that direct access executes.
namespace HardwareObjectDispid {
inline constexpr DISPID DirectAccessCookie = 0x100041D;
inline constexpr DISPID ConvertDirectAccessDispid = 0x100044D;
}  // namespace HardwareObjectDispid

// The centralized dispatcher of either server, which takes the target's cookie as its first
// argument: this member answers the object itself rather than calling one of its members.
namespace CentralizedDispatcherDispid {
inline constexpr DISPID ObjectByCookie = 0x1F00010;
}  // namespace CentralizedDispatcherDispid

}  // namespace corvane
