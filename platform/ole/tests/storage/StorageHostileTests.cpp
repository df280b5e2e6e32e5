// Damaged and hostile files: each gives a clear error, never a crash, a hang or a huge allocation;
// an entry that no name opens leaves the rest of its file readable.
#include "platform/ole/tests/storage/StorageTestSupport.h"

#include "platform/ole/StorageFile.h"
#include "platform/ole/StorageFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <tuple>

using namespace storage_test;
using namespace storage_format;

namespace {

// Root with a regular stream "Big", a mini stream "Small", a second one "Tiny", a storage "Sub".
std::vector<BYTE> SampleImage()
{
    StorageElement root;
    root.name = u"Root Entry";
    // Big at 5000 bytes is over the 4096-byte cutoff and fills ten regular sectors. Small at 100
    // and Tiny at 70 take two 64-byte mini sectors each. Several cases in kHostile count on these
    // chain lengths, so check them before changing a size.
    for (const auto& [name, size] : {std::pair{u"Big", 5000}, {u"Small", 100}, {u"Tiny", 70}}) {
        auto stream = std::make_shared<StorageElement>();
        stream->name = name;
        stream->type = STGTY_STREAM;
        stream->data = Pattern(static_cast<std::size_t>(size), 1);
        root.children.emplace(stream->name, stream);
    }
    // Sub stays empty, so StorageIsItsOwnChild can plant a child link in it without cutting off
    // other entries.
    auto sub = std::make_shared<StorageElement>();
    sub->name = u"Sub";
    root.children.emplace(sub->name, sub);
    return WriteCompoundFile(root);
}

// Sector 0 starts right after the header, so with a 512-byte header and 512-byte sectors, sector 2
// starts at byte 1536.
std::size_t SectorOffset(std::uint32_t sector)
{
    return kHeaderSize + sector * kSectorSize;
}

// Offset of the directory entry with the given name (the root is "Root Entry"); the writer
// puts the directory's sectors one after another.
std::size_t EntryOffset(const std::vector<BYTE>& image, std::u16string_view name)
{
    // Header offset 48 holds the number of the first directory sector.
    const std::size_t dir = SectorOffset(Get32(image, 48));
    // The walk runs on to the end of the image instead of following the directory's chain, which
    // works only while the directory's sectors lie in a row.
    for (std::size_t at = dir; at + kDirEntrySize <= image.size(); at += kDirEntrySize) {
        std::u16string entry;
        // The length at offset 64 counts bytes and includes the closing NUL. For "Sub" it is 8,
        // which makes 4 units, and the i + 1 leaves out the last of them. A length of 0 gives an
        // empty name.
        for (std::size_t i = 0; i + 1 < Get16(image, at + 64) / 2u; ++i)
            entry.push_back(static_cast<char16_t>(Get16(image, at + 2 * i)));
        if (entry == name)
            return at;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so the callers still
    // get an offset to work with, that of the first entry.
    ADD_FAILURE() << "no entry";
    return dir;
}

// Header offset 76 holds the number of the first FAT sector, where each sector of the file has a
// 4-byte link. The result is right only for sectors 0 to 127, the ones that a single 512-byte FAT
// sector covers.
std::size_t FatEntryOffset(const std::vector<BYTE>& image, std::uint32_t sector)
{
    return SectorOffset(Get32(image, 76)) + 4 * sector;
}

// Header offset 60 holds the number of the first mini FAT sector. As in FatEntryOffset, only the
// first 128 entries can be reached this way.
std::uint32_t MiniFatEntry(const std::vector<BYTE>& image, std::uint32_t sector)
{
    return Get32(image, SectorOffset(Get32(image, 60)) + 4 * sector);
}

// The temporary ofstream is destroyed at the end of the statement, which flushes and closes the
// file before a test opens it.
void SaveImage(const std::string& path, const std::vector<BYTE>& image)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// Declared ahead because the two comparisons call each other: a tree compares its damaged
// elements, and each of those is compared as a tree.
void ExpectSameDamaged(const StorageElement& a, const StorageElement& b);

// The same elements with the same content, damaged ones included.
void ExpectSameTree(const StorageElement& a, const StorageElement& b)
{
    // A failed ASSERT leaves only the current call, so after a mismatch in a child the callers
    // further up go on comparing.
    ASSERT_EQ(a.type, b.type);
    ASSERT_EQ(a.data, b.data);
    ASSERT_EQ(a.children.size(), b.children.size());
    // The loop tests only i, and the equal sizes asserted above are what keep j from running past
    // its end.
    for (auto i = a.children.begin(), j = b.children.begin(); i != a.children.end(); ++i, ++j) {
        ASSERT_EQ(i->first, j->first);
        ExpectSameTree(*i->second, *j->second);
    }
    ExpectSameDamaged(a, b);
}

// A storage's damaged elements in an order that does not depend on the directory's layout.
std::vector<const StorageElement*> SortedDamaged(const StorageElement& storage)
{
    // The pointers are borrowed, so the storage has to outlive the returned vector.
    std::vector<const StorageElement*> sorted;
    for (const auto& element : storage.damaged)
        sorted.push_back(element.get());
    // The name alone does not settle the order, as two damaged elements may share it. In the case
    // NamesEqual both are called "Small", one with 100 bytes and one with 70, and the data decides
    // between them.
    std::sort(sorted.begin(), sorted.end(), [](const StorageElement* x, const StorageElement* y) {
        return std::tie(x->name, x->data) < std::tie(y->name, y->data);
    });
    return sorted;
}

// Both sides are sorted first, so the elements can be compared pair by pair. The name is checked
// here because ExpectSameTree does not look at the name of the element it is given.
void ExpectSameDamaged(const StorageElement& a, const StorageElement& b)
{
    const auto left = SortedDamaged(a);
    const auto right = SortedDamaged(b);
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i]->name, right[i]->name);
        ExpectSameTree(*left[i], *right[i]);
    }
}

// One way to damage a fresh SampleImage and the result that reading it must give, both from memory
// and through a file.
struct HostileCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* label;
    // Changes the image in place and may also shorten it.
    std::function<void(std::vector<BYTE>&)> damage;
    HRESULT expected;
};

// The expected code tells how far a file got. Without the signature it is no compound file and
// gives STG_E_FILEALREADYEXISTS. With the signature but a header that is cut short or has a wrong
// version or sector shift, it gives STG_E_INVALIDHEADER. Bad links, counts, sizes or entries give
// STG_E_DOCFILECORRUPT. Within a directory entry the cases patch the type at 66, the left sibling
// at 68, the child at 76, the start sector at 116 and the size at 120.
const HostileCase kHostile[] = {
    {"Empty", [](auto& b) { b.clear(); }, STG_E_FILEALREADYEXISTS},
    {"NotACompoundFile", [](auto& b) { b[0] = 'P'; }, STG_E_FILEALREADYEXISTS},
    {"TruncatedHeader", [](auto& b) { b.resize(300); }, STG_E_INVALIDHEADER},
    {"HeaderOnly", [](auto& b) { b.resize(kHeaderSize); }, STG_E_DOCFILECORRUPT},
    {"TruncatedBody", [](auto& b) { b.resize(kHeaderSize + 5 * kSectorSize); }, STG_E_DOCFILECORRUPT},
    {"WrongVersion", [](auto& b) { Put16(b, 26, 4); }, STG_E_INVALIDHEADER},
    {"WrongSectorShift", [](auto& b) { Put16(b, 30, 20); }, STG_E_INVALIDHEADER},
    {"FatSectorCountHuge", [](auto& b) { Put32(b, 44, 0xFFFFFFF0); }, STG_E_DOCFILECORRUPT},
    {"FatSectorOutsideFile", [](auto& b) { Put32(b, 76, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
    {"DifatChainCycle",
     [](auto& b) {
         // The header lists at most 109 FAT sectors, so a count of 200 calls for a DIFAT chain.
         // That chain is made to start at sector 0, whose last four bytes, the link to the next
         // DIFAT sector, lead back to sector 0.
         Put32(b, 44, 200);
         Put32(b, 68, 0);
         Put32(b, SectorOffset(0) + kSectorSize - 4, 0);
     },
     STG_E_DOCFILECORRUPT},
    {"DirectoryStartOutOfRange", [](auto& b) { Put32(b, 48, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
    {"StreamChainCycle",
     [](auto& b) {
         // The fourth sector from Big's start is linked back to the first. This closes a loop only
         // because Big has more than three sectors and they lie in a row.
         const std::uint32_t start = Get32(b, EntryOffset(b, u"Big") + 116);
         Put32(b, FatEntryOffset(b, start + 3), start);
     },
     STG_E_DOCFILECORRUPT},
    {"StreamChainOutOfRange",
     [](auto& b) { Put32(b, FatEntryOffset(b, Get32(b, EntryOffset(b, u"Big") + 116)), 0x00FFFFFF); },
     STG_E_DOCFILECORRUPT},
    {"StreamStartOutsideFile", [](auto& b) { Put32(b, EntryOffset(b, u"Big") + 116, 0x7FFFFFF0); },
     STG_E_DOCFILECORRUPT},
    {"StreamLongerThanChain", [](auto& b) { Put32(b, EntryOffset(b, u"Big") + 120, 5000 + 3 * 512); },
     STG_E_DOCFILECORRUPT},
    {"EnormousStreamSize", [](auto& b) { Put32(b, EntryOffset(b, u"Big") + 120, 0xFFFFFFF0); }, STG_E_DOCFILECORRUPT},
    {"MiniStreamLongerThanChain", [](auto& b) { Put32(b, EntryOffset(b, u"Small") + 120, 4000); },
     STG_E_DOCFILECORRUPT},
    {"MiniChainsCrossLinked",
     [](auto& b) { Put32(b, EntryOffset(b, u"Tiny") + 116, Get32(b, EntryOffset(b, u"Small") + 116)); },
     STG_E_DOCFILECORRUPT},
    {"MiniChainCycle",
     [](auto& b) {
         const std::uint32_t start = Get32(b, EntryOffset(b, u"Small") + 116);
         // Shows that Small's chain goes on past its first mini sector, as 100 bytes need two. A
         // failure here leaves only the lambda, and the test body carries on.
         ASSERT_NE(MiniFatEntry(b, start), kEndOfChain);
         // This is the same place that MiniFatEntry reads, and the first mini sector now names
         // itself as its successor.
         Put32(b, SectorOffset(Get32(b, 60)) + 4 * start, start);
     },
     STG_E_DOCFILECORRUPT},
    // Not damage: some writers end the mini stream inside its last mini sector.
    {"MiniStreamEndsMidSector",
     [](auto& b) { Put32(b, EntryOffset(b, u"Root Entry") + 120, Get32(b, EntryOffset(b, u"Root Entry") + 120) - 6); },
     S_OK},
    {"RootMiniStreamHuge", [](auto& b) { Put32(b, EntryOffset(b, u"Root Entry") + 120, 0xFFFFFF00); },
     STG_E_DOCFILECORRUPT},
    {"ChildOutsideDirectory", [](auto& b) { Put32(b, EntryOffset(b, u"Root Entry") + 76, 9999); },
     STG_E_DOCFILECORRUPT},
    {"SiblingCycle",
     [](auto& b) {
         // The root's child link gives the top entry of its sibling tree. That entry is then made
         // its own left sibling, so a walk through the siblings would never end.
         const std::size_t root = EntryOffset(b, u"Root Entry");
         const std::uint32_t top = Get32(b, root + 76);
         Put32(b, SectorOffset(Get32(b, 48)) + top * kDirEntrySize + 68, top);
     },
     STG_E_DOCFILECORRUPT},
    {"StorageIsItsOwnChild",
     [](auto& b) {
         // A link holds an entry's index, not its offset. With 128-byte entries, one that lies 384
         // bytes into the directory has index 3.
         const std::size_t sub = EntryOffset(b, u"Sub");
         Put32(b, sub + 76, static_cast<std::uint32_t>((sub - SectorOffset(Get32(b, 48))) / kDirEntrySize));
     },
     STG_E_DOCFILECORRUPT},
    {"RootIsNotRoot", [](auto& b) { b[EntryOffset(b, u"Root Entry") + 66] = kTypeStorage; }, STG_E_DOCFILECORRUPT},
    {"UnknownEntryType", [](auto& b) { b[EntryOffset(b, u"Sub") + 66] = 7; }, STG_E_DOCFILECORRUPT},
    {"NameLengthTooLong", [](auto& b) { Put16(b, EntryOffset(b, u"Sub") + 64, 200); }, STG_E_DOCFILECORRUPT},
};

// StorageFolder already is a gtest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class StorageHostileTest : public StorageFolder, public ::testing::WithParamInterface<HostileCase> {};

// Each damaged image is read twice, by ReadCompoundFile from memory and by opening a saved copy,
// and both ways have to give the same code.
TEST_P(StorageHostileTest, DamagedFileGivesItsError)
{
    std::vector<BYTE> image = SampleImage();
    GetParam().damage(image);
    std::shared_ptr<StorageElement> root;
    EXPECT_EQ(ReadCompoundFile(image, &root), GetParam().expected);

    SaveImage(PathOf("bad.cvn"), image);
    CComPtr<IStorage> storage;
    EXPECT_EQ(Open("bad.cvn", &storage, kRootRead), GetParam().expected);
    // A failed open must leave the pointer null, while MiniStreamEndsMidSector, which expects
    // S_OK, must give a storage.
    EXPECT_EQ(storage == nullptr, FAILED(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Files, StorageHostileTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.label); });

// The loop counts from 0 up to and including kMaxNestingDepth, which makes one storage more than
// the limit. WriteCompoundFile is handed this tree as it is, and the refusal is expected from the
// reader.
TEST(StorageHostile, NestingBeyondTheLimitIsRefused)
{
    StorageElement root;
    root.name = u"Root Entry";
    StorageElement* at = &root;
    for (std::size_t depth = 0; depth <= kMaxNestingDepth; ++depth) {
        auto child = std::make_shared<StorageElement>();
        child->name = u"n";
        at->children.emplace(child->name, child);
        // The raw pointer stays valid because the parent's children map shares ownership of the
        // new element.
        at = child.get();
    }
    std::shared_ptr<StorageElement> read;
    EXPECT_EQ(ReadCompoundFile(WriteCompoundFile(root), &read), STG_E_DOCFILECORRUPT);
}

// Creating every storage but the last must succeed, and deepest is what the last creation must
// answer.
struct NestingCase {
    const char* label;
    std::size_t storages;  // nested below the root, the last one's creation answering deepest
    HRESULT deepest;
};

const NestingCase kNesting[] = {
    {"AtTheLimit", kMaxNestingDepth, S_OK},
    {"BeyondTheLimit", kMaxNestingDepth + 1, STG_E_INVALIDFUNCTION},
};

class StorageNestingTest : public StorageFolder, public ::testing::WithParamInterface<NestingCase> {};

TEST_P(StorageNestingTest, OnlyStoragesTheReaderAcceptsCanBeCreated)
{
    // Without STGM_TRANSACTED the nested storages pass their changes on directly, so the test
    // commits nothing but the root.
    constexpr DWORD direct = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Create("deep.cvn", &root), S_OK);
        // Holds every storage on the path open while the next one is created inside it.
        std::vector<CComPtr<IStorage>> chain{root};
        for (std::size_t depth = 1; depth <= GetParam().storages; ++depth) {
            CComPtr<IStorage> child;
            const HRESULT hr = MakeChild(chain.back(), "n", direct, &child);
            ASSERT_EQ(hr, depth == GetParam().storages ? GetParam().deepest : S_OK) << depth;
            // A refused storage is not added, so in both cases chain.back() ends up as the storage
            // at depth kMaxNestingDepth.
            if (SUCCEEDED(hr))
                chain.push_back(child);
        }
        // The stream lands at the same depth in both cases, which lets the reading part below
        // serve them both.
        PutStream(chain.back(), "leaf", Pattern(10, 3));
        // Drops every storage below the root before the root is committed.
        chain.resize(1);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // The root from the block above is released by now, so this opens the file as it was saved.
    CComPtr<IStorage> at;
    ASSERT_EQ(Open("deep.cvn", &at, kRootRead), S_OK);
    for (std::size_t depth = 1; depth <= kMaxNestingDepth; ++depth) {
        CComPtr<IStorage> child;
        ASSERT_EQ(OpenChild(at, "n", kRootRead, &child), S_OK) << depth;
        // The assignment drops this test's last reference to the parent, so the child has to go on
        // working without it.
        at = child;
    }
    EXPECT_EQ(GetStream(at, "leaf"), Pattern(10, 3));
}

INSTANTIATE_TEST_SUITE_P(Depths, StorageNestingTest, ::testing::ValuesIn(kNesting),
                         [](const auto& info) { return std::string(info.param.label); });

// Root with streams "Big", "Small", "Tiny" and a storage "Sub" holding "Inner" and "Other".
std::shared_ptr<StorageElement> BadNameFixture()
{
    auto root = std::make_shared<StorageElement>();
    root->name = u"Root Entry";
    // The returned pointer is borrowed from the parent's map. Names have to differ within one
    // parent, because emplace does not store a second equal key.
    auto add = [](StorageElement* parent, std::u16string name, DWORD type, std::size_t size) {
        auto element = std::make_shared<StorageElement>();
        element->name = std::move(name);
        element->type = type;
        // The seed depends on how many siblings came before, so Big gets 2, Small 3 and Tiny 4.
        // Content handed out under a sibling's name would therefore be noticed.
        element->data = Pattern(size, static_cast<unsigned>(parent->children.size() + 2));
        parent->children.emplace(element->name, element);
        return element.get();
    };
    add(root.get(), u"Big", STGTY_STREAM, 5000);
    add(root.get(), u"Small", STGTY_STREAM, 100);
    add(root.get(), u"Tiny", STGTY_STREAM, 70);
    StorageElement* sub = add(root.get(), u"Sub", STGTY_STORAGE, 0);
    // Inner is below the 4096-byte cutoff and Other above it, so NamesClashInsideStorage damages
    // one mini stream and one regular stream.
    add(sub, u"Inner", STGTY_STREAM, 300);
    add(sub, u"Other", STGTY_STREAM, 4100);
    return root;
}

// Changes only the name and its length. The links between entries stay, so the entry keeps its
// place in the sibling tree even where the new name would sort elsewhere. The entry named by from
// must exist, and to may have at most 31 units so that its NUL still fits the 64-byte field.
void RenameEntry(std::vector<BYTE>& image, std::u16string_view from, std::u16string_view to)
{
    const std::size_t at = EntryOffset(image, from);
    // Clears what a longer old name would leave behind and supplies the closing NUL.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), 64, BYTE{0});
    for (std::size_t i = 0; i < to.size(); ++i)
        Put16(image, at + 2 * i, to[i]);
    // The stored length counts the closing NUL too, so the four units of "Ti\0y" give 10.
    Put16(image, at + 64, static_cast<std::uint16_t>((to.size() + 1) * 2));
}

// Names another writer may give that no caller could open by.
struct BadNameCase {
    const char* label;
    std::u16string storage;               // the renamed element's storage: "" for the root
    std::u16string entry;                 // the element renamed
    std::u16string name;                  // its new name
    std::vector<std::u16string> lost;     // the fixture's elements of that storage no longer opened
    std::vector<std::u16string> refused;  // names whose opening answers STG_E_DOCFILECORRUPT
};

using namespace std::string_literals;

// Names with a NUL inside need the s suffix, because a plain literal would end at the first NUL.
// Where two names are equal, both elements are lost, not just the renamed one. The first refused
// name also decides whether StorageBadNameTakenTest runs the case.
const BadNameCase kBadNames[] = {
    {"NulInStreamName", u"", u"Tiny", u"Ti\0y"s, {u"Tiny"}, {u"Ti", u"tI"}},
    {"SlashInStreamName", u"", u"Tiny", u"Ti/y", {u"Tiny"}, {u"Ti/y"}},
    {"NulInStorageName", u"", u"Sub", u"Sub\0X"s, {u"Sub"}, {u"Sub"}},
    {"SlashInStorageName", u"", u"Sub", u"/", {u"Sub"}, {u"/"}},
    // The good sibling of the name seen up to the NUL still opens.
    {"NulNameShadowedBySibling", u"", u"Tiny", u"Big\0"s, {u"Tiny"}, {}},
    {"NamesEqualButForCase", u"", u"Tiny", u"bIg", {u"Big", u"Tiny"}, {u"Big", u"bIg", u"BIG"}},
    {"NamesEqual", u"", u"Tiny", u"Small", {u"Small", u"Tiny"}, {u"Small"}},
    {"NamesClashInsideStorage", u"Sub", u"Other", u"INNER", {u"Inner", u"Other"}, {u"inner"}},
};

// Works on one file, names.cvn, and compares what opens from it with the undamaged tree of
// BadNameFixture.
class StorageBadNameTest : public StorageFolder, public ::testing::WithParamInterface<BadNameCase> {
protected:
    // The storage has to match as well as the name, so a loss inside "Sub" does not excuse an
    // element of the root.
    bool IsLost(const std::u16string& storage, const std::u16string& name) const
    {
        const auto& lost = GetParam().lost;
        return storage == GetParam().storage && std::find(lost.begin(), lost.end(), name) != lost.end();
    }

    // Every element of expected except the lost ones opens and holds what it held.
    void ExpectReadable(IStorage* storage, const StorageElement& expected, const std::u16string& path) const
    {
        for (const auto& [name, element] : expected.children) {
            if (IsLost(path, name))
                continue;
            const std::string utf8 = StorageUtf8FromWide(name);
            if (element->type == STGTY_STREAM) {
                EXPECT_EQ(GetStream(storage, utf8), element->data) << utf8;
                continue;
            }
            CComPtr<IStorage> child;
            // An ASSERT, because the recursion below needs a child that was really opened.
            ASSERT_EQ(OpenChild(storage, utf8, kRootRead, &child), S_OK) << utf8;
            // Passes on the bare name and not a joined path. That matches BadNameCase::storage as
            // long as the fixture nests storages only one level deep.
            ExpectReadable(child, *element, name);
        }
    }

    // The storage holding the renamed element, opened from root in mode.
    CComPtr<IStorage> Holder(IStorage* root, DWORD mode = kRootRead) const
    {
        CComPtr<IStorage> holder = root;
        if (!GetParam().storage.empty()) {
            // CComPtr expects to be empty when its address is taken for an out parameter, so the
            // reference to the root goes first.
            holder.Release();
            // A function that returns a value cannot use ASSERT, so a failed open returns null and
            // the callers check for it.
            EXPECT_EQ(OpenChild(root, StorageUtf8FromWide(GetParam().storage), mode, &holder), S_OK);
        }
        return holder;
    }

    // The rename is made in the written bytes because the tree could not express it: children is
    // keyed by name and cannot hold two equal ones.
    void SaveBadFile() const
    {
        std::vector<BYTE> image = WriteCompoundFile(*BadNameFixture());
        RenameEntry(image, GetParam().entry, GetParam().name);
        SaveImage(PathOf("names.cvn"), image);
    }

    // The counterpart of Holder for a tree in memory. It throws if the tree has no such storage.
    const StorageElement& HolderIn(const StorageElement& root) const
    {
        return GetParam().storage.empty() ? root : *root.children.at(GetParam().storage);
    }
};

// First checks through a read-only root that just the bad names are refused, then saves the file
// with one stream added and compares the damaged elements from before and after.
TEST_P(StorageBadNameTest, OnlyTheBadEntryIsRefusedAndSavingKeepsIt)
{
    const auto fixture = BadNameFixture();
    SaveBadFile();
    std::vector<BYTE> image;
    // Taken before the second block saves over the same file.
    ASSERT_EQ(ReadStorageFile(PathOf("names.cvn"), &image), S_OK);
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Open("names.cvn", &root, kRootRead), S_OK);
        ExpectReadable(root, *fixture, u"");
        CComPtr<IStorage> holder = Holder(root);
        ASSERT_NE(holder, nullptr);
        // The fixture still has the old name, which tells whether to try the refused names as
        // streams or as storages.
        const DWORD type = HolderIn(*fixture).children.at(GetParam().entry)->type;
        for (const auto& name : GetParam().refused) {
            CComPtr<IStream> stream;
            CComPtr<IStorage> storage;
            const HRESULT hr = type == STGTY_STREAM
                                   ? holder->OpenStream(name.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0,
                                                        &stream)
                                   : holder->OpenStorage(name.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ,
                                                         nullptr, 0, &storage);
            EXPECT_EQ(hr, STG_E_DOCFILECORRUPT) << StorageUtf8FromWide(name);
        }
        // The bad entries are still listed, so the count is that of the undamaged fixture.
        EXPECT_EQ(Names(holder).size(), HolderIn(*fixture).children.size());
    }
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Open("names.cvn", &root), S_OK);
        PutStream(root, "Added", Pattern(20, 4));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    std::vector<BYTE> saved;
    ASSERT_EQ(ReadStorageFile(PathOf("names.cvn"), &saved), S_OK);
    std::shared_ptr<StorageElement> before;
    std::shared_ptr<StorageElement> after;
    ASSERT_EQ(ReadCompoundFile(image, &before), S_OK);
    ASSERT_EQ(ReadCompoundFile(saved, &after), S_OK);
    // Without this the comparison below would also pass if the reader had recorded no damage at
    // all.
    EXPECT_FALSE(HolderIn(*before).damaged.empty());
    ExpectSameDamaged(HolderIn(*before), HolderIn(*after));
}

// The cases whose bad entry answers to a name a caller can create.
std::vector<BadNameCase> CreatableBadNames()
{
    std::vector<BadNameCase> cases;
    for (const BadNameCase& c : kBadNames) {
        // The empty check has to come first, since front() on an empty vector is undefined.
        // NulNameShadowedBySibling drops out here.
        if (!c.refused.empty() && IsValidStorageName(c.refused.front()))
            cases.push_back(c);
    }
    return cases;
}

// A fixture of its own, so that its tests can be given the shorter list from CreatableBadNames.
class StorageBadNameTakenTest : public StorageBadNameTest {};

// A new element under the name the bad entry answers to must not be saved beside it, where the
// next reading would find the two equal and refuse both.
TEST_P(StorageBadNameTakenTest, TheBadEntrysNameIsTakenUntilReplaced)
{
    const auto& refused = GetParam().refused;
    const std::string name = StorageUtf8FromWide(refused.front());
    SaveBadFile();
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Open("names.cvn", &root), S_OK);
        CComPtr<IStorage> holder = Holder(root, kChildOpen);
        ASSERT_NE(holder, nullptr);
        CComPtr<IStream> stream;
        // The mode has no STGM_CREATE, so a name already in use must be reported and not replaced.
        EXPECT_EQ(holder->CreateStream(refused.front().c_str(), STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream),
                  STG_E_FILEALREADYEXISTS);
        PutStream(holder, name, Pattern(30, 5));
        // The holder is committed before the root, so that its change is part of what the root
        // saves. Where the bad entry is in the root, both pointers are the same storage.
        ASSERT_EQ(holder->Commit(STGC_DEFAULT), S_OK);
        holder.Release();
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("names.cvn", &root, kRootRead), S_OK);
    CComPtr<IStorage> holder = Holder(root);
    ASSERT_NE(holder, nullptr);
    // Had the bad entry been saved beside the new stream, the two equal names would make this open
    // fail.
    EXPECT_EQ(GetStream(holder, name), Pattern(30, 5));
}

INSTANTIATE_TEST_SUITE_P(Names, StorageBadNameTest, ::testing::ValuesIn(kBadNames),
                         [](const auto& info) { return std::string(info.param.label); });
INSTANTIATE_TEST_SUITE_P(Names, StorageBadNameTakenTest, ::testing::ValuesIn(CreatableBadNames()),
                         [](const auto& info) { return std::string(info.param.label); });

// Deterministic mutations of valid files: reading any of them either fails with a storage
// error or gives a tree that writes and reads back to the same tree.
TEST(StorageMutation, MutatedFilesNeverBreakTheReader)
{
    std::vector<std::vector<BYTE>> corpus{SampleImage()};
    for (const char* name : {"/peer-made.ole", "/ours-small.cvn"}) {
        std::ifstream in(std::string(CORVANE_TEST_DATA) + name, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened gives an empty vector, so a missing fixture stops the test
        // here.
        ASSERT_FALSE(corpus.back().empty()) << name;
    }
    // The fixed seed makes a failing round repeatable. The values are reduced with % and not by a
    // standard distribution, whose results may differ between libraries.
    std::mt19937 random(20261219);
    const std::uint32_t interesting[] = {0, 1, 0x7F, 0xFFFFFFFF, kEndOfChain, kFreeSector, kFatSector, 0x7FFFFFFF};
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        // The files take turns, and each round starts from an unharmed copy, so damage does not
        // add up.
        std::vector<BYTE> image = corpus[round % corpus.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // An earlier edit may have cut the image down. With fewer than four bytes the subtraction
        // below would reach zero or wrap around.
        for (int e = 0; e < edits && image.size() >= 4; ++e) {
            const std::size_t at = random() % (image.size() - 3);
            switch (random() % 4) {
            case 0:
                image[at] ^= static_cast<BYTE>(1u << (random() % 8));
                break;
            case 1:
                // Rounding down to a multiple of 4 hits whole 32-bit links and keeps the write
                // inside the image, since at is no more than size - 4.
                Put32(image, at & ~std::size_t{3}, interesting[random() % std::size(interesting)]);
                break;
            case 2:
                // Values below 64 often are real sector or entry numbers in a small file, so these
                // edits can give cross links and loops and not just links out of range.
                Put32(image, at & ~std::size_t{3}, static_cast<std::uint32_t>(random() % 64));
                break;
            default:
                image.resize(at);
                break;
            }
        }
        std::shared_ptr<StorageElement> root;
        const HRESULT hr = ReadCompoundFile(image, &root);
        if (FAILED(hr)) {
            // The upper half of an STG_E_ code is 0x8003, the failure bit with the storage
            // facility. An out-of-memory result, 0x8007000E, would fail this check.
            ASSERT_EQ(static_cast<std::uint32_t>(hr) >> 16, 0x8003u) << "round " << round;
            continue;
        }
        ++accepted;
        std::shared_ptr<StorageElement> again;
        ASSERT_EQ(ReadCompoundFile(WriteCompoundFile(*root), &again), S_OK) << "round " << round;
        ExpectSameTree(*root, *again);
    }
    // If every image were refused, the write and read back above would never have run.
    EXPECT_GT(accepted, 0) << "no mutation kept a readable file; the mutations are too coarse";
}

}  // namespace
