/*
 * Turns the bytes of a compound file into a tree of StorageElement objects with their own copies
 * of names and data. Reader works in a fixed order: the header leads to the FAT, the FAT's chains
 * to the directory, the directory's root entry to the mini stream, and the tree is built last from
 * these. Follow marks the sectors of a chain in shared flags, so a sector claimed for one chain
 * can't serve another. A structural error fails the whole read, while entries whose names clash or
 * can't be opened are kept as damaged elements of their storage.
 */
#include "platform/ole/StorageFormat.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

using namespace storage_format;

namespace {

// left, right and child are positions in dir_, not sectors. For a stream, start is the first id of
// a chain in the mini FAT or the FAT, depending on size.
struct DirEntry {
    std::u16string name;
    BYTE type = kTypeUnused;
    std::uint32_t left = kNoStream;
    std::uint32_t right = kNoStream;
    std::uint32_t child = kNoStream;
    CLSID clsid{};
    DWORD stateBits = 0;
    FILETIME ctime{};
    FILETIME mtime{};
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

CLSID GetClsid(std::span<const BYTE> b, std::size_t at)
{
    CLSID id{};
    id.Data1 = Get32(b, at);
    id.Data2 = Get16(b, at + 4);
    id.Data3 = Get16(b, at + 6);
    std::memcpy(id.Data4, b.data() + at + 8, sizeof id.Data4);
    return id;
}

FILETIME GetTime(std::span<const BYTE> b, std::size_t at)
{
    return FILETIME{Get32(b, at), Get32(b, at + 4)};
}

class Reader {
public:
    // image must hold at least kHeaderSize bytes, or the subtraction wraps; ReadCompoundFile
    // checks that. The division rounds up so that a short last sector counts: with a 512-byte
    // header and sectors, an 1100-byte image leaves 588 bytes, which is 2 sectors, the second with
    // 76 bytes.
    explicit Reader(std::span<const BYTE> image)
        : image_(image), sectorCount_((image.size() - kHeaderSize + kSectorSize - 1) / kSectorSize),
          claimed_(sectorCount_, false)
    {
    }

    HRESULT Read(std::shared_ptr<StorageElement>* root)
    {
        HRESULT hr = CheckHeader();
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = LoadFat()) || FAILED(hr = LoadDirectory()) || FAILED(hr = LoadMiniStream()))
            return hr;
        return BuildTree(root);
    }

private:
    std::span<const BYTE> header() const { return image_.first(kHeaderSize); }

    HRESULT CheckHeader() const
    {
        // The code below works with these sizes as constants, so a header that states others has
        // to be refused here or its chains would be misread.
        const auto h = header();
        if (Get16(h, 26) != kMajorVersion || Get16(h, 28) != kByteOrder || Get16(h, 30) != kSectorShift ||
            Get16(h, 32) != kMiniSectorShift || Get32(h, 56) != kMiniStreamCutoff)
            return STG_E_INVALIDHEADER;
        return S_OK;
    }

    // A sector's bytes; the last sector of a file may be short and reads as zero-padded.
    std::vector<BYTE> SectorBytes(std::uint32_t sector) const
    {
        std::vector<BYTE> bytes(kSectorSize, 0);
        // Callers test InFile first, which puts offset inside the image; otherwise the subtraction
        // below would wrap.
        const std::size_t offset = kHeaderSize + static_cast<std::size_t>(sector) * kSectorSize;
        const std::size_t n = std::min(kSectorSize, image_.size() - offset);
        std::memcpy(bytes.data(), image_.data() + offset, n);
        return bytes;
    }

    bool InFile(std::uint32_t sector) const { return sector < sectorCount_; }

    HRESULT LoadFat()
    {
        const auto h = header();
        const std::uint32_t fatCount = Get32(h, 44);
        if (fatCount > sectorCount_)
            return STG_E_DOCFILECORRUPT;
        std::vector<std::uint32_t> fatSectors;
        for (std::size_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(Get32(h, 76 + 4 * i));
        std::uint32_t difat = Get32(h, 68);
        std::size_t difatSeen = 0;
        // The header lists the first FAT sectors; the rest come from a linked list of sectors
        // whose last 4 bytes name the next one. With 109 ids in the header and 127 in a list
        // sector, a count of 240 takes 109, then 127, then 4. difatSeen refuses a list with more
        // sectors than the file has.
        while (fatSectors.size() < fatCount) {
            if (!InFile(difat) || ++difatSeen > sectorCount_)
                return STG_E_DOCFILECORRUPT;
            const auto bytes = SectorBytes(difat);
            for (std::size_t i = 0; i < kIdsPerSector - 1 && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(Get32(bytes, 4 * i));
            difat = Get32(bytes, kSectorSize - 4);
        }
        fat_.reserve(static_cast<std::size_t>(fatCount) * kIdsPerSector);
        for (const std::uint32_t sector : fatSectors) {
            if (!InFile(sector))
                return STG_E_DOCFILECORRUPT;
            const auto bytes = SectorBytes(sector);
            for (std::size_t i = 0; i < kIdsPerSector; ++i)
                fat_.push_back(Get32(bytes, 4 * i));
        }
        return S_OK;
    }

    // Follows a chain of the given table, claiming its sectors. A sector may belong to one chain
    // only: that refuses cycles and cross-linked chains, and bounds what the streams can allocate.
    static HRESULT Follow(const std::vector<std::uint32_t>& table, std::vector<bool>* claimed, std::uint32_t start,
                          std::vector<std::uint32_t>* chain)
    {
        chain->clear();
        const std::size_t limit = std::min(table.size(), claimed->size());
        // The range test comes before the flags and the table are indexed. With start 3, table[3]
        // = 4 and table[4] = kEndOfChain, the chain is 3, 4. A start of kEndOfChain gives an empty
        // chain and success, so callers have to check the chain's length themselves.
        for (std::uint32_t at = start; at != kEndOfChain; at = table[at]) {
            if (at >= limit || (*claimed)[at])
                return STG_E_DOCFILECORRUPT;
            (*claimed)[at] = true;
            chain->push_back(at);
        }
        return S_OK;
    }

    // Reads size bytes of a chain in the FAT into *out; the chain must hold them.
    HRESULT ReadFatStream(std::uint32_t start, std::size_t size, std::vector<BYTE>* out)
    {
        std::vector<std::uint32_t> chain;
        const HRESULT hr = Follow(fat_, &claimed_, start, &chain);
        if (FAILED(hr))
            return hr;
        if (size > chain.size() * kSectorSize)
            return STG_E_DOCFILECORRUPT;
        ReadSectors(chain, size, out);
        return S_OK;
    }

    void ReadSectors(const std::vector<std::uint32_t>& chain, std::size_t size, std::vector<BYTE>* out) const
    {
        out->clear();
        out->reserve(size);
        for (const std::uint32_t sector : chain) {
            // A chain may be longer than its stream needs. For size 1000 and 512-byte sectors, the
            // first pass takes 512 bytes, the second 488, and further sectors are left unread.
            if (out->size() >= size)
                break;
            // Straight from the image; the short last sector of a file reads as zero-padded.
            const std::size_t n = std::min(kSectorSize, size - out->size());
            const std::size_t offset = kHeaderSize + static_cast<std::size_t>(sector) * kSectorSize;
            const std::size_t present = offset < image_.size() ? std::min(n, image_.size() - offset) : 0;
            out->insert(out->end(), image_.begin() + static_cast<std::ptrdiff_t>(offset),
                        image_.begin() + static_cast<std::ptrdiff_t>(offset + present));
            out->resize(out->size() + n - present, 0);
        }
    }

    HRESULT LoadDirectory()
    {
        std::vector<std::uint32_t> chain;
        HRESULT hr = Follow(fat_, &claimed_, Get32(header(), 48), &chain);
        if (FAILED(hr))
            return hr;
        // dir_[0] is read below and by the later steps, so there has to be at least one sector of
        // entries.
        if (chain.empty())
            return STG_E_DOCFILECORRUPT;
        std::vector<BYTE> bytes;
        ReadSectors(chain, chain.size() * kSectorSize, &bytes);
        for (std::size_t at = 0; at + kDirEntrySize <= bytes.size(); at += kDirEntrySize) {
            DirEntry entry;
            if (FAILED(hr = ParseEntry(std::span<const BYTE>(bytes).subspan(at, kDirEntrySize), &entry)))
                return hr;
            // Unused entries are kept too, because links name entries by their position in the
            // directory.
            dir_.push_back(std::move(entry));
        }
        if (dir_[0].type != kTypeRoot)
            return STG_E_DOCFILECORRUPT;
        return S_OK;
    }

    static HRESULT ParseEntry(std::span<const BYTE> b, DirEntry* entry)
    {
        entry->type = b[66];
        if (entry->type == kTypeUnused)
            return S_OK;
        if (entry->type != kTypeStorage && entry->type != kTypeStream && entry->type != kTypeRoot)
            return STG_E_DOCFILECORRUPT;
        const std::uint16_t nameBytes = Get16(b, 64);
        if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
            return STG_E_DOCFILECORRUPT;
        // nameBytes counts the terminating null: "Data" has 10, and the loop takes 4 characters.
        // The limit of 64 therefore allows 31.
        for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i)
            entry->name.push_back(static_cast<char16_t>(Get16(b, 2 * i)));
        entry->left = Get32(b, 68);
        entry->right = Get32(b, 72);
        entry->child = Get32(b, 76);
        entry->clsid = GetClsid(b, 80);
        entry->stateBits = Get32(b, 96);
        entry->ctime = GetTime(b, 100);
        entry->mtime = GetTime(b, 108);
        entry->start = Get32(b, 116);
        // Version 3 files keep the size in the low half; old writers left junk in the high half.
        entry->size = Get32(b, 120);
        return S_OK;
    }

    HRESULT LoadMiniStream()
    {
        const auto h = header();
        const std::uint32_t miniFatCount = Get32(h, 64);
        if (miniFatCount > sectorCount_)
            return STG_E_DOCFILECORRUPT;
        std::vector<BYTE> bytes;
        HRESULT hr = S_OK;
        if (miniFatCount > 0) {
            hr = ReadFatStream(Get32(h, 60), static_cast<std::size_t>(miniFatCount) * kSectorSize, &bytes);
            if (FAILED(hr))
                return hr;
        }
        for (std::size_t at = 0; at < bytes.size(); at += 4)
            miniFat_.push_back(Get32(bytes, at));
        // The root entry's start and size describe the mini stream, which holds the data of the
        // small streams, so the directory has to be loaded before this step.
        if (dir_[0].size > 0 && FAILED(hr = ReadFatStream(dir_[0].start, dir_[0].size, &miniStream_)))
            return hr;
        // Some writers end the mini stream where its last stream ends, inside a mini sector.
        miniStream_.resize((miniStream_.size() + kMiniSectorSize - 1) / kMiniSectorSize * kMiniSectorSize, 0);
        // Follow takes the number of flags as a limit, so ids past the end of the mini stream are
        // refused and ReadMiniStream stays inside it. With 64-byte mini sectors, a mini stream of
        // 130 bytes was padded to 192 above and gets 3 flags.
        claimedMini_.assign(miniStream_.size() / kMiniSectorSize, false);
        return S_OK;
    }

    HRESULT ReadMiniStream(std::uint32_t start, std::size_t size, std::vector<BYTE>* out)
    {
        std::vector<std::uint32_t> chain;
        const HRESULT hr = Follow(miniFat_, &claimedMini_, start, &chain);
        if (FAILED(hr))
            return hr;
        if (size > chain.size() * kMiniSectorSize)
            return STG_E_DOCFILECORRUPT;
        out->clear();
        out->reserve(size);
        for (const std::uint32_t sector : chain) {
            if (out->size() >= size)
                break;
            const auto* from = miniStream_.data() + static_cast<std::size_t>(sector) * kMiniSectorSize;
            out->insert(out->end(), from, from + std::min(kMiniSectorSize, size - out->size()));
        }
        return S_OK;
    }

    HRESULT ReadStreamData(const DirEntry& entry, std::vector<BYTE>* out)
    {
        if (entry.size == 0)
            return S_OK;
        // A stream of exactly the cutoff size is in the FAT: with a cutoff of 4096, 4095 bytes are
        // read from the mini stream and 4096 are not.
        if (entry.size < kMiniStreamCutoff)
            return ReadMiniStream(entry.start, entry.size, out);
        return ReadFatStream(entry.start, entry.size, out);
    }

    // depth is that of the entries in subtree, 1 for the root's own. The raw parent pointer stays
    // valid because Adopt puts the element into children or damaged before this item is taken from
    // the list, and moving a shared_ptr does not move the element.
    struct Pending {
        std::uint32_t subtree;  // root of a sibling tree
        StorageElement* parent;
        std::size_t depth;
    };

    HRESULT BuildTree(std::shared_ptr<StorageElement>* root)
    {
        auto top = MakeElement(dir_[0]);
        top->type = STGTY_STORAGE;
        // One set of flags serves the whole directory: an entry reached twice, through a loop or
        // from two storages, fails the read. Entry 0 is marked at once so that no link can lead
        // back to the root.
        std::vector<bool> used(dir_.size(), false);
        used[0] = true;
        // A work list takes the place of recursion, so deep nesting in a file does not use up the
        // call stack.
        std::vector<Pending> work{{dir_[0].child, top.get(), 1}};
        while (!work.empty()) {
            const Pending p = work.back();
            work.pop_back();
            const HRESULT hr = AddSiblings(p, &used, &work);
            if (FAILED(hr))
                return hr;
        }
        *root = std::move(top);
        return S_OK;
    }

    // Adds every entry of one storage's sibling tree to parent, queuing the sub-storages.
    HRESULT AddSiblings(const Pending& p, std::vector<bool>* used, std::vector<Pending>* work)
    {
        if (p.subtree == kNoStream)
            return S_OK;
        std::vector<std::shared_ptr<StorageElement>> siblings;
        std::vector<std::uint32_t> stack{p.subtree};
        while (!stack.empty()) {
            const std::uint32_t index = stack.back();
            stack.pop_back();
            if (index >= dir_.size() || (*used)[index])
                return STG_E_DOCFILECORRUPT;
            (*used)[index] = true;
            const DirEntry& entry = dir_[index];
            if (entry.type != kTypeStorage && entry.type != kTypeStream)
                return STG_E_DOCFILECORRUPT;
            // A storage at depth kMaxNestingDepth passes and one inside it fails, the same limit
            // that CStorage::CreateStorage keeps.
            if (entry.type == kTypeStorage && p.depth > kMaxNestingDepth)
                return STG_E_DOCFILECORRUPT;
            auto element = MakeElement(entry);
            if (entry.type == kTypeStream) {
                const HRESULT hr = ReadStreamData(entry, &element->data);
                if (FAILED(hr))
                    return hr;
            } else {
                work->push_back({entry.child, element.get(), p.depth + 1});
            }
            siblings.push_back(std::move(element));
            for (const std::uint32_t next : {entry.left, entry.right})
                if (next != kNoStream)
                    stack.push_back(next);
        }
        Adopt(std::move(siblings), p.parent);
        return S_OK;
    }

    // Makes siblings parent's children, except those no name could open, which become its
    // damaged elements: every one of a group whose names are equal but for case, since none of
    // them is the one a caller means.
    static void Adopt(std::vector<std::shared_ptr<StorageElement>> siblings, StorageElement* parent)
    {
        std::set<std::u16string, StorageNameLess> clashing;
        for (auto& element : siblings) {
            const bool openable = IsOpenableStorageName(element->name);
            if (openable && parent->children.emplace(element->name, element).second)
                continue;
            if (openable)
                clashing.insert(element->name);
            parent->damaged.push_back(std::move(element));
        }
        // The first element of a clashing group got in as a child, so it has to be moved out as
        // well. Given "Data", "DATA" and "Log" in that order, "DATA" is damaged at once, this loop
        // moves "Data" after it, and "Log" remains a child.
        for (const auto& name : clashing) {
            const auto found = parent->children.find(name);
            parent->damaged.push_back(std::move(found->second));
            parent->children.erase(found);
        }
    }

    static std::shared_ptr<StorageElement> MakeElement(const DirEntry& entry)
    {
        auto element = std::make_shared<StorageElement>();
        element->name = entry.name;
        element->type = entry.type == kTypeStream ? STGTY_STREAM : STGTY_STORAGE;
        element->clsid = entry.clsid;
        element->stateBits = entry.stateBits;
        element->ctime = entry.ctime;
        element->mtime = entry.mtime;
        return element;
    }

    // A view of the caller's bytes, which must outlive the Reader; the elements get copies.
    std::span<const BYTE> image_;
    std::size_t sectorCount_;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<DirEntry> dir_;
    std::vector<BYTE> miniStream_;
    // One flag for each sector, shared by the directory, the mini FAT, the mini stream and the
    // large streams.
    std::vector<bool> claimed_;
    std::vector<bool> claimedMini_;
};

}  // namespace

bool HasCompoundFileSignature(std::span<const BYTE> image)
{
    return image.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), image.begin());
}

HRESULT ReadCompoundFile(std::span<const BYTE> image, std::shared_ptr<StorageElement>* root)
{
    // The same answer that OLE's StgOpenStorage gives for an existing file that is not a compound
    // file.
    if (!HasCompoundFileSignature(image))
        return STG_E_FILEALREADYEXISTS;
    if (image.size() < kHeaderSize)
        return STG_E_INVALIDHEADER;
    return Reader(image).Read(root);
}
