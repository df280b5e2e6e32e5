// Transactions (commit, revert, children committed into parents, an unchanged child kept) and
// the save that keeps the old file when writing the new one fails.
#include "platform/ole/tests/storage/StorageTestSupport.h"

#include "platform/ole/StorageFile.h"
#include "platform/ole/StorageFormat.h"
#include "platform/ole/StorageObject.h"
#include "platform/ole/TaskMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace storage_test;

namespace {

// Gives the tests a known starting file and ways to compare it afterwards, by raw bytes or by an
// element's times. The save failure tests below build on it too.
class StorageTransactionTest : public StorageFolder {
protected:
    // A file with two table storages, as a saved configuration has.
    void MakeConfiguration()
    {
        // A change passes through two commits: each child's puts its stream into the root, and the
        // root's writes the file. Each child is released at the end of its loop turn, before the
        // root commits.
        CComPtr<IStorage> root;
        ASSERT_EQ(Create("config.cvn", &root), S_OK);
        for (const std::string table : {"Camera Table", "User Table"}) {
            CComPtr<IStorage> child;
            ASSERT_EQ(MakeChild(root, table, kChildCreate, &child), S_OK);
            PutStream(child, table + " Stream", Pattern(5000, 1));
            ASSERT_EQ(child->Commit(STGC_OVERWRITE), S_OK);
        }
        ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    }

    std::vector<BYTE> FileBytes(const std::string& name) const
    {
        // A file that cannot be opened reads as empty, so a comparison against it is meaningful
        // only after MakeConfiguration has succeeded.
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    STATSTG StatOf(IStorage* parent, const std::string& name)
    {
        // The child is opened exclusively and released on return, so the element must not be open
        // when this is called and can be opened again afterwards. If the open fails, the result
        // stays all zero.
        CComPtr<IStorage> child;
        EXPECT_EQ(OpenChild(parent, name, kChildOpen, &child), S_OK);
        STATSTG stat{};
        if (child) {
            // STATFLAG_NONAME leaves the name out, so the returned STATSTG owns no memory that a
            // caller would have to free.
            EXPECT_EQ(child->Stat(&stat, STATFLAG_NONAME), S_OK);
        }
        return stat;
    }
};

TEST_F(StorageTransactionTest, ChangesReachTheFileOnlyThroughEveryCommit)
{
    MakeConfiguration();
    const auto before = FileBytes("config.cvn");
    {
        // The block ends the life of both pointers, the child first because it was declared last.
        // The file is compared only after the root is gone, so a write made on release would show
        // as well.
        CComPtr<IStorage> root;
        ASSERT_EQ(Open("config.cvn", &root), S_OK);
        CComPtr<IStorage> child;
        ASSERT_EQ(OpenChild(root, "Camera Table", kChildOpen, &child), S_OK);
        // Ten bytes of seed 2 differ from the saved 5000 bytes of seed 1 in both length and
        // content, so a change that leaks through cannot pass for the old stream.
        PutStream(child, "Camera Table Stream", Pattern(10, 2));
        // Committed into the root, but the root is released without its own commit.
        ASSERT_EQ(child->Commit(STGC_OVERWRITE), S_OK);
    }
    EXPECT_EQ(FileBytes("config.cvn"), before);
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Open("config.cvn", &root), S_OK);
        CComPtr<IStorage> child;
        ASSERT_EQ(OpenChild(root, "Camera Table", kChildOpen, &child), S_OK);
        PutStream(child, "Camera Table Stream", Pattern(10, 2));
        // Not committed: the root's commit does not see it.
        child.Release();
        // The opposite case to the block above: here the root commits but the child did not, so
        // the commit must write the old stream again.
        ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    }
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("config.cvn", &root), S_OK);
    CComPtr<IStorage> child;
    ASSERT_EQ(OpenChild(root, "Camera Table", kChildOpen, &child), S_OK);
    EXPECT_EQ(GetStream(child, "Camera Table Stream"), Pattern(5000, 1));
}

TEST_F(StorageTransactionTest, SavingOneTableKeepsTheOtherExactly)
{
    MakeConfiguration();
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("config.cvn", &root), S_OK);
    // Taken before anything changes. StatOf releases the table again, which the exclusive open of
    // the same table further down depends on.
    const STATSTG userBefore = StatOf(root, "User Table");
    {
        CComPtr<IStorage> child;
        // STGM_CREATE replaces the existing table with an empty one, so the new 7000-byte stream
        // is not laid over the old 5000 bytes.
        ASSERT_EQ(MakeChild(root, "Camera Table", kChildCreate, &child), S_OK);
        PutStream(child, "Camera Table Stream", Pattern(7000, 3));
        ASSERT_EQ(child->Commit(STGC_OVERWRITE), S_OK);
    }
    {
        // Opened and committed without a change, as a table that was not modified.
        CComPtr<IStorage> child;
        ASSERT_EQ(OpenChild(root, "User Table", kChildOpen, &child), S_OK);
        ASSERT_EQ(child->Commit(STGC_OVERWRITE), S_OK);
    }
    ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    // The root is released so that the checks below read what was written to the file and not the
    // tree held in memory.
    root.Release();

    ASSERT_EQ(Open("config.cvn", &root), S_OK);
    const STATSTG userAfter = StatOf(root, "User Table");
    // The modification time is the sensitive check: a commit that rewrote the unchanged table
    // could keep its content and still give it a new time.
    EXPECT_EQ(userAfter.mtime.dwLowDateTime, userBefore.mtime.dwLowDateTime);
    EXPECT_EQ(userAfter.mtime.dwHighDateTime, userBefore.mtime.dwHighDateTime);
    EXPECT_EQ(userAfter.ctime.dwLowDateTime, userBefore.ctime.dwLowDateTime);
    CComPtr<IStorage> user;
    ASSERT_EQ(OpenChild(root, "User Table", kChildOpen, &user), S_OK);
    EXPECT_EQ(GetStream(user, "User Table Stream"), Pattern(5000, 1));
    CComPtr<IStorage> camera;
    ASSERT_EQ(OpenChild(root, "Camera Table", kChildOpen, &camera), S_OK);
    EXPECT_EQ(GetStream(camera, "Camera Table Stream"), Pattern(7000, 3));
}

TEST_F(StorageTransactionTest, RevertDropsChangesAndInvalidatesWhatWasOpened)
{
    MakeConfiguration();
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("config.cvn", &root), S_OK);
    CComPtr<IStorage> child;
    ASSERT_EQ(OpenChild(root, "User Table", kChildOpen, &child), S_OK);
    CComPtr<IStream> stream;
    ASSERT_EQ(
        child->OpenStream(W("User Table Stream").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &stream),
        S_OK);
    // Changes the stream without a commit, so that Revert has something to undo in an existing
    // element.
    ASSERT_EQ(stream->Write("xyz", 3, nullptr), S_OK);
    // Shows that there was no such stream beforehand. Its absence after the revert is then due to
    // the revert alone.
    ASSERT_EQ(child->DestroyElement(W("Other").c_str()), STG_E_FILENOTFOUND);
    PutStream(child, "Other", Pattern(3, 1));

    // Revert ends the streams opened from the child, but the child itself stays usable, as the
    // reads below show.
    ASSERT_EQ(child->Revert(), S_OK);
    EXPECT_EQ(stream->Write("xyz", 3, nullptr), STG_E_REVERTED);
    // Even a reverted stream is let go before GetStream opens the same name exclusively.
    stream.Release();
    EXPECT_EQ(GetStream(child, "User Table Stream"), Pattern(5000, 1));
    CComPtr<IStream> other;
    EXPECT_EQ(child->OpenStream(W("Other").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &other),
              STG_E_FILENOTFOUND);

    // Reverting the root reverts the child opened from it.
    ASSERT_EQ(root->Revert(), S_OK);
    EXPECT_EQ(child->Commit(STGC_DEFAULT), STG_E_REVERTED);
}

TEST_F(StorageTransactionTest, OpenElementsAreExclusive)
{
    MakeConfiguration();
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("config.cvn", &root), S_OK);
    CComPtr<IStorage> child;
    ASSERT_EQ(OpenChild(root, "User Table", kChildOpen, &child), S_OK);
    CComPtr<IStorage> again;
    // While the first pointer holds the table, it can be neither opened a second time nor
    // destroyed.
    EXPECT_EQ(OpenChild(root, "User Table", kChildOpen, &again), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(W("User Table").c_str()), STG_E_ACCESSDENIED);
    // Without STGM_SHARE_EXCLUSIVE the mode itself is refused. The table is still open here, so
    // the flag error takes precedence over the access error.
    EXPECT_EQ(OpenChild(root, "User Table", STGM_TRANSACTED | STGM_READWRITE, &again), STG_E_INVALIDFLAG);
    child.Release();
    EXPECT_EQ(OpenChild(root, "User Table", kChildOpen, &again), S_OK);
}

TEST_F(StorageTransactionTest, RenameAndDestroyAreCommitted)
{
    MakeConfiguration();
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Open("config.cvn", &root), S_OK);
        // A rename onto a name in use fails and must leave both elements as they were, since the
        // next two calls still find them under their old names.
        EXPECT_EQ(root->RenameElement(W("User Table").c_str(), W("Camera Table").c_str()), STG_E_FILEALREADYEXISTS);
        ASSERT_EQ(root->RenameElement(W("User Table").c_str(), W("Operators").c_str()), S_OK);
        ASSERT_EQ(root->DestroyElement(W("Camera Table").c_str()), S_OK);
        ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    }
    CComPtr<IStorage> root;
    ASSERT_EQ(Open("config.cvn", &root, kRootRead), S_OK);
    CComPtr<IStorage> child;
    EXPECT_EQ(OpenChild(root, "Camera Table", kRootRead, &child), STG_E_FILENOTFOUND);
    // Renaming the storage leaves its content alone, so the stream inside still carries the old
    // table's name.
    ASSERT_EQ(OpenChild(root, "Operators", kRootRead, &child), S_OK);
    EXPECT_EQ(GetStream(child, "User Table Stream"), Pattern(5000, 1));
}

TEST_F(StorageTransactionTest, TemporaryRootIsRemovedOnRelease)
{
    CComPtr<IStorage> root;
    // With no name given, the implementation picks the path, and Stat is how the test learns it.
    ASSERT_EQ(StgCreateDocfile(
                  nullptr, STGM_DELETEONRELEASE | STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                  0, &root),
              S_OK);
    PutStream(root, "Contents", {});
    ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    STATSTG stat{};
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    // StatOf avoids the name, but here it is wanted, so it is copied to a string before the task
    // memory is freed.
    const std::string path = StorageUtf8FromWide(stat.pwcsName);
    CoTaskMemFree(stat.pwcsName);
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
    // The root is the last reference, so releasing it has to remove the file even though it was
    // committed.
    root.Release();
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST_F(StorageTransactionTest, CreateWithoutCreateFlagKeepsExistingFile)
{
    MakeConfiguration();
    CComPtr<IStorage> root;
    // Without STGM_CREATE an existing file is an error and not something to replace.
    EXPECT_EQ(Create("config.cvn", &root, STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE),
              STG_E_FILEALREADYEXISTS);
    // A root opened for writing has to be transacted. Direct mode is accepted for reading, as with
    // kRootRead.
    EXPECT_EQ(Open("config.cvn", &root, STGM_SHARE_EXCLUSIVE | STGM_READWRITE), STG_E_INVALIDFLAG);
}

TEST_F(StorageTransactionTest, ACreatedRootReplacesTheFileAtItsFirstCommit)
{
    MakeConfiguration();
    const auto before = FileBytes("config.cvn");
    {
        CComPtr<IStorage> root;
        ASSERT_EQ(Create("config.cvn", &root), S_OK);
        PutStream(root, "Contents", Pattern(10, 2));
        // Creating over an existing file and filling the new root must not touch the old file yet;
        // only a commit may replace it.
        EXPECT_EQ(FileBytes("config.cvn"), before);
    }
    EXPECT_EQ(FileBytes("config.cvn"), before) << "a root released without a commit changed the file";

    CComPtr<IStorage> root;
    ASSERT_EQ(Create("config.cvn", &root), S_OK);
    // This root is committed empty, so the old tables must be gone afterwards and not merged into
    // the new file.
    ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    root.Release();
    ASSERT_EQ(Open("config.cvn", &root, kRootRead), S_OK);
    CComPtr<IStorage> child;
    EXPECT_EQ(OpenChild(root, "Camera Table", kRootRead, &child), STG_E_FILENOTFOUND);
}

TEST_F(StorageTransactionTest, ARootThatCannotBeWrittenIsRefusedWhenCreated)
{
    CComPtr<IStorage> root;
    EXPECT_EQ(Create("no such folder/config.cvn", &root), STG_E_PATHNOTFOUND);
    // Checks the open as well as the close: if open fails it gives -1, and close(-1) fails too.
    ASSERT_EQ(::close(::open(PathOf("plain").c_str(), O_WRONLY | O_CREAT, 0600)), 0);
    EXPECT_EQ(Create("plain/config.cvn", &root), STG_E_PATHNOTFOUND) << "a file where a folder should be";
    ASSERT_EQ(::mkdir(PathOf("folder.cvn").c_str(), 0700), 0);
    // The path exists but is a folder, which is reported as a write fault and not as a missing
    // path.
    EXPECT_EQ(Create("folder.cvn", &root), STG_E_WRITEFAULT);
}

// One way for a write to fail: the errno that the substituted write sets and the HRESULT the
// root's Commit must turn it into. The label becomes part of the test's name, so it has to be
// unique and free of spaces.
struct WriteFailure {
    const char* label;
    int error;
    HRESULT expected;
};

const WriteFailure kWriteFailures[] = {
    {"DiskFull", ENOSPC, STG_E_MEDIUMFULL},
    {"IoError", EIO, STG_E_WRITEFAULT},
    {"ReadOnly", EROFS, STG_E_ACCESSDENIED},
};

// Takes the folder and helpers from the transaction fixture and the failure to simulate from the
// parameter.
class StorageSaveFailureTest : public StorageTransactionTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(StorageSaveFailureTest, FailedCommitKeepsOldFileAndReportsTheError)
{
    MakeConfiguration();
    const auto before = FileBytes("config.cvn");
    std::vector<BYTE> image;
    // The file is read and parsed by hand because CStorage::OpenRoot accepts a binding with a
    // substituted write function, while Open takes only a path.
    ASSERT_EQ(ReadStorageFile(PathOf("config.cvn"), &image), S_OK);
    std::shared_ptr<StorageElement> tree;
    ASSERT_EQ(ReadCompoundFile(image, &tree), S_OK);

    // Half of the new file gets written, then the writes fail.
    std::size_t allowed = image.size() / 2;
    const int error = GetParam().error;
    StorageFileBinding file;
    file.path = PathOf("config.cvn");
    // Captures allowed by reference, so the test can lift the failure later. The variable is
    // declared before root and therefore outlives it.
    file.write = [&allowed, error](int fd, const void* data, std::size_t size) -> ssize_t {
        if (allowed == 0) {
            errno = error;
            return -1;
        }
        // Cuts a write down to what is left: with 3000 bytes allowed, a request for 4096 writes
        // 3000 and returns 3000, and the next call fails with the chosen errno. The saving code
        // thus meets a short write before the error.
        const std::size_t n = std::min(size, allowed);
        allowed -= n;
        return ::write(fd, data, n);
    };
    CComPtr<IStorage> root;
    CStorage::OpenRoot(std::move(file), tree, kRootOpen, &root);
    CComPtr<IStorage> child;
    ASSERT_EQ(OpenChild(root, "User Table", kChildOpen, &child), S_OK);
    PutStream(child, "User Table Stream", Pattern(9000, 7));
    // Succeeds although writes are going to fail, because a child's commit only reaches the root.
    // The error appears at the root's commit.
    ASSERT_EQ(child->Commit(STGC_OVERWRITE), S_OK);
    EXPECT_EQ(root->Commit(STGC_OVERWRITE), GetParam().expected);

    EXPECT_EQ(FileBytes("config.cvn"), before);
    // The one entry expected in the folder is config.cvn itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1)
        << "the temporary file is left behind";
    // The changes are still there: a later commit that succeeds writes them.
    allowed = SIZE_MAX;
    // The same root is committed again without repeating the changes, so the failed attempt must
    // not have dropped them or marked them as saved.
    EXPECT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    child.Release();
    root.Release();
    ASSERT_EQ(Open("config.cvn", &root, kRootRead), S_OK);
    ASSERT_EQ(OpenChild(root, "User Table", kRootRead, &child), S_OK);
    EXPECT_EQ(GetStream(child, "User Table Stream"), Pattern(9000, 7));
}

// Names each run after its label, so a failure shows as DiskFull and not as an index.
INSTANTIATE_TEST_SUITE_P(Failures, StorageSaveFailureTest, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
