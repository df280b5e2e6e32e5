/*
 * Decodes two-colour cursor files and caches the Qt cursors made from them. ReadCursorFile walks
 * from the directory to the first entry, then to the bitmap header, palette and two masks,
 * checking sizes before it reads each part, and fills the picture only on success. QCursorOf finds
 * the resource behind a handle, reads its file on first use and keeps the result for later calls;
 * its cache has no lock, so it belongs to one thread.
 */
#include "platform/ui/CursorFile.h"

#include "platform/ui/Resources.h"

#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint16_t kCursorType = 2;

// Reads size bytes, lowest first: 34 12 gives 0x1234. The caller must have checked that they
// exist, and size may be at most 4.
std::uint32_t Little(std::span<const unsigned char> bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// The leftmost pixel is a byte's top bit: x = 10 reads byte 1, shifted right by 5.
bool Bit(std::span<const unsigned char> row, int x)
{
    return (row[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
}

}  // namespace

bool ReadCursorFile(std::span<const unsigned char> bytes, CursorPicture& picture)
{
    if (bytes.size() < kDirectorySize + kEntrySize || Little(bytes, 0, 2) != 0 || Little(bytes, 2, 2) != kCursorType ||
        Little(bytes, 4, 2) == 0)
        return false;
    const std::size_t entry = kDirectorySize;
    const int hotX = static_cast<int>(Little(bytes, entry + 4, 2));
    const int hotY = static_cast<int>(Little(bytes, entry + 6, 2));
    const std::size_t offset = Little(bytes, entry + 12, 4);
    // Comparing offset first keeps the subtraction from wrapping below zero.
    if (offset > bytes.size() || bytes.size() - offset < kInfoHeaderSize || Little(bytes, offset, 4) != kInfoHeaderSize)
        return false;
    const auto width = static_cast<std::int32_t>(Little(bytes, offset + 4, 4));
    // The height counts the picture and its mask.
    const auto height = static_cast<std::int32_t>(Little(bytes, offset + 8, 4)) / 2;
    if (width <= 0 || width > 256 || height <= 0 || height > 256 || Little(bytes, offset + 14, 2) != 1)
        return false;
    const std::size_t palette = offset + kInfoHeaderSize;
    // Rows are padded to whole 32-bit words: a width of 32 takes 4 bytes, 33 takes 8.
    const std::size_t stride = static_cast<std::size_t>((width + 31) / 32 * 4);
    const std::size_t colours = palette;
    const std::size_t xorMask = palette + 2 * 4;
    const std::size_t andMask = xorMask + stride * static_cast<std::size_t>(height);
    // A 32 by 32 cursor needs 40 + 8 + 128 + 128 = 304 bytes from offset on. The palette lies
    // ahead of the masks, so this test covers its reads too.
    if (andMask + stride * static_cast<std::size_t>(height) > bytes.size())
        return false;
    // Palette entries are stored blue, green, red and a spare byte.
    const QRgb colour[2] = {qRgb(bytes[colours + 2], bytes[colours + 1], bytes[colours]),
                            qRgb(bytes[colours + 6], bytes[colours + 5], bytes[colours + 4])};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // The rows run from the bottom up.
        const std::size_t row = static_cast<std::size_t>(height - 1 - y) * stride;
        const auto picturedRow = bytes.subspan(xorMask + row, stride);
        const auto clearRow = bytes.subspan(andMask + row, stride);
        for (int x = 0; x < width; ++x) {
            const bool pictured = Bit(picturedRow, x);
            if (Bit(clearRow, x))
                // Clear, or the screen inverted, which the pointer shows as black.
                image.setPixel(x, y, pictured ? qRgb(0, 0, 0) : qRgba(0, 0, 0, 0));
            else
                image.setPixel(x, y, colour[pictured ? 1 : 0]);
        }
    }
    picture.image = std::move(image);
    // Read as unsigned 16-bit numbers, the hot spot cannot be negative; only its upper side needs
    // pulling into the picture.
    picture.hotX = std::min(hotX, width - 1);
    picture.hotY = std::min(hotY, height - 1);
    return true;
}

QCursor QCursorOf(HCURSOR cursor)
{
    const FileResource* resource = CursorResourceOf(cursor);
    if (resource == nullptr)
        return QCursor(Qt::ArrowCursor);
    // Keyed by the resource's address, which must therefore stay the same for as long as the
    // process runs.
    static std::map<const FileResource*, QCursor> loaded;
    const auto found = loaded.find(resource);
    if (found != loaded.end())
        return found->second;
    std::ifstream file(std::filesystem::path(resource->folder) / resource->path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    CursorPicture picture;
    QCursor made(Qt::ArrowCursor);
    if (ReadCursorFile(bytes, picture))
        made = QCursor(QPixmap::fromImage(picture.image), picture.hotX, picture.hotY);
    // A file that could not be read is remembered as the arrow, so it is not tried again.
    return loaded.emplace(resource, made).first->second;
}
