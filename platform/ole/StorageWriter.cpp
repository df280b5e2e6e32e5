/*
 * Turns a tree of StorageElements into the bytes of a compound file, built in memory. The tree is
 * first flattened into directory entries, then stream contents are laid out, followed by the mini
 * FAT, the directory, the FAT and the DIFAT; the header is filled in last, in room kept at the
 * front. Places are handed out by table length: the next free sector's number is the current size
 * of fat_. Each append to body_ before Finish must therefore go with a chain of the same number of
 * sectors in fat_, in the same order.
 */
#include "platform/ole/StorageFormat.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace storage_format;

namespace {

// One directory entry in the making. The element is borrowed from the caller's tree, left, right
// and child are indexes into entries_, and start is a mini sector number for small streams but a
// sector number for big ones and the root.
struct OutEntry {
    const StorageElement* element;
    BYTE type;
    BYTE color = kBlack;
    std::uint32_t left = kNoStream;
    std::uint32_t right = kNoStream;
    std::uint32_t child = kNoStream;
    std::uint32_t start = kEndOfChain;
    std::uint32_t size = 0;
};

// Rounds up to whole units: 100 bytes in units of 64 give 163 / 64 = 2, and 0 bytes give 0.
std::size_t SectorsFor(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit;
}

// Good for one Write, since the tables only grow and the finished image is moved out of body_.
class Writer {
public:
    std::vector<BYTE> Write(const StorageElement& root)
    {
        // The root must be entry 0, because PlaceStreams stores the mini stream's place there. The
        // later steps depend on this order too: reserving needs the full list of entries, and the
        // directory can be written only once the streams have their start and size.
        entries_.push_back({&root, kTypeRoot});
        AddChildren(0);
        ReserveImage();
        PlaceStreams();
        return Assemble();
    }

private:
    // Lists a storage's children as a balanced tree in name order: the nodes of the deepest
    // level red, all others black, which keeps every path's count of black nodes equal.
    void AddChildren(std::size_t parent)
    {
        // This refers to the element, not to the entry, so it stays valid when entries_ grows and
        // moves.
        const StorageElement& storage = *entries_[parent].element;
        std::vector<const StorageElement*> sorted;
        for (const auto& [name, child] : storage.children)
            sorted.push_back(child.get());
        for (const auto& child : storage.damaged)
            sorted.push_back(child.get());
        // The search tree built below needs this order. Being stable, the sort leaves equal names
        // with those from children ahead of those from damaged.
        std::stable_sort(sorted.begin(), sorted.end(), [](const StorageElement* a, const StorageElement* b) {
            return CompareStorageNames(a->name, b->name) < 0;
        });
        if (sorted.empty())
            return;
        // Siblings are added as one unbroken run before any grandchildren, so sorted[i] is entry
        // first + i throughout this call.
        const std::size_t first = entries_.size();
        for (const StorageElement* child : sorted)
            entries_.push_back({child, child->type == STGTY_STREAM ? kTypeStream : kTypeStorage});
        std::size_t maxDepth = 0;
        std::vector<std::size_t> depth(sorted.size(), 0);
        const std::uint32_t top = Balance(first, 0, sorted.size(), 0, &depth, &maxDepth);
        // A lone child is the top of its tree and stays black. With three children, the middle one
        // is black at depth 0 and the other two are red at depth 1.
        if (maxDepth > 0)
            for (std::size_t i = 0; i < sorted.size(); ++i)
                if (depth[i] == maxDepth)
                    entries_[first + i].color = kRed;
        entries_[parent].child = top;
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (entries_[first + i].type == kTypeStorage)
                AddChildren(first + i);
    }

    // Makes the middle of [lo, hi) the node, builds both halves below it and returns the node's
    // entry index, or kNoStream for an empty range. For four children the top is index 2, with 1
    // on its left, 3 on its right and 0 below 1. Halving keeps leaf depths within one level of
    // each other, which the colouring relies on.
    std::uint32_t Balance(std::size_t first, std::size_t lo, std::size_t hi, std::size_t level,
                          std::vector<std::size_t>* depth, std::size_t* maxDepth)
    {
        if (lo >= hi)
            return kNoStream;
        const std::size_t mid = lo + (hi - lo) / 2;
        (*depth)[mid] = level;
        *maxDepth = std::max(*maxDepth, level);
        OutEntry& e = entries_[first + mid];
        e.left = Balance(first, lo, mid, level + 1, depth, maxDepth);
        entries_[first + mid].right = Balance(first, mid + 1, hi, level + 1, depth, maxDepth);
        return static_cast<std::uint32_t>(first + mid);
    }

    // The image is built in one buffer that starts with room for the header, which is one
    // sector long, so that no stream's bytes are copied twice or moved by a reallocation.
    void ReserveImage()
    {
        // With a header of one sector, sector n starts at (n + 1) * kSectorSize, and padding body_
        // to a multiple of the sector size also aligns the sectors.
        static_assert(kHeaderSize == kSectorSize);
        std::size_t bytes = kHeaderSize;
        std::size_t small = 0;
        for (const OutEntry& e : entries_) {
            const std::size_t size = e.element->data.size();
            if (e.type != kTypeStream)
                continue;
            // This must split the streams as PlaceStreams does; a stream of exactly the cutoff
            // size goes into regular sectors.
            if (size < kMiniStreamCutoff)
                small += SectorsFor(size, kMiniSectorSize) * kMiniSectorSize;
            else
                bytes += SectorsFor(size, kSectorSize) * kSectorSize;
        }
        miniStream_.reserve(small);
        // The mini stream, the tables and the directory are small beside the streams.
        body_.reserve(bytes + 2 * small + entries_.size() * kDirEntrySize + bytes / 64 + 8 * kSectorSize);
        // The zeros hold the header's place and remain in the fields that PutHeader does not
        // write.
        body_.resize(kHeaderSize, 0);
    }

    // Gives each stream its place: big ones a chain of sectors, small ones a chain of mini sectors.
    void PlaceStreams()
    {
        for (OutEntry& e : entries_) {
            // An empty stream takes no sector and keeps its defaults, kEndOfChain and size 0.
            if (e.type != kTypeStream || e.element->data.empty())
                continue;
            const auto& data = e.element->data;
            e.size = static_cast<std::uint32_t>(data.size());
            if (data.size() < kMiniStreamCutoff) {
                // The start is read before Chain lengthens the table. If mini sectors are 64
                // bytes, a first stream of 100 bytes starts at 0, gets the links 1 and
                // kEndOfChain, and fills 128 bytes.
                e.start = static_cast<std::uint32_t>(miniFat_.size());
                Chain(&miniFat_, SectorsFor(data.size(), kMiniSectorSize));
                miniStream_.insert(miniStream_.end(), data.begin(), data.end());
                // Padding to the table's length keeps mini sector k at k * kMiniSectorSize for the
                // next stream.
                miniStream_.resize(miniFat_.size() * kMiniSectorSize, 0);
            } else {
                e.start = static_cast<std::uint32_t>(fat_.size());
                Chain(&fat_, SectorsFor(data.size(), kSectorSize));
                AppendPadded(data);
            }
        }
        // The mini stream is itself stored in regular sectors, found through the root entry. It
        // has to wait until the loop has added the last small stream.
        if (!miniStream_.empty()) {
            entries_[0].start = static_cast<std::uint32_t>(fat_.size());
            entries_[0].size = static_cast<std::uint32_t>(miniStream_.size());
            Chain(&fat_, SectorsFor(miniStream_.size(), kSectorSize));
            AppendPadded(miniStream_);
        }
    }

    // Links count new consecutive sectors at the end of the table: with 5 entries present and a
    // count of 3, it adds 6, 7 and kEndOfChain. The count must be at least 1, because the end
    // marker is added in any case.
    static void Chain(std::vector<std::uint32_t>* table, std::size_t count)
    {
        const auto first = static_cast<std::uint32_t>(table->size());
        for (std::size_t i = 1; i < count; ++i)
            table->push_back(first + static_cast<std::uint32_t>(i));
        table->push_back(kEndOfChain);
    }

    void AppendPadded(const std::vector<BYTE>& data)
    {
        body_.insert(body_.end(), data.begin(), data.end());
        body_.resize(SectorsFor(body_.size(), kSectorSize) * kSectorSize, 0);
    }

    std::vector<BYTE> Assemble()
    {
        std::uint32_t miniFatStart = kEndOfChain;
        const std::size_t miniFatSectors = SectorsFor(miniFat_.size() * 4, kSectorSize);
        if (miniFatSectors > 0) {
            miniFatStart = static_cast<std::uint32_t>(fat_.size());
            Chain(&fat_, miniFatSectors);
            // The 0xFF fill leaves the slots after the last mini sector reading 0xFFFFFFFF, the
            // format's mark for a free sector.
            std::vector<BYTE> bytes(miniFatSectors * kSectorSize, 0xFF);
            for (std::size_t i = 0; i < miniFat_.size(); ++i)
                Put32(bytes, 4 * i, miniFat_[i]);
            AppendPadded(bytes);
        }
        const auto dirStart = static_cast<std::uint32_t>(fat_.size());
        // This is at least 1, as the root entry is present even for an empty tree.
        const std::size_t dirSectors = SectorsFor(entries_.size() * kDirEntrySize, kSectorSize);
        Chain(&fat_, dirSectors);
        AppendPadded(DirectoryBytes(dirSectors));
        return Finish(miniFatStart, static_cast<std::uint32_t>(miniFatSectors), dirStart);
    }

    std::vector<BYTE> DirectoryBytes(std::size_t sectors) const
    {
        std::vector<BYTE> bytes(sectors * kSectorSize, 0);
        for (std::size_t i = 0; i < sectors * kSectorSize / kDirEntrySize; ++i) {
            std::span<BYTE> b(bytes.data() + i * kDirEntrySize, kDirEntrySize);
            // Entries that only fill up the last sector stay zero except for their three links,
            // where 0 would point at the root.
            if (i < entries_.size())
                PutEntry(b, entries_[i]);
            else
                for (const std::size_t at : {68u, 72u, 76u})
                    Put32(b, at, kNoStream);
        }
        return bytes;
    }

    static void PutEntry(std::span<BYTE> b, const OutEntry& e)
    {
        const StorageElement& el = *e.element;
        // A name may have at most 31 characters, so that it and its null fit into the 64 bytes
        // before the length field.
        const std::u16string name = e.type == kTypeRoot ? u"Root Entry" : el.name;
        for (std::size_t i = 0; i < name.size(); ++i)
            Put16(b, 2 * i, name[i]);
        // The length is in bytes and includes the null, which comes from the zeroed buffer: "Root
        // Entry" gives 22.
        Put16(b, 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
        b[66] = e.type;
        b[67] = e.color;
        Put32(b, 68, e.left);
        Put32(b, 72, e.right);
        Put32(b, 76, e.child);
        if (e.type != kTypeStream) {
            Put32(b, 80, el.clsid.Data1);
            Put16(b, 84, el.clsid.Data2);
            Put16(b, 86, el.clsid.Data3);
            std::memcpy(b.data() + 88, el.clsid.Data4, sizeof el.clsid.Data4);
            Put32(b, 96, el.stateBits);
            // The root's creation time stays zero, as readers expect.
            if (e.type == kTypeStorage) {
                Put32(b, 100, el.ctime.dwLowDateTime);
                Put32(b, 104, el.ctime.dwHighDateTime);
            }
            Put32(b, 108, el.mtime.dwLowDateTime);
            Put32(b, 112, el.mtime.dwHighDateTime);
        }
        // A storage owns no data, so 0 is written in place of its default kEndOfChain.
        Put32(b, 116, e.type == kTypeStorage ? 0 : e.start);
        Put32(b, 120, e.size);
    }

    // Adds the FAT and DIFAT sectors, which must also describe themselves, then the header.
    std::vector<BYTE> Finish(std::uint32_t miniFatStart, std::uint32_t miniFatSectors, std::uint32_t dirStart)
    {
        const std::size_t dataSectors = fat_.size();
        std::size_t fatSectors = 0;
        std::size_t difatSectors = 0;
        // FAT and DIFAT sectors need FAT entries of their own, so the counts are recomputed until
        // they settle. With 128 ids per sector and 128 data sectors, the first round gives 1 FAT
        // sector, the second 2 for 129 sectors, and the third confirms 2 for 130.
        for (;;) {
            const std::size_t fat = SectorsFor(dataSectors + fatSectors + difatSectors, kIdsPerSector);
            const std::size_t difat = fat > kHeaderDifatEntries
                                          ? SectorsFor(fat - kHeaderDifatEntries, kIdsPerSector - 1)
                                          : 0;
            if (fat == fatSectors && difat == difatSectors)
                break;
            fatSectors = fat;
            difatSectors = difat;
        }
        const auto fatStart = static_cast<std::uint32_t>(dataSectors);
        const auto difatStart = static_cast<std::uint32_t>(dataSectors + fatSectors);
        fat_.insert(fat_.end(), fatSectors, kFatSector);
        fat_.insert(fat_.end(), difatSectors, kDifatSector);
        // The loop has made room for the entries present, so this only fills the rest of the last
        // FAT sector.
        fat_.resize(fatSectors * kIdsPerSector, kFreeSector);

        std::vector<BYTE>& file = body_;
        PutHeader(file, fatSectors, fatStart, difatSectors, difatStart, miniFatStart, miniFatSectors, dirStart);
        const std::size_t fatAt = file.size();
        file.resize(fatAt + fatSectors * kSectorSize);
        for (std::size_t i = 0; i < fat_.size(); ++i)
            Put32(file, fatAt + 4 * i, fat_[i]);
        // Each DIFAT sector lists FAT sectors in all slots but the last, which links to the next
        // DIFAT sector. If the header lists 109 and a sector holds 128 ids, the first covers FAT
        // sectors 109 to 235 and the second starts at 236.
        for (std::size_t d = 0; d < difatSectors; ++d) {
            std::vector<BYTE> sector(kSectorSize, 0xFF);
            for (std::size_t i = 0; i < kIdsPerSector - 1; ++i) {
                const std::size_t fatIndex = kHeaderDifatEntries + d * (kIdsPerSector - 1) + i;
                if (fatIndex < fatSectors)
                    Put32(sector, 4 * i, fatStart + static_cast<std::uint32_t>(fatIndex));
            }
            Put32(sector, kSectorSize - 4,
                  d + 1 < difatSectors ? difatStart + static_cast<std::uint32_t>(d + 1) : kEndOfChain);
            file.insert(file.end(), sector.begin(), sector.end());
        }
        // file is a reference to a member, so without the move the whole image would be copied.
        return std::move(file);
    }

    static void PutHeader(std::span<BYTE> h, std::size_t fatSectors, std::uint32_t fatStart, std::size_t difatSectors,
                          std::uint32_t difatStart, std::uint32_t miniFatStart, std::uint32_t miniFatSectors,
                          std::uint32_t dirStart)
    {
        std::memcpy(h.data(), kSignature, sizeof kSignature);
        Put16(h, 24, kMinorVersion);
        Put16(h, 26, kMajorVersion);
        Put16(h, 28, kByteOrder);
        Put16(h, 30, kSectorShift);
        Put16(h, 32, kMiniSectorShift);
        Put32(h, 44, static_cast<std::uint32_t>(fatSectors));
        Put32(h, 48, dirStart);
        Put32(h, 56, kMiniStreamCutoff);
        Put32(h, 60, miniFatStart);
        Put32(h, 64, miniFatSectors);
        Put32(h, 68, difatSectors > 0 ? difatStart : kEndOfChain);
        Put32(h, 72, static_cast<std::uint32_t>(difatSectors));
        // The header lists the first FAT sectors itself; slots beyond their number are marked
        // free.
        for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
            Put32(h, 76 + 4 * i, i < fatSectors ? fatStart + static_cast<std::uint32_t>(i) : kFreeSector);
    }

    std::vector<OutEntry> entries_;
    // Entry n describes the sector after n others behind the header; its length is the next sector
    // number to give out.
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<BYTE> miniStream_;
    std::vector<BYTE> body_;
};

}  // namespace

std::vector<BYTE> WriteCompoundFile(const StorageElement& root)
{
    return Writer().Write(root);
}
