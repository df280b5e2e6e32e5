/*
 * Converts device-icon data to a flat run of bytes and back, and reduces selected cells to their
 * rows. The encoder writes a short heading with the record count, then one record per device; if
 * there is an image, the first record carries it and later ones refer to it by a marker. The
 * decoder gives back either complete data or nothing. Nothing in the bytes names a field, so both
 * functions must keep the same order and widths.
 */
#include "corv/gridkit/DeviceIconData.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"

#include <algorithm>
#include <set>

namespace corvane::corv {

namespace {

// These two values share a field with the plain bitmap number, which leaves 0 to 0xFFFD for real
// numbers.
constexpr WORD kImageFollows = 0xFFFF;
constexpr WORD kSameImage = 0xFFFE;
// bmType, bmWidth, bmHeight, bmWidthBytes, bmPlanes, bmBitsPixel, and the bits pointer as 32
// bits: the header the receiver reads.
constexpr DWORD kBitmapHeaderSize = 24;

void StoreImage(CArchive& archive, const DeviceIconBitmap& image)
{
    // The size counts the header as well as the bits: 100 bytes of bits are announced as 124.
    archive << kImageFollows << static_cast<DWORD>(kBitmapHeaderSize + image.bits.size());
    archive << image.bmType << image.bmWidth << image.bmHeight << image.bmWidthBytes << image.bmPlanes
            << image.bmBitsPixel << static_cast<DWORD>(0);
    if (!image.bits.empty())
        archive.Write(image.bits.data(), static_cast<UINT>(image.bits.size()));
}

// Numbers the receiver reads as markers are written as 0.
WORD PlainBitmapNumber(WORD number)
{
    return number == kImageFollows || number == kSameImage ? 0 : number;
}

}  // namespace

std::vector<BYTE> EncodeDeviceIconData(const CDeviceIconData& data)
{
    CMemFile file;
    {
        // The archive buffers its output and flushes it when destroyed, so this inner block must
        // end before the file's length is read.
        CArchive archive(&file, CArchive::store);
        archive << data.documentPath << data.controlClsid << static_cast<DWORD>(data.deviceNumbers.size());
        bool first = true;
        for (const LONG number : data.deviceNumbers) {
            archive << CString() << static_cast<LONG>(0) << CString() << number << data.iconIndex;
            if (data.image && first)
                StoreImage(archive, *data.image);
            else if (data.image)
                archive << kSameImage << static_cast<DWORD>(0);
            else
                archive << PlainBitmapNumber(data.bitmapNumber);
            first = false;
        }
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Writing leaves the position at the end of the file; without the rewind the read would return
    // nothing.
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

std::optional<CDeviceIconData> DecodeDeviceIconData(std::span<const BYTE> bytes)
{
    std::vector<BYTE> copy(bytes.begin(), bytes.end());
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CDeviceIconData data;
    try {
        CArchive archive(&file, CArchive::load);
        DWORD count = 0;
        archive >> data.documentPath >> data.controlClsid >> count;
        // Each record takes at least 13 bytes: refuse a count the bytes cannot hold.
        archive.CheckRemaining(count, 13);
        for (DWORD i = 0; i < count; ++i) {
            CString reserved;
            LONG zero = 0;
            LONG number = 0;
            WORD index = 0;
            WORD marker = 0;
            archive >> reserved >> zero >> reserved >> number >> index >> marker;
            data.deviceNumbers.push_back(number);
            // Each record overwrites the index, so the last one counts; the encoder writes the
            // same index in all of them.
            data.iconIndex = index;
            if (i == 0 && marker == kImageFollows) {
                DWORD size = 0;
                DeviceIconBitmap image;
                DWORD pointer = 0;
                archive >> size;
                // The sizes are unsigned, so this test must precede the subtraction: a size of 10
                // less 24 would wrap to over four billion.
                if (size < kBitmapHeaderSize)
                    return std::nullopt;
                archive >> image.bmType >> image.bmWidth >> image.bmHeight >> image.bmWidthBytes >> image.bmPlanes >>
                    image.bmBitsPixel >> pointer;
                // The claimed size is held against the bytes left before the buffer is sized from
                // it.
                archive.CheckRemaining(size - kBitmapHeaderSize, 1);
                image.bits.resize(size - kBitmapHeaderSize);
                if (!image.bits.empty() &&
                    archive.Read(image.bits.data(), static_cast<UINT>(image.bits.size())) != image.bits.size())
                    return std::nullopt;
                data.image = std::move(image);
            } else if (i > 0 && data.image) {
                // Later records have a size field too, which is read to reach the next record and
                // otherwise ignored.
                DWORD zeroSize = 0;
                archive >> zeroSize;
                if (marker != kSameImage)
                    return std::nullopt;
            } else if (marker == kImageFollows || marker == kSameImage) {
                // With no image stored, a marker has nothing to refer to: 0xFFFE in the first
                // record, or either marker in a later one, ends the decoding.
                return std::nullopt;
            } else {
                data.bitmapNumber = marker;
            }
        }
    } catch (CException* error) {
        // The class library throws exceptions by pointer, and the handler has to release them
        // through Delete.
        error->Delete();
        return std::nullopt;
    }
    return data;
}

std::vector<int> SelectedDataRows(const std::list<CGridSelectedCell>& cells, int fixedRows)
{
    // The set both sorts and removes repeats: with one fixed row, cells in rows 5, 0, 2 and 5 give
    // 2 and 5.
    std::set<int> rows;
    for (const CGridSelectedCell& cell : cells) {
        if (cell.m_nRow >= fixedRows)
            rows.insert(cell.m_nRow);
    }
    return {rows.begin(), rows.end()};
}

}  // namespace corvane::corv
