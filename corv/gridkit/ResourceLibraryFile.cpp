/*
 * Answers the icon lookup from a resource library that it owns: string requests pass straight
 * through, while a bitmap name is resolved to a file, which Qt then decodes into a
 * DeviceIconBitmap.
 */
#include "corv/gridkit/ResourceLibraryFile.h"

#include <QImage>

#include <cstring>

namespace corvane::corv {

CResourceLibraryFile::CResourceLibraryFile(std::unique_ptr<CServerResourceLibrary> library)
    : m_library(std::move(library))
{
}

BOOL CResourceLibraryFile::LoadString(UINT id, CString& text)
{
    return m_library->LoadString(id, text);
}

BOOL CResourceLibraryFile::LoadBitmap(const CString& name, DeviceIconBitmap& bitmap)
{
    CString file;
    if (!m_library->FindBitmap(name, file))
        return FALSE;
    const QImage read(QString::fromLocal8Bit(file.GetString()));
    if (read.isNull())
        return FALSE;
    // Whatever depth the file has, this format gives four bytes a pixel, so a row 16 pixels wide
    // takes 64 bytes.
    const QImage image = read.convertToFormat(QImage::Format_RGB32);
    constexpr int kBytesPerPixel = 4;
    // Built apart and moved out at the end, so a FALSE return leaves the caller's bitmap
    // untouched.
    DeviceIconBitmap result;
    result.bmWidth = image.width();
    result.bmHeight = image.height();
    result.bmWidthBytes = image.width() * kBytesPerPixel;
    result.bmPlanes = 1;
    result.bmBitsPixel = 32;
    result.bits.resize(static_cast<std::size_t>(result.bmWidthBytes) * static_cast<std::size_t>(image.height()));
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(result.bits.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(result.bmWidthBytes),
                    image.constScanLine(row), static_cast<std::size_t>(result.bmWidthBytes));
    bitmap = std::move(result);
    return TRUE;
}

}  // namespace corvane::corv
