// DISPIDs of the configuration server's application object and of its documents collection,
// besides the members that every object answers (ObjectDispid).
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace ApplicationDispid {
inline constexpr DISPID Documents = 0x1200000;
inline constexpr DISPID Visible = 0xFFFF0;
inline constexpr DISPID Activate = 0xFFFF1;
inline constexpr DISPID Quit = 0xFFFF2;
inline constexpr DISPID DoAbout = 0xFFFF3;
inline constexpr DISPID FullName = 0xFFFF5;
inline constexpr DISPID Name = 0xFFFF6;
// What the type library declares as the application's Parent; the object answers Parent
// under ObjectDispid::Parent only.
inline constexpr DISPID TypeLibraryParent = 0xFFFF7;
inline constexpr DISPID SetTitle = 0xFFFFF;
}  // namespace ApplicationDispid

// The collection also answers _NewEnum under DISPID_NEWENUM.
namespace DocumentsDispid {
inline constexpr DISPID Count = 0xFFFF0;
inline constexpr DISPID Add = 0xFFFF1;
inline constexpr DISPID Item = 0xFFFF2;
inline constexpr DISPID Remove = 0xFFFF3;
inline constexpr DISPID NewEnum = 0xFFFF4;
inline constexpr DISPID Open = 0xFFFFA;
inline constexpr DISPID Close = 0xFFFFB;
inline constexpr DISPID GetFileName = 0xFFFFC;
}  // namespace DocumentsDispid

}  // namespace corvane
