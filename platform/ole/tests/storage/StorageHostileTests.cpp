// Damaged and hostile files: each gives a clear error, never a crash, a hang or a huge allocation.
#include "platform/ole/tests/storage/StorageTestSupport.h"

#include "platform/ole/StorageFormat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

using namespace storage_test;
using namespace storage_format;

namespace {

// Root with a regular stream "Big", a mini stream "Small", a second one "Tiny", a storage "Sub".
std::vector<BYTE> SampleImage()
{
    StorageElement root;
    root.name = u"Root Entry";
    for (const auto& [name, size] : {std::pair{u"Big", 5000}, {u"Small", 100}, {u"Tiny", 70}}) {
        auto stream = std::make_shared<StorageElement>();
        stream->name = name;
        stream->type = STGTY_STREAM;
        stream->data = Pattern(static_cast<std::size_t>(size), 1);
        root.children.emplace(stream->name, stream);
    }
    auto sub = std::make_shared<StorageElement>();
    sub->name = u"Sub";
    root.children.emplace(sub->name, sub);
    return WriteCompoundFile(root);
}

std::size_t SectorOffset(std::uint32_t sector)
{
    return kHeaderSize + sector * kSectorSize;
}

// Offset of the directory entry with the given name (the root is "Root Entry"); the writer
// puts the directory's sectors one after another.
std::size_t EntryOffset(const std::vector<BYTE>& image, std::u16string_view name)
{
    const std::size_t dir = SectorOffset(Get32(image, 48));
    for (std::size_t at = dir; at + kDirEntrySize <= image.size(); at += kDirEntrySize) {
        std::u16string entry;
        for (std::size_t i = 0; i + 1 < Get16(image, at + 64) / 2u; ++i)
            entry.push_back(static_cast<char16_t>(Get16(image, at + 2 * i)));
        if (entry == name)
            return at;
    }
    ADD_FAILURE() << "no entry";
    return dir;
}

std::size_t FatEntryOffset(const std::vector<BYTE>& image, std::uint32_t sector)
{
    return SectorOffset(Get32(image, 76)) + 4 * sector;
}

std::uint32_t MiniFatEntry(const std::vector<BYTE>& image, std::uint32_t sector)
{
    return Get32(image, SectorOffset(Get32(image, 60)) + 4 * sector);
}

struct HostileCase {
    const char* label;
    std::function<void(std::vector<BYTE>&)> damage;
    HRESULT expected;
};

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
         Put32(b, 44, 200);
         Put32(b, 68, 0);
         Put32(b, SectorOffset(0) + kSectorSize - 4, 0);
     },
     STG_E_DOCFILECORRUPT},
    {"DirectoryStartOutOfRange", [](auto& b) { Put32(b, 48, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
    {"StreamChainCycle",
     [](auto& b) {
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
         ASSERT_NE(MiniFatEntry(b, start), kEndOfChain);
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
         const std::size_t root = EntryOffset(b, u"Root Entry");
         const std::uint32_t top = Get32(b, root + 76);
         Put32(b, SectorOffset(Get32(b, 48)) + top * kDirEntrySize + 68, top);
     },
     STG_E_DOCFILECORRUPT},
    {"StorageIsItsOwnChild",
     [](auto& b) {
         const std::size_t sub = EntryOffset(b, u"Sub");
         Put32(b, sub + 76, static_cast<std::uint32_t>((sub - SectorOffset(Get32(b, 48))) / kDirEntrySize));
     },
     STG_E_DOCFILECORRUPT},
    {"RootIsNotRoot", [](auto& b) { b[EntryOffset(b, u"Root Entry") + 66] = kTypeStorage; }, STG_E_DOCFILECORRUPT},
    {"UnknownEntryType", [](auto& b) { b[EntryOffset(b, u"Sub") + 66] = 7; }, STG_E_DOCFILECORRUPT},
    {"NameLengthTooLong", [](auto& b) { Put16(b, EntryOffset(b, u"Sub") + 64, 200); }, STG_E_DOCFILECORRUPT},
    {"DuplicateNames",
     [](auto& b) {
         const std::size_t tiny = EntryOffset(b, u"Tiny");
         for (const auto& [at, c] : {std::pair{0, u'b'}, {2, u'I'}, {4, u'g'}, {6, u'\0'}})
             Put16(b, tiny + at, c);
         Put16(b, tiny + 64, 8);
     },
     STG_E_DOCFILECORRUPT},
};

class StorageHostileTest : public StorageFolder, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(StorageHostileTest, DamagedFileGivesItsError)
{
    std::vector<BYTE> image = SampleImage();
    GetParam().damage(image);
    std::shared_ptr<StorageElement> root;
    EXPECT_EQ(ReadCompoundFile(image, &root), GetParam().expected);

    std::ofstream(PathOf("bad.cvn"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    CComPtr<IStorage> storage;
    EXPECT_EQ(Open("bad.cvn", &storage, kRootRead), GetParam().expected);
    EXPECT_EQ(storage == nullptr, FAILED(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Files, StorageHostileTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(StorageHostile, NestingBeyondTheLimitIsRefused)
{
    StorageElement root;
    root.name = u"Root Entry";
    StorageElement* at = &root;
    for (std::size_t depth = 0; depth <= kMaxNestingDepth; ++depth) {
        auto child = std::make_shared<StorageElement>();
        child->name = u"n";
        at->children.emplace(child->name, child);
        at = child.get();
    }
    std::shared_ptr<StorageElement> read;
    EXPECT_EQ(ReadCompoundFile(WriteCompoundFile(root), &read), STG_E_DOCFILECORRUPT);
}

// Deterministic mutations of valid files: reading any of them either fails with a storage
// error or gives a tree that writes and reads back to the same tree.
void ExpectSameTree(const StorageElement& a, const StorageElement& b)
{
    ASSERT_EQ(a.type, b.type);
    ASSERT_EQ(a.data, b.data);
    ASSERT_EQ(a.children.size(), b.children.size());
    for (auto i = a.children.begin(), j = b.children.begin(); i != a.children.end(); ++i, ++j) {
        ASSERT_EQ(i->first, j->first);
        ExpectSameTree(*i->second, *j->second);
    }
}

TEST(StorageMutation, MutatedFilesNeverBreakTheReader)
{
    std::vector<std::vector<BYTE>> corpus{SampleImage()};
    for (const char* name : {"/peer-made.ole", "/ours-small.cvn"}) {
        std::ifstream in(std::string(CORVANE_TEST_DATA) + name, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(corpus.back().empty()) << name;
    }
    std::mt19937 random(20261219);
    const std::uint32_t interesting[] = {0, 1, 0x7F, 0xFFFFFFFF, kEndOfChain, kFreeSector, kFatSector, 0x7FFFFFFF};
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<BYTE> image = corpus[round % corpus.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && image.size() >= 4; ++e) {
            const std::size_t at = random() % (image.size() - 3);
            switch (random() % 4) {
            case 0:
                image[at] ^= static_cast<BYTE>(1u << (random() % 8));
                break;
            case 1:
                Put32(image, at & ~std::size_t{3}, interesting[random() % std::size(interesting)]);
                break;
            case 2:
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
            ASSERT_EQ(static_cast<std::uint32_t>(hr) >> 16, 0x8003u) << "round " << round;
            continue;
        }
        ++accepted;
        std::shared_ptr<StorageElement> again;
        ASSERT_EQ(ReadCompoundFile(WriteCompoundFile(*root), &again), S_OK) << "round " << round;
        ExpectSameTree(*root, *again);
    }
    EXPECT_GT(accepted, 0) << "no mutation kept a readable file; the mutations are too coarse";
}

}  // namespace
