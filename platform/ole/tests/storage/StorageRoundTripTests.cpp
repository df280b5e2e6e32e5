// Files written and read back: stream sizes around the mini-stream cutoff and the FAT and DIFAT
// boundaries, nested storages, names, classes and the element order.
#include "platform/ole/tests/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

using namespace storage_test;

namespace {

// A stream length to test and the label that names its test.
struct SizeCase {
    const char* label;
    std::size_t size;
};

// 128 FAT entries per sector: sizes near 127 and 128 sectors cross into a second FAT sector;
// past 109 FAT sectors (about 7.1 MB) the FAT needs a DIFAT sector.
const SizeCase kSizes[] = {
    {"Empty", 0},
    {"OneByte", 1},
    {"OneMiniSector", 64},
    {"JustOverMiniSector", 65},
    {"LastMini", 4095},
    {"FirstRegular", 4096},
    {"JustOverCutoff", 4097},
    {"FatFull", 126 * 512},
    {"FatOverflow", 127 * 512 + 1},
    {"TwoFatSectors", 300 * 512},
    {"AtDifat", 109 * 127 * 512},
    {"PastDifat", 110 * 128 * 512 + 17},
};

// Adds the size as a parameter to the folder fixture.
class StorageSizeTest : public StorageFolder, public ::testing::WithParamInterface<SizeCase> {};

// The size is used twice, for Top in the root and for Deep two storages down, so each file holds
// two chains of that length. Different seeds make mixed-up streams show.
TEST_P(StorageSizeTest, StreamsOfEverySizeComeBackInNestedStorages)
{
    const std::size_t size = GetParam().size;
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Create("sizes.cvn", &root), S_OK);
        PutStream(root, "Top", Pattern(size, 1));
        PutStream(root, "Small", Pattern(10, 2));
        CComPtr<IStorage> outer;
        ASSERT_EQ(MakeChild(root, "Outer", kChildCreate, &outer), S_OK);
        CComPtr<IStorage> inner;
        ASSERT_EQ(MakeChild(outer, "Inner", kChildCreate, &inner), S_OK);
        PutStream(inner, "Deep", Pattern(size, 3));
        // At 4095 bytes this stays a mini stream, next to streams that are regular in the larger
        // cases.
        PutStream(outer, "Next", Pattern(4096 - 1, 4));
        // Commits go from the inside out: each one hands its changes to the parent, and only the
        // root's commit saves the file.
        ASSERT_EQ(inner->Commit(STGC_OVERWRITE), S_OK);
        ASSERT_EQ(outer->Commit(STGC_OVERWRITE), S_OK);
        ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    }
    // The storages of the block above are released by now, so everything below comes from the
    // file.
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("sizes.cvn", &root, kRootRead), S_OK);
    EXPECT_EQ(GetStream(root, "Top"), Pattern(size, 1));
    EXPECT_EQ(GetStream(root, "Small"), Pattern(10, 2));
    CComPtr<IStorage> outer;
    ASSERT_EQ(OpenChild(root, "Outer", kRootRead, &outer), S_OK);
    EXPECT_EQ(GetStream(outer, "Next"), Pattern(4095, 4));
    CComPtr<IStorage> inner;
    ASSERT_EQ(OpenChild(outer, "Inner", kRootRead, &inner), S_OK);
    EXPECT_EQ(GetStream(inner, "Deep"), Pattern(size, 3));
}

INSTANTIATE_TEST_SUITE_P(Sizes, StorageSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.label); });

class StorageTreeTest : public StorageFolder {};

TEST_F(StorageTreeTest, ManyElementsKeepTheirNamesInDirectoryOrder)
{
    // Enough siblings for a tree several levels deep, in an order unlike the directory's.
    std::vector<std::string> names;
    // Counts down from "TABLE 280" to "table 7" and switches case each time, so neither the order
    // of creation nor a plain byte comparison gives the expected order.
    for (int i = 40; i > 0; --i)
        names.push_back((i % 2 ? "table " : "TABLE ") + std::to_string(i * 7));
    names.push_back("ab");
    names.push_back("Ä");
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Create("tree.cvn", &root), S_OK);
        for (const auto& name : names)
            PutStream(root, name, Pattern(name.size(), 9));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("tree.cvn", &root, kRootRead), S_OK);
    const auto listed = Names(root);
    ASSERT_EQ(listed.size(), names.size());
    // Asking for strictly less also rules out a name listed twice.
    for (std::size_t i = 1; i < listed.size(); ++i)
        EXPECT_LT(CompareStorageNames(listed[i - 1], listed[i]), 0);
    // Shorter names come first, and this one is a single UTF-16 unit, although it takes two bytes
    // in UTF-8.
    EXPECT_EQ(listed.front(), u"Ä");
    for (const auto& name : names)
        EXPECT_EQ(GetStream(root, name), Pattern(name.size(), 9)) << name;
}

TEST(StorageNameOrder, LengthFirstThenUpperCase)
{
    // Length decides before any letter is compared, so two letters come before three even though Z
    // follows A.
    EXPECT_LT(CompareStorageNames(u"Zz", u"aaa"), 0);
    EXPECT_EQ(CompareStorageNames(u"base", u"BASE"), 0);
    // Case is ignored beyond ASCII too.
    EXPECT_EQ(CompareStorageNames(u"\u00e4", u"\u00c4"), 0);
    EXPECT_LT(CompareStorageNames(u"ABC", u"abd"), 0);
}

TEST_F(StorageTreeTest, ClassIdsSurviveAndNamesAreCaseBlind)
{
    const CLSID document{0x27CB0FAA, 0x0DAA, 0x11CE, {0xB7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xC5, 0x70}};
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Create("class.cvn", &root), S_OK);
        ASSERT_EQ(WriteClassStg(root, document), S_OK);
        CComPtr<IStorage> child;
        ASSERT_EQ(MakeChild(root, "Base", kChildCreate, &child), S_OK);
        ASSERT_EQ(child->Commit(STGC_OVERWRITE), S_OK);
        child.Release();
        CComPtr<IStorage> clash;
        // Without STGM_CREATE a name in use is an error and is not replaced, and "BASE" counts as
        // the existing "Base".
        EXPECT_EQ(MakeChild(root, "BASE", STGM_SHARE_EXCLUSIVE | STGM_READWRITE, &clash), STG_E_FILEALREADYEXISTS);
        ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    }
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("class.cvn", &root, kRootRead), S_OK);
    CLSID read{};
    ASSERT_EQ(ReadClassStg(root, &read), S_OK);
    EXPECT_EQ(read, document);
    CComPtr<IStorage> child;
    // Opened in lower case, while Stat below must still give the spelling used at creation.
    EXPECT_EQ(OpenChild(root, "base", kRootRead, &child), S_OK);
    STATSTG stat{};
    ASSERT_EQ(child->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"Base");
    EXPECT_NE(stat.ctime.dwHighDateTime, 0u);
    // STATFLAG_DEFAULT makes Stat allocate the name, and the caller has to free it.
    CoTaskMemFree(stat.pwcsName);
}

}  // namespace
