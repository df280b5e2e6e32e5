// The compound file binary format, version 3 (512-byte sectors): pure code on byte buffers.
// ReadCompoundFile turns a file image into an element tree; WriteCompoundFile does the reverse.
#pragma once

#include "platform/ole/StorageElement.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace storage_format {

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::size_t kDirEntrySize = 128;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kIdsPerSector = kSectorSize / 4;
constexpr std::uint16_t kMinorVersion = 0x003E;
constexpr std::uint16_t kMajorVersion = 3;
constexpr std::uint16_t kByteOrder = 0xFFFE;
constexpr std::uint16_t kSectorShift = 9;
constexpr std::uint16_t kMiniSectorShift = 6;

constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

constexpr BYTE kTypeUnused = 0;
constexpr BYTE kTypeStorage = 1;
constexpr BYTE kTypeStream = 2;
constexpr BYTE kTypeRoot = 5;
constexpr BYTE kRed = 0;
constexpr BYTE kBlack = 1;

// Storages nested deeper than this below the root are refused as corrupt rather than risking
// the stack (the deepest may still hold streams); CStorage refuses to create them.
constexpr std::size_t kMaxNestingDepth = 256;

// Little-endian access, the only place the byte order is written.
inline std::uint16_t Get16(std::span<const BYTE> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t Get32(std::span<const BYTE> b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline void Put16(std::span<BYTE> b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}
inline void Put32(std::span<BYTE> b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace storage_format

// Parses a whole file image. On success *root is the root storage (named "Root Entry") and
// S_OK is returned. A file that does not start with the signature gives STG_E_FILEALREADYEXISTS
// (the code for "not a storage file"), a bad header STG_E_INVALIDHEADER, any other damage
// (chains out of range or cyclic, sizes beyond their chains, broken directory) STG_E_DOCFILECORRUPT.
// Entries whose names cannot be opened are read into their storage's damaged elements.
// Memory use is bounded by the size of the image.
HRESULT ReadCompoundFile(std::span<const BYTE> image, std::shared_ptr<StorageElement>* root);

// The image of a file holding root's tree, damaged elements included. Streams below 4096 bytes
// go to the mini stream.
std::vector<BYTE> WriteCompoundFile(const StorageElement& root);

// True when the image begins with the compound file signature.
bool HasCompoundFileSignature(std::span<const BYTE> image);
