// The editors' saved grid sizes: the record a file keeps, and how a read merges into the maps.
#include "corv/gridkit/GridSize.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::corv {

namespace {

using Bytes = std::vector<BYTE>;

// Returns the bytes Serialize writes, so that the tests can compare the stored form itself and not
// just what a second read makes of it.
Bytes Stored(CGridSize& record)
{
    CMemFile file;
    {
        // The archive buffers its writes and flushes them when it is destroyed at the closing
        // brace. Asked for before that, the file's length could be short.
        CArchive archive(&file, CArchive::store);
        record.Serialize(archive);
    }
    const auto length = static_cast<size_t>(file.GetLength());
    Bytes bytes(length);
    // Writing left the file position at the end, where a read would return nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(length));
    return bytes;
}

// The bytes come by value because CMemFile works on the buffer it is given and wants it writable.
// The copy outlives both the file and the archive.
void Load(CGridSize& record, Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    record.Serialize(archive);
}

// Four bytes, lowest first: 1500 (0x5DC) becomes DC 05 00 00. The cast to DWORD lets negative
// values shift as plain bits, so -450 becomes 3E FE FF FF.
void AppendLong(Bytes& bytes, LONG value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<BYTE>(static_cast<DWORD>(value) >> shift));
}

// One kind's part of the record: its flag, its widths, its heights.
void AppendKind(Bytes& bytes, BYTE flag, const std::vector<std::pair<LONG, LONG>>& widths,
                const std::vector<std::pair<LONG, LONG>>& heights)
{
    bytes.push_back(flag);
    for (const auto* pairs : {&widths, &heights}) {
        // The count of pairs comes before the pairs and is written for an empty map too. A kind
        // without sizes thus takes nine bytes: the flag and two zero counts.
        AppendLong(bytes, static_cast<LONG>(pairs->size()));
        for (const auto& [key, value] : *pairs) {
            AppendLong(bytes, key);
            AppendLong(bytes, value);
        }
    }
}

TEST(GridSize, ANewDocumentsRecordHasEveryKindStillToLayOutAndNoSizes)
{
    CGridSize record(nullptr);
    Bytes expected;
    for (int kind = 0; kind < kGridKindCount; ++kind)
        AppendKind(expected, 1, {}, {});
    EXPECT_EQ(Stored(record), expected);
}

TEST(GridSize, StoresEachKindsFlagWidthsAndHeightsInKindOrder)
{
    CGridSize record(nullptr);
    record.InitWidths(0) = FALSE;
    record.ColWidths(0).SetAt(2, 1500);
    record.RowHeights(12).SetAt(0, -450);
    // Kinds 0, 12 and 21 are the first, one in the middle and the last, so a record with kinds out
    // of order or missing would not match.
    record.InitWidths(21) = FALSE;

    Bytes expected;
    AppendKind(expected, 0, {{2, 1500}}, {});
    for (int kind = 1; kind < 12; ++kind)
        AppendKind(expected, 1, {}, {});
    AppendKind(expected, 1, {}, {{0, -450}});
    for (int kind = 13; kind < 21; ++kind)
        AppendKind(expected, 1, {}, {});
    AppendKind(expected, 0, {}, {});
    EXPECT_EQ(Stored(record), expected);
}

TEST(GridSize, ReadingAddsToTheMapsAndAKeyReadTwiceKeepsTheLaterValue)
{
    CGridSize record;
    // Key 9 is not in the bytes read below, so its 100 must survive the load.
    record.ColWidths(3).SetAt(9, 100);
    Bytes bytes;
    for (int kind = 0; kind < kGridKindCount; ++kind) {
        if (kind == 3)
            AppendKind(bytes, 0, {{1, 700}, {1, 800}}, {{4, -300}});
        else
            AppendKind(bytes, 1, {}, {});
    }
    Load(record, bytes);

    int value = 0;
    // Unlike the maps, the flag is replaced by the one read: 0 for kind 3 and 1 for kind 4.
    EXPECT_FALSE(record.InitWidths(3));
    EXPECT_TRUE(record.InitWidths(4));
    ASSERT_TRUE(record.ColWidths(3).Lookup(1, value));
    // The record holds key 1 twice, with 700 and then 800; the pairs are set in the order read.
    EXPECT_EQ(value, 800);
    ASSERT_TRUE(record.ColWidths(3).Lookup(9, value));
    EXPECT_EQ(value, 100);
    ASSERT_TRUE(record.RowHeights(3).Lookup(4, value));
    EXPECT_EQ(value, -300);
}

TEST(GridSize, ACountLargerThanTheRecordEndsAtTheEndOfTheStream)
{
    CGridSize record;
    Bytes bytes;
    bytes.push_back(1);
    // The count claims 0x7FFFFFFF pairs, but one pair follows. Reading has to stop when the bytes
    // run out.
    AppendLong(bytes, 0x7FFFFFFF);
    AppendLong(bytes, 1);
    AppendLong(bytes, 2);
    try {
        Load(record, bytes);
        FAIL() << "a record cut short was read";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // MFC throws its exceptions by pointer, and the handler that ends one must call Delete on
        // it.
        e->Delete();
    }
}

}  // namespace

}  // namespace corvane::corv
