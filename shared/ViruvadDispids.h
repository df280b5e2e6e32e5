// DISPIDs of the outside hand-off component's document ("Viruvad.Document") that the
// configuration server calls. Its methods answer a zero SCODE for success.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace ViruvadDocumentDispid {
inline constexpr DISPID Visible = 0x70000000;
inline constexpr DISPID Modified = 0x70000001;
inline constexpr DISPID Start = 0x70010001;
inline constexpr DISPID Stop = 0x70010002;
inline constexpr DISPID RunCommand = 0x7001000E;
inline constexpr DISPID AcceptSave = 0x7001000F;
inline constexpr DISPID Attach = 0x7001001C;
}  // namespace ViruvadDocumentDispid

}  // namespace corvane
