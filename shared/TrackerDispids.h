// DISPIDs of the outside figure tracker ("Orbisk.Application.1") that the configuration
// server calls: its application, the application's document collection and one document.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace TrackerApplicationDispid {
inline constexpr DISPID Documents = 0x1200000;
}  // namespace TrackerApplicationDispid

namespace TrackerDocumentsDispid {
inline constexpr DISPID Add = 0xFFFF1;
}  // namespace TrackerDocumentsDispid

namespace TrackerDocumentDispid {
inline constexpr DISPID ConfigurationDocument = 0x1000;
inline constexpr DISPID Close = 0x2000;
inline constexpr DISPID GetVisible = 0xFFFE0;
inline constexpr DISPID SetVisible = 0xFFFF0;
}  // namespace TrackerDocumentDispid

}  // namespace corvane
