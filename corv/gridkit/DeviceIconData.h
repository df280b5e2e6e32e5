// The device-icon data that icon grids put beside their text on the clipboard and into a row
// drag, under the registered format "Mireth device control 2": which document and which map
// icon control the devices belong to, and one record per selected device. The bytes are the
// class library's archive form (little-endian; strings with their length prefix); the bitmap
// header is written field by field as 24 bytes, its bits pointer as a 32-bit 0, whatever the
// pointer size of the machine. UI thread only.
#pragma once

#include "corv/gridkit/GridTypes.h"
#include "platform/mfc/String.h"

#include <list>
#include <optional>
#include <span>
#include <vector>

namespace corvane::corv {

inline constexpr char kDeviceIconFormatName[] = "Mireth device control 2";

// A bitmap image of the icon: the header's fields and the bits that follow it.
struct DeviceIconBitmap {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    std::vector<BYTE> bits;

    friend bool operator==(const DeviceIconBitmap&, const DeviceIconBitmap&) = default;
};

struct CDeviceIconData {
    CString documentPath;
    CString controlClsid;             // registry form, with braces
    std::vector<LONG> deviceNumbers;  // in ascending row order
    WORD iconIndex = 0;
    // The first record carries the image when there is one, else every record the number.
    std::optional<DeviceIconBitmap> image;
    WORD bitmapNumber = 0;

    friend bool operator==(const CDeviceIconData&, const CDeviceIconData&) = default;
};

std::vector<BYTE> EncodeDeviceIconData(const CDeviceIconData& data);
// Empty when the bytes are short, carry a record marker out of place, or an image whose size
// cannot hold its header.
std::optional<CDeviceIconData> DecodeDeviceIconData(std::span<const BYTE> bytes);

// The data rows (below the fixed ones) of the selected cells, each once, ascending.
std::vector<int> SelectedDataRows(const std::list<CGridSelectedCell>& cells, int fixedRows);

}  // namespace corvane::corv
