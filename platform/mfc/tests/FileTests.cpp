/*
 * Exercises the file class and archives over it against real files. The fixture gives a test its
 * own temporary directory, so fixed names such as "a.bin" can't collide between tests. Failures
 * are checked in both forms: Open fills an exception object supplied by the caller, while Remove
 * and archive reads throw a pointer that the handler must Delete.
 */
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class CFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and holds the real path afterwards.
        char pattern[] = "/tmp/mfc-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }

    std::string m_dir;
};

TEST_F(CFileTest, WriteSeekReadAndLength)
{
    CFile file;
    ASSERT_TRUE(file.Open(Path("a.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.Seek(6, CFile::begin), 6u);
    char text[16] = {};
    // Five bytes remain after offset 6 of the 11 written, so a request for 16 returns 5. The
    // zeroed buffer supplies the terminator for the comparison.
    EXPECT_EQ(file.Read(text, sizeof text), 5u);
    EXPECT_STREQ(text, "world");
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_STREQ(file.GetFileName(), "a.bin");
    file.Close();

    // modeNoTruncate makes modeCreate keep an existing file, so the five bytes left by SetLength
    // must still be there.
    CFile again(Path("a.bin").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
    EXPECT_EQ(again.GetLength(), 5u);
}

TEST_F(CFileTest, OpenFailuresFillTheException)
{
    struct Case {
        std::string path;
        UINT flags;
        int cause;
    };
    const Case cases[] = {
        {Path("missing"), CFile::modeRead, CFileException::fileNotFound},
        {Path("no/such/dir"), CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_STREQ(error.m_strFileName, c.path.c_str());
    }
}

TEST_F(CFileTest, ShareExclusiveRefusesASecondExclusiveOpen)
{
    const std::string path = Path("locked");
    CFile first;
    ASSERT_TRUE(first.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
    CFile second;
    CFileException error;
    EXPECT_FALSE(second.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    // Closing releases the exclusive hold, so the same open that just failed now succeeds, on the
    // same object.
    first.Close();
    EXPECT_TRUE(second.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive));
}

TEST_F(CFileTest, RenameAndRemove)
{
    const std::string from = Path("from");
    const std::string to = Path("to");
    CFile(from.c_str(), CFile::modeCreate | CFile::modeWrite).Close();
    CFile::Rename(from.c_str(), to.c_str());
    EXPECT_NE(access(to.c_str(), F_OK), -1);
    CFile::Remove(to.c_str());
    try {
        CFile::Remove(to.c_str());
        ADD_FAILURE() << "removed twice";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST_F(CFileTest, ArchiveRoundTripOnDisk)
{
    const std::string path = Path("archive.bin");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // Declared after the file, the archive is destroyed first and flushes into a file that is
        // still open. The 1000-character string is larger than the 512-byte buffer, so the write
        // has to cope with data that doesn't fit in it.
        CArchive ar(&file, CArchive::store, 512);
        ar << CString(std::string(1000, 'q').c_str()) << static_cast<LONG>(-7);
    }
    CFile file(path.c_str(), CFile::modeRead);
    // A length of 1000 doesn't fit the one-byte prefix, so it takes FF plus a 16-bit word: 3
    // bytes, then 1000 characters and 4 for the LONG.
    EXPECT_EQ(file.GetLength(), 3u + 1000u + 4u);
    // The 16-byte buffer makes the string span many refills.
    CArchive ar(&file, CArchive::load, 16);
    EXPECT_STREQ(ar.m_strFileName, path.c_str());
    CString text;
    LONG value = 0;
    ar >> text >> value;
    EXPECT_EQ(text.GetLength(), 1000);
    EXPECT_EQ(value, -7);
}

TEST_F(CFileTest, ArchiveRefusesAStringLongerThanTheFile)
{
    const std::string path = Path("hostile.bin");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // FF and then FFFF escalate the length prefix to 32 bits, and FF FF FF 7F gives 0x7FFFFFFF
        // characters, with only two present. The read must end in endOfFile and name the file in
        // the exception.
        const BYTE prefix[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
        file.Write(prefix, sizeof prefix);
    }
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 4);
    CString text;
    try {
        ar >> text;
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        EXPECT_STREQ(e->m_strFileName, path.c_str());
        e->Delete();
    }
}

}  // namespace
