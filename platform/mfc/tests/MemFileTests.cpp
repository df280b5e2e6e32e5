/*
 * Exercises CMemFile on two kinds of storage: a buffer lent by the caller, fixed or allowed to
 * grow, and memory the file allocates itself. The tests write, move the position and read back,
 * then compare length, position and bytes. Errors arrive as thrown exception pointers, which the
 * catching test has to free with Delete.
 */
#include "platform/mfc/MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(CMemFileAttach, ReadsAndWritesTheOutsideBufferWithoutOwningIt)
{
    std::vector<BYTE> buffer = {1, 2, 3, 4, 0xEE};  // the last byte stays outside the file
    {
        // Without a grow size the four bytes count as existing content, so the length is 4 at
        // once.
        CMemFile file(buffer.data(), 4);
        EXPECT_EQ(file.GetLength(), 4u);
        BYTE read[8] = {};
        EXPECT_EQ(file.Read(read, sizeof read), 4u);
        EXPECT_EQ(read[3], 4);

        file.SeekToBegin();
        const BYTE replacement[2] = {9, 8};
        file.Write(replacement, 2);
        EXPECT_EQ(buffer[0], 9);

        // Two bytes at position 3 would end at 5, past the 4 lent bytes. The write has to fail as
        // a whole: the last comparison expects byte 3 still to be 4.
        file.Seek(3, CFile::begin);
        try {
            file.Write(replacement, 2);
            ADD_FAILURE() << "grew a buffer that may not grow";
        } catch (CMemoryException* e) {
            e->Delete();
        }
        EXPECT_EQ(file.GetLength(), 4u);
    }
    EXPECT_EQ(buffer, (std::vector<BYTE>{9, 8, 3, 4, 0xEE}));
}

TEST(CMemFileAttach, WithGrowBytesStartsEmptyAndMovesOutWhenOutgrown)
{
    std::vector<BYTE> buffer(4, 0);
    CMemFile file;
    // With a grow size the lent buffer is mere capacity, so the length starts at 0.
    file.Attach(buffer.data(), 4, 8);
    EXPECT_EQ(file.GetLength(), 0u);
    const BYTE data[6] = {1, 2, 3, 4, 5, 6};
    file.Write(data, 3);
    EXPECT_EQ(buffer[2], 3);
    // 3 + 3 bytes no longer fit in 4, so the content moves to the file's own memory. The old
    // buffer gets no part of this write and buffer[3] stays 0.
    file.Write(data + 3, 3);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(buffer, (std::vector<BYTE>{1, 2, 3, 0}));

    // Detach empties the file and passes ownership to the caller, who releases the block with
    // std::free.
    BYTE* own = file.Detach();
    ASSERT_NE(own, buffer.data());
    EXPECT_EQ(own[5], 6);
    std::free(own);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(CMemFileGrowth, GrowsInStepsAndFillsGapsWithZeros)
{
    struct Case {
        const char* name;
        UINT growBytes;
        LONGLONG seekTo;
        UINT length;
        ULONGLONG expectedLength;
    };
    const Case cases[] = {
        {"within one step", 1024, 0, 10, 10},
        {"across steps", 16, 0, 100, 100},
        {"one byte steps", 1, 0, 33, 33},
        {"write after a gap", 16, 40, 3, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile file(c.growBytes);
        std::vector<BYTE> data(c.length, 0xAB);
        file.Seek(c.seekTo, CFile::begin);
        file.Write(data.data(), c.length);
        EXPECT_EQ(file.GetLength(), c.expectedLength);
        EXPECT_EQ(file.GetPosition(), c.expectedLength);

        // Five spare bytes make the read ask for more than the file holds, so the returned count
        // shows where it ends.
        std::vector<BYTE> back(static_cast<size_t>(c.expectedLength) + 5, 0x11);
        file.SeekToBegin();
        EXPECT_EQ(file.Read(back.data(), static_cast<UINT>(back.size())), c.expectedLength);
        for (LONGLONG i = 0; i < c.seekTo; ++i)
            EXPECT_EQ(back[static_cast<size_t>(i)], 0);
        EXPECT_EQ(back[static_cast<size_t>(c.expectedLength) - 1], 0xAB);
    }
}

TEST(CMemFileGrowth, SetLengthAndSeekLimits)
{
    CMemFile file(4);
    file.SetLength(10);
    EXPECT_EQ(file.GetLength(), 10u);
    file.SeekToEnd();
    // Shrinking pulls the position back from 10 to 3, so the seek by -4 below would land at -1.
    file.SetLength(3);
    EXPECT_EQ(file.GetPosition(), 3u);
    try {
        file.Seek(-4, CFile::current);
        ADD_FAILURE() << "seek before the start";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CFile)));
}

}  // namespace
