// Which icon the map gives the devices of a grid: the entry of the configuration server's
// resource library that names the grid's icon control. The library is found through the
// registry and read only for its strings and bitmaps. UI thread only.
#pragma once

#include "corv/gridkit/DeviceIconData.h"

#include <memory>

namespace corvane::corv {

// What the lookup reads of a resource library.
class IServerResourceLibrary {
public:
    virtual ~IServerResourceLibrary() = default;
    // FALSE when the library has no string of that id.
    virtual BOOL LoadString(UINT id, CString& text) = 0;
    // The header and bits of the named bitmap; FALSE when the library has none by that name.
    virtual BOOL LoadBitmap(const CString& name, DeviceIconBitmap& bitmap) = 0;
};

struct DeviceIconEntry {
    WORD iconIndex = 0;
    std::optional<DeviceIconBitmap> image;
    WORD bitmapNumber = 0;
};

// The icon of the first entry of the library's device table that names controlClsid and
// whose numbers and bitmap can be used; index 0 without an image when none can.
DeviceIconEntry FindDeviceIconEntry(IServerResourceLibrary& library, const CString& controlClsid);

// The path of the configuration server's resource library from the registry; empty when it
// is not installed.
CString FindServerResourceLibraryPath();

}  // namespace corvane::corv
