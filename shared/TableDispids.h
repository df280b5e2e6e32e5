// DISPIDs of the table bases of both servers: the members that tables add to those of every
// object (ObjectDispid). The members of each concrete table belong to that table. Item and
// NewEnum also answer DISPID_VALUE and DISPID_NEWENUM.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace TableDispid {
// Every table.
inline constexpr DISPID Count = 0x1000111;
inline constexpr DISPID Item = 0x1000141;
inline constexpr DISPID NewEnum = 0x1000142;  // _NewEnum
inline constexpr DISPID Download = 0x1000241;
inline constexpr DISPID Upload = 0x1000242;

// The device tables (cameras, monitors, keyboards) and the miscellaneous set-up.
inline constexpr DISPID DownloadOther = 0x1000243;
inline constexpr DISPID UploadOther = 0x1000244;
inline constexpr DISPID DownloadLockout = 0x1000245;
inline constexpr DISPID UploadLockout = 0x1000246;

// The configuration server's tables.
inline constexpr DISPID NewObject = 0x1000843;
inline constexpr DISPID CopyObject = 0x1000844;
inline constexpr DISPID SaveTable = 0x1000845;

// The configuration server's collection tables.
inline constexpr DISPID ConfiguredItems = 0x1000811;
inline constexpr DISPID PhysicalNumber = 0x1000812;
}  // namespace TableDispid

}  // namespace corvane
