// Streams (seek, size, gaps, copies) and the refusals of modes and names.
#include "platform/ole/tests/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace storage_test;

namespace {

// Keeps one open root, root_, on streams.cvn for the whole of each test.
class StorageStreamTest : public StorageFolder {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the storage is released before
        // the folder's own teardown runs.
        StorageFolder::SetUp();
        ASSERT_EQ(Create("streams.cvn", &root_), S_OK);
    }
    void TearDown() override
    {
        root_.Release();
        StorageFolder::TearDown();
    }

    CComPtr<IStream> NewStream(const std::string& name)
    {
        CComPtr<IStream> stream;
        // EXPECT and not ASSERT, because the function returns a value. After a failure the caller
        // gets a null pointer.
        EXPECT_EQ(
            root_->CreateStream(W(name).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream),
            S_OK);
        return stream;
    }

    // Returns the new position. Where a failure is expected the callers leave the result unused.
    static ULONGLONG SeekTo(IStream* stream, LONGLONG offset, DWORD origin, HRESULT expected = S_OK)
    {
        LARGE_INTEGER move{};
        move.QuadPart = offset;
        ULARGE_INTEGER position{};
        EXPECT_EQ(stream->Seek(move, origin, &position), expected);
        return position.QuadPart;
    }

    CComPtr<IStorage> root_;
};

// Writing two bytes at 5000 moves the position to 5002. Cutting the stream to 4000 leaves it
// there, past the end, and 10 back from the new end is 3990.
TEST_F(StorageStreamTest, WritingPastTheEndLeavesZerosAndSetSizeKeepsThePosition)
{
    auto stream = NewStream("S");
    EXPECT_EQ(SeekTo(stream, 5000, STREAM_SEEK_SET), 5000u);
    ASSERT_EQ(stream->Write("ab", 2, nullptr), S_OK);
    ULARGE_INTEGER size{};
    size.QuadPart = 4000;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    EXPECT_EQ(SeekTo(stream, 0, STREAM_SEEK_CUR), 5002u);
    EXPECT_EQ(SeekTo(stream, -10, STREAM_SEEK_END), 3990u);
    SeekTo(stream, -1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION);
    // 7 is none of the three STREAM_SEEK origins.
    SeekTo(stream, 0, 7, STG_E_INVALIDFUNCTION);
    // The stream was created with exclusive sharing, so it has to be released before GetStream can
    // open it.
    stream.Release();
    // The two letters lay beyond the cut, so only the zeros of the gap remain.
    EXPECT_EQ(GetStream(root_, "S"), std::vector<BYTE>(4000, 0));
}

// The source starts at 100, so copying 9000 bytes leaves it at 9100. Of the 5000 asked for next,
// only 900 are left. The target then holds bytes 100 to 9999, the second copy following the first.
TEST_F(StorageStreamTest, CopyToMovesTheRequestedBytesFromThePosition)
{
    auto from = NewStream("From");
    const auto bytes = Pattern(10000, 3);
    ASSERT_EQ(from->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    SeekTo(from, 100, STREAM_SEEK_SET);
    auto to = NewStream("To");
    ULARGE_INTEGER count{};
    count.QuadPart = 9000;
    ULARGE_INTEGER read{};
    ULARGE_INTEGER written{};
    ASSERT_EQ(from->CopyTo(to, count, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 9000u);
    EXPECT_EQ(written.QuadPart, 9000u);
    // Asking for more than is left copies what is left.
    count.QuadPart = 5000;
    ASSERT_EQ(from->CopyTo(to, count, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 900u);
    to.Release();
    EXPECT_EQ(GetStream(root_, "To"), std::vector<BYTE>(bytes.begin() + 100, bytes.end()));
}

// A name and mode that CreateStream must refuse, with the code it must give.
struct Refusal {
    const char* label;
    const char* name;
    DWORD mode;
    HRESULT expected;
};

// The name cases share a valid mode, and the mode cases share the valid name "ok", so each has a
// single reason to fail. NameTooLong has 32 characters, one more than the 31 that fit beside the
// closing NUL.
const Refusal kStreamRefusals[] = {
    {"EmptyName", "", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, STG_E_INVALIDNAME},
    {"NameTooLong", "12345678901234567890123456789012", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
     STG_E_INVALIDNAME},
    {"Backslash", "a\\b", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, STG_E_INVALIDNAME},
    {"Bang", "a!", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, STG_E_INVALIDNAME},
    {"NotExclusive", "ok", STGM_CREATE | STGM_SHARE_DENY_NONE | STGM_READWRITE, STG_E_INVALIDFLAG},
    {"TransactedStream", "ok", STGM_CREATE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
     STG_E_INVALIDFLAG},
    {"DeleteOnReleaseChild", "ok", STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
     STG_E_INVALIDFLAG},
};

// Built on StorageStreamTest, so each case finds an empty storage open in root_.
class StorageRefusalTest : public StorageStreamTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(StorageRefusalTest, CreateStreamRefuses)
{
    CComPtr<IStream> stream;
    EXPECT_EQ(root_->CreateStream(W(GetParam().name).c_str(), GetParam().mode, 0, 0, &stream), GetParam().expected);
    // A refusal must not hand out a stream.
    EXPECT_EQ(stream, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, StorageRefusalTest, ::testing::ValuesIn(kStreamRefusals),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(StorageStreamTest, ReadOnlyRootRefusesEveryChange)
{
    PutStream(root_, "S", Pattern(10, 1));
    // The second root below reads the file while root_ is still open, so the stream has to be
    // committed first.
    ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("streams.cvn", &root, kRootRead), S_OK);
    CComPtr<IStream> stream;
    EXPECT_EQ(root->CreateStream(W("T").c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream),
              STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStream(W("S").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &stream),
              STG_E_ACCESSDENIED);
    // Reading is allowed, and the stream opened this way must still refuse to be written.
    ASSERT_EQ(root->OpenStream(W("S").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream), S_OK);
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(W("S").c_str()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->SetClass(CLSID{1, 2, 3, {}}), STG_E_ACCESSDENIED);
}

TEST_F(StorageStreamTest, StgIsStorageFileTellsCompoundFilesApart)
{
    const std::string other = PathOf("other.txt");
    // At 600 bytes the file is longer than a header, so it is turned away for its content and not
    // for its length.
    std::ofstream(other) << std::string(600, 'x');
    ASSERT_EQ(root_->Commit(STGC_OVERWRITE), S_OK);
    EXPECT_EQ(StgIsStorageFile(W(PathOf("streams.cvn")).c_str()), S_OK);
    // A file of another kind is an answer, S_FALSE, and not an error. Only the missing file below
    // gives a failure code.
    EXPECT_EQ(StgIsStorageFile(W(other).c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(W(PathOf("none.cvn")).c_str()), STG_E_FILENOTFOUND);
    CComPtr<IStorage> root;
    // Opening the same file as a storage does fail, with the code that kHostile expects for a
    // wrong signature.
    EXPECT_EQ(StgOpenStorage(W(other).c_str(), nullptr, kRootRead, nullptr, 0, &root), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(Open("none.cvn", &root, kRootRead), STG_E_FILENOTFOUND);
}

}  // namespace
