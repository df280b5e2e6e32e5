// COleStreamFile: archives over streams of a compound file, and the errors of the stream calls.
#include "platform/mfc/OleStreamFile.h"

#include "platform/mfc/Archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Without a name the storage gets a temporary file, which is deleted on release. STGM_TRANSACTED
// is what lets a test call Revert and lose its changes.
constexpr DWORD kTempRoot = STGM_DELETEONRELEASE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE |
                            STGM_READWRITE;

class OleStreamFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(StgCreateDocfile(nullptr, kTempRoot, 0, &root_), S_OK); }

    CComPtr<IStorage> root_;
};

TEST_F(OleStreamFileTest, ArchiveRoundTripThroughAStream)
{
    {
        // The block ends the exclusive use of the stream, which is opened a second time below.
        COleStreamFile file;
        ASSERT_TRUE(file.CreateStream(root_, "Base Stream"));
        CArchive ar(&file, CArchive::store, 512);
        ar << static_cast<DWORD>(12) << CString("Keyboard Table");
        // The embedded-item list of a document without items: a 32-bit count of 0.
        ar << static_cast<DWORD>(0);
        // Writes out what is still in the 512-byte buffer, so it must come while file is open.
        ar.Close();
    }
    COleStreamFile file;
    ASSERT_TRUE(file.OpenStream(root_, "Base Stream", CFile::modeRead | CFile::shareExclusive));
    // Two DWORDs of 4 bytes each, and between them the string as one length byte and its 14
    // characters: 23 bytes.
    EXPECT_EQ(file.GetLength(), 4u + 1u + 14u + 4u);
    CArchive ar(&file, CArchive::load, 512);
    DWORD schema = 0;
    CString name;
    // Starts at 1, so the 0 expected later must have come from the stream.
    DWORD items = 1;
    ar >> schema >> name >> items;
    EXPECT_EQ(schema, 12u);
    EXPECT_STREQ(name, "Keyboard Table");
    EXPECT_EQ(items, 0u);
}

TEST_F(OleStreamFileTest, PositionAndLengthFollowTheStream)
{
    COleStreamFile file;
    ASSERT_TRUE(file.CreateStream(root_, "S"));
    const BYTE bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    file.Write(bytes, sizeof bytes);
    EXPECT_EQ(file.GetPosition(), 10u);
    // 10 - 4 = 6, so the read below gets the last four bytes, the first of them 7, although ten
    // were asked for. A short read is no error.
    EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
    BYTE read[10] = {};
    EXPECT_EQ(file.Read(read, sizeof read), 4u);
    EXPECT_EQ(read[0], 7);
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    // The position was 10 after the read, beyond the new end at 3, so it has to be moved back
    // before reading.
    file.SeekToBegin();
    EXPECT_EQ(file.Read(read, sizeof read), 3u);
}

// One refused open or create, with the portable cause and the storage code that must both be
// reported.
struct OpenFailure {
    const char* label;
    const char* name;
    bool create;
    DWORD flags;
    int cause;
    SCODE sc;
};

// AlreadyThere and BadName differ in modeCreate: without it an existing stream is not replaced.
// NotExclusive names an existing stream, so the missing share mode is what fails.
const OpenFailure kOpenFailures[] = {
    {"Missing", "Nothing", false, CFile::modeRead | CFile::shareExclusive, CFileException::fileNotFound,
     STG_E_FILENOTFOUND},
    {"NotExclusive", "Existing", false, CFile::modeRead, CFileException::genericException, STG_E_INVALIDFLAG},
    {"AlreadyThere", "Existing", true, CFile::modeReadWrite | CFile::shareExclusive, CFileException::accessDenied,
     STG_E_FILEALREADYEXISTS},
    {"BadName", "a/b", true, CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, CFileException::badPath,
     STG_E_INVALIDNAME},
};

class OleStreamFileOpenTest : public OleStreamFileTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OleStreamFileOpenTest, RefusalIsReportedWithCauseAndCode)
{
    {
        COleStreamFile existing;
        // Closed at the end of the block, so that no case fails merely because the stream is still
        // open.
        ASSERT_TRUE(existing.CreateStream(root_, "Existing"));
    }
    const OpenFailure& c = GetParam();
    COleStreamFile file;
    CFileException error;
    const BOOL opened = c.create ? file.CreateStream(root_, c.name, c.flags, &error)
                                 : file.OpenStream(root_, c.name, c.flags, &error);
    EXPECT_FALSE(opened);
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(error.m_lOsError, c.sc);
    // After a refusal the file object must not hold a stream.
    EXPECT_EQ(file.GetStream(), nullptr);
}

// The label becomes part of the test name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Failures, OleStreamFileOpenTest, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.label); });

// The CFileException* thrown by call, or a test failure when none is.
template <class Call>
void ExpectThrows(Call call, int cause, SCODE sc)
{
    // MFC throws a pointer, which the catcher owns and ends with Delete. Another exception type is
    // not caught here and fails the test by itself.
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, cause);
        EXPECT_EQ(e->m_lOsError, sc);
        e->Delete();
    }
}

TEST_F(OleStreamFileTest, StreamFailuresThrowFileExceptions)
{
    {
        COleStreamFile file;
        ASSERT_TRUE(file.CreateStream(root_, "S"));
    }
    COleStreamFile readOnly;
    ASSERT_TRUE(readOnly.OpenStream(root_, "S", CFile::modeRead | CFile::shareExclusive));
    const BYTE byte = 1;
    ExpectThrows([&] { readOnly.Write(&byte, 1); }, CFileException::accessDenied, STG_E_ACCESSDENIED);
    // A position before the beginning gets a cause of its own, badSeek, rather than the general
    // one.
    ExpectThrows([&] { readOnly.Seek(-1, CFile::begin); }, CFileException::badSeek, STG_E_INVALIDFUNCTION);

    // Undoes what was done since the root was created, the stream S included, and so cuts off the
    // open readOnly. It comes after the two checks above because they need a working stream.
    ASSERT_EQ(root_->Revert(), S_OK);
    BYTE read = 0;
    ExpectThrows([&] { readOnly.Read(&read, 1); }, CFileException::genericException, STG_E_REVERTED);

    COleStreamFile empty;
    // With no stream attached the call must throw like other failures, not use a null pointer.
    ExpectThrows([&] { empty.GetLength(); }, CFileException::genericException, STG_E_INVALIDPOINTER);
}

}  // namespace
