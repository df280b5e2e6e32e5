// Packed bit sets: bits within and beyond the bytes, resizing by bits, the BSTR form clients
// read and write, and the archive form.
#include "corv/tables/BitSet.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::corv {

namespace {

using namespace std::string_literals;
using Bytes = std::vector<BYTE>;

// A set without bytes has a null pointer and length 0, which gives an empty vector.
Bytes BytesOf(const CBitSet& set)
{
    return Bytes(set.GetData(), set.GetData() + set.GetLength());
}

// ReplaceBytes is given no length and goes by the set's own, so Resize, which counts bytes and not
// bits, has to come first.
void Fill(CBitSet& set, const Bytes& bytes)
{
    set.Resize(static_cast<SHORT>(bytes.size()));
    set.ReplaceBytes(bytes.data());
}

TEST(BitSet, ReadsAndWritesOnlyTheBitsItsBytesHold)
{
    CBitSet set;
    // Bits are rounded up to whole bytes: 12 bits need 2.
    set.ExtendToBits(12);
    ASSERT_EQ(set.GetLength(), 2);

    set.SetBit(0, TRUE);
    // Bit 11 is bit 3 of byte 1 (8 + 3), which gives 0x08. The lowest bit of a byte comes first.
    set.SetBit(11, TRUE);
    // Two bytes hold bits 0 to 15. Writes to 16 and -1 are ignored and do not make the set grow.
    set.SetBit(16, TRUE);
    set.SetBit(-1, TRUE);
    EXPECT_EQ(BytesOf(set), (Bytes{0x01, 0x08}));
    // GetBit returns the bit in its place within the byte, not 1, so its result must be tested for
    // nonzero and never compared with TRUE.
    EXPECT_EQ(set.GetBit(11), 0x08);
    // Bit 15 is beyond the 12 bits asked for but inside the second byte, so it can be read and is
    // clear.
    EXPECT_EQ(set.GetBit(15), 0);
    EXPECT_EQ(set.GetBit(16), 0);
    EXPECT_EQ(set.GetBit(-8), 0);
    EXPECT_EQ(set.CountBits(), 2);

    set.SetBit(11, FALSE);
    EXPECT_EQ(BytesOf(set), (Bytes{0x01, 0x00}));
    set.ClearAll();
    EXPECT_EQ(set.CountBits(), 0);

    // With no bytes at all, reading, writing and clearing must leave the null pointer alone.
    CBitSet empty;
    EXPECT_EQ(empty.GetBit(0), 0);
    empty.SetBit(0, TRUE);
    empty.ClearAll();
    EXPECT_EQ(empty.GetData(), nullptr);
}

struct SizeCase {
    const char* name;
    // A pointer to the member function lets one test body run both ways of resizing.
    void (CBitSet::*resize)(LONG bits);
    LONG bits;
    Bytes after;
};

// Each case starts from the bytes 0x81 0x42 0x24.
const SizeCase kSizes[] = {
    {"TruncateToFewerBytes", &CBitSet::TruncateToBits, 9, {0x81, 0x42}},
    {"TruncateToNoBits", &CBitSet::TruncateToBits, 0, {0x81, 0x42, 0x24}},
    {"TruncateToTheSameBytes", &CBitSet::TruncateToBits, 17, {0x81, 0x42, 0x24}},
    {"TruncateToMoreBytes", &CBitSet::TruncateToBits, 40, {0x81, 0x42, 0x24}},
    {"ExtendToMoreBytes", &CBitSet::ExtendToBits, 33, {0x81, 0x42, 0x24, 0x00, 0x00}},
    {"ExtendToTheSameBytes", &CBitSet::ExtendToBits, 24, {0x81, 0x42, 0x24}},
    {"ExtendToFewerBytes", &CBitSet::ExtendToBits, 8, {0x81, 0x42, 0x24}},
};

class Sizes : public testing::TestWithParam<SizeCase> {};

// Truncating only shortens and extending only lengthens. 9 bits need 2 bytes, so 0x24 is dropped;
// 17 bits need 3, so nothing is. Truncating to 0 bits leaves the set as it was instead of emptying
// it. Extending to 33 bits gives 5 bytes, the new ones zero.
TEST_P(Sizes, ChangeOnlyInTheirDirection)
{
    const SizeCase& c = GetParam();
    CBitSet set;
    Fill(set, {0x81, 0x42, 0x24});
    (set.*c.resize)(c.bits);
    EXPECT_EQ(BytesOf(set), c.after);
}

INSTANTIATE_TEST_SUITE_P(Bits, Sizes, testing::ValuesIn(kSizes), [](const auto& info) { return info.param.name; });

struct RefitCase {
    const char* name;
    Bytes fresh;
    LONG kept;
    Bytes after;
};

// Each case starts from the bytes 0x81 0x42 0x24: the set takes the fresh set's length and
// bytes, with its own bits below kept laid over them.
const RefitCase kRefits[] = {
    {"ToMoreBytes", {0xFF, 0xFF, 0xFF, 0xFF}, 24, {0x81, 0x42, 0x24, 0xFF}},
    {"KeepingPartOfAByte", {0xFF, 0xFF, 0xFF}, 13, {0x81, 0xE2, 0xFF}},
    {"ToFewerBytes", {0x00, 0x00}, 12, {0x81, 0x02}},
    {"KeepingNothing", {0x0F}, 0, {0x0F}},
    {"KeepingMoreThanItHas", {0x00, 0x00, 0x00, 0x00}, 40, {0x81, 0x42, 0x24, 0x00}},
    {"ToNoBytes", {}, 0, {}},
};

class Refits : public testing::TestWithParam<RefitCase> {};

// Keeping 13 bits keeps byte 0 whole and the low five bits of 0x42, which are 0x02; the upper
// three come from the fresh 0xFF as 0xE0, together 0xE2. Keeping 40 bits of a set that has 24
// stops at its own end, so the fourth byte is the fresh one.
TEST_P(Refits, TakeTheFreshSetWithTheKeptBits)
{
    const RefitCase& c = GetParam();
    CBitSet set;
    Fill(set, {0x81, 0x42, 0x24});
    CBitSet fresh;
    Fill(fresh, c.fresh);
    set.Refit(fresh, c.kept);
    EXPECT_EQ(BytesOf(set), c.after);
}

INSTANTIATE_TEST_SUITE_P(Bits, Refits, testing::ValuesIn(kRefits), [](const auto& info) { return info.param.name; });

TEST(BitSet, TakesBytesFromOtherSetsAndRawBytes)
{
    CBitSet set;
    Fill(set, {0x01, 0x10});
    // OrWith reads only as many bytes as the set has, so 0xFF is left out: 0x01 | 0x02 gives 0x03,
    // and 0x10 stays.
    const BYTE more[] = {0x02, 0x10, 0xFF};
    set.OrWith(more);
    EXPECT_EQ(BytesOf(set), (Bytes{0x03, 0x10}));

    const BYTE same[] = {0x03, 0x10};
    // The result tells whether any byte changed.
    EXPECT_FALSE(set.ReplaceBytes(same));
    const BYTE other[] = {0x00, 0x11};
    EXPECT_TRUE(set.ReplaceBytes(other));
    EXPECT_EQ(BytesOf(set), (Bytes{0x00, 0x11}));

    CBitSet copy;
    Fill(copy, {0xAA});
    // Assign takes the length along with the bytes, so the one-byte set grows to two. Assigning an
    // empty set afterwards gives up the bytes altogether.
    copy.Assign(set);
    EXPECT_EQ(BytesOf(copy), (Bytes{0x00, 0x11}));
    copy.Assign(CBitSet());
    EXPECT_EQ(copy.GetLength(), 0);
    EXPECT_EQ(copy.GetData(), nullptr);
}

struct BstrCase {
    const char* name;
    Bytes before;
    std::u16string text;
    // The expected result of FromBstr. It depends on the set's bytes before and after: an empty
    // text put into a set of zeros changes nothing and gives FALSE.
    BOOL changed;
    Bytes after;
};

// The set's length never follows the text: a missing character counts as zero and a surplus one is
// dropped, as 0x08 is from the one-byte set.
const BstrCase kBstrs[] = {
    {"TheSetsOwnText", {0x01, 0x02, 0x00, 0xFF, 0x80}, u"\x01\x02\x00\xFF\x80"s, FALSE, {0x01, 0x02, 0x00, 0xFF, 0x80}},
    {"ANewByte", {0x01, 0x02}, u"\x01\x03"s, TRUE, {0x01, 0x03}},
    {"AShorterTextZeroesTheTail", {0x01, 0x02, 0x03}, u"\x01"s, TRUE, {0x01, 0x00, 0x00}},
    {"AnEmptyText", {0x00, 0x00}, u""s, FALSE, {0x00, 0x00}},
    {"ALongerTextIsCut", {0x00}, u"\x07\x08"s, TRUE, {0x07}},
    {"AnOddLengthText", {0x00, 0x00, 0x00}, u"\x10\x20\x30"s, TRUE, {0x10, 0x20, 0x30}},
};

class Bstrs : public testing::TestWithParam<BstrCase> {};

TEST_P(Bstrs, SetTheBytesCharacterByCharacter)
{
    const BstrCase& c = GetParam();
    CBitSet set;
    Fill(set, c.before);
    BSTR text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(c.text.data()), static_cast<UINT>(c.text.size()));
    EXPECT_EQ(set.FromBstr(text), c.changed);
    // FromBstr leaves the text with its caller, which has to free it.
    SysFreeString(text);
    EXPECT_EQ(BytesOf(set), c.after);
}

INSTANTIATE_TEST_SUITE_P(Texts, Bstrs, testing::ValuesIn(kBstrs), [](const auto& info) { return info.param.name; });

TEST(BitSet, ItsTextHasOneCharacterPerByteAndReadsBackTheSame)
{
    CBitSet set;
    // Zeros at both ends would be lost if either direction looked for a terminator.
    Fill(set, {0x00, 0xFE, 0x00});
    BSTR text = set.ToBstr();
    ASSERT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text), 3), u"\x00\xFE\x00"s);
    EXPECT_FALSE(set.FromBstr(text));
    SysFreeString(text);

    // An empty set gives an allocated string of length 0, not a null one.
    BSTR none = CBitSet().ToBstr();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(SysStringLen(none), 0u);
    SysFreeString(none);
}

Bytes Stored(CBitSet& set)
{
    // The archive buffers what it is given and flushes when it is destroyed, so the inner block
    // must close before the file's length is taken. The file is then rewound, as writing left its
    // position at the end.
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        set.Serialize(archive, 0);
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The bytes are taken by value because CMemFile needs a writable buffer, which must also outlive
// the file and the archive.
void Load(CBitSet& set, Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    set.Serialize(archive, 0xFFFF);
}

TEST(BitSet, IsArchivedAsItsLengthAndItsBytes)
{
    CBitSet set;
    Fill(set, {0x12, 0x00, 0x34});
    // The length is a 16-bit number with its low byte first, so 3 is stored as 0x03 0x00.
    EXPECT_EQ(Stored(set), (Bytes{0x03, 0x00, 0x12, 0x00, 0x34}));
    CBitSet empty;
    EXPECT_EQ(Stored(empty), (Bytes{0x00, 0x00}));

    CBitSet loaded;
    Fill(loaded, {0xFF});
    Load(loaded, {0x02, 0x00, 0xAB, 0xCD});
    EXPECT_EQ(BytesOf(loaded), (Bytes{0xAB, 0xCD}));
    Load(loaded, {0x00, 0x00});
    EXPECT_EQ(loaded.GetLength(), 0);
    EXPECT_EQ(loaded.GetData(), nullptr);
}

struct BadRecordCase {
    const char* name;
    Bytes record;
    int cause;
};

// 0xFF 0xFF is -1 as a signed 16-bit length. The other record announces three bytes but holds two.
const BadRecordCase kBadRecords[] = {
    {"NegativeLength", {0xFF, 0xFF, 0x01}, CArchiveException::genericException},
    {"TooFewBytes", {0x03, 0x00, 0x01, 0x02}, CArchiveException::endOfFile},
};

class BadRecords : public testing::TestWithParam<BadRecordCase> {};

TEST_P(BadRecords, RaiseTheArchivesErrorAndLeaveTheSet)
{
    const BadRecordCase& c = GetParam();
    CBitSet set;
    Fill(set, {0x5A});
    try {
        Load(set, c.record);
        // ADD_FAILURE lets the test go on, so the set is still checked when no error was raised.
        ADD_FAILURE() << "no error";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, c.cause);
        // MFC exceptions are thrown as pointers, and whoever catches one must delete it.
        e->Delete();
    }
    // The old byte is still there, so a failed load must not alter the set on its way to the
    // error.
    EXPECT_EQ(BytesOf(set), Bytes{0x5A});
}

INSTANTIATE_TEST_SUITE_P(Files, BadRecords, testing::ValuesIn(kBadRecords),
                         [](const auto& info) { return info.param.name; });

}  // namespace

}  // namespace corvane::corv
