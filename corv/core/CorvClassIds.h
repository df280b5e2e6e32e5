// The class ids and names under which the configuration server is registered.
#pragma once

#include "platform/ole/Guid.h"

namespace corvane::corv {

// The document's template server: "Corvane.Document", {27CB0FAA-0DAA-11CE-B766-08000960C570}.
inline constexpr CLSID kCorvTemplateServerClass{
    0x27cb0faa, 0x0daa, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};
inline constexpr char kCorvTemplateServerProgId[] = "Corvane.Document";
// The document: {27CB0FAB-0DAA-11CE-B766-08000960C570}.
inline constexpr CLSID kCorvDocumentClass{0x27cb0fab, 0x0daa, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};
inline constexpr char kCorvDocumentProgId[] = "Corvane.Document.1";
// The application object: {A6B61503-CE3F-101B-9FA9-04021C009402}.
inline constexpr CLSID kCorvApplicationClass{
    0xa6b61503, 0xce3f, 0x101b, {0x9f, 0xa9, 0x04, 0x02, 0x1c, 0x00, 0x94, 0x02}};
inline constexpr char kCorvApplicationProgId[] = "Corvane.Application.1";
// A document's status client, CStatus: {D34F2A01-6DEA-11CF-93A2-080009C7118A}. No ProgID.
inline constexpr CLSID kCorvStatusClass{0xd34f2a01, 0x6dea, 0x11cf, {0x93, 0xa2, 0x08, 0x00, 0x09, 0xc7, 0x11, 0x8a}};
// The type library: {B1E789D0-02E0-11CE-B766-08000960C570}, version 0.0.
inline constexpr GUID kCorvTypeLibrary{0xb1e789d0, 0x02e0, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};
// The table transfer sink's dispinterface ITableEventHandler
// {BB4C27A0-DD26-11CE-B8BA-08000960C570}. Its coclass is served by no class factory: every
// table makes its own sink.
inline constexpr IID kTableEventHandlerInterface{
    0xbb4c27a0, 0xdd26, 0x11ce, {0xb8, 0xba, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

}  // namespace corvane::corv
