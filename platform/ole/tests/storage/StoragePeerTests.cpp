// Our files read by an independent implementation (the gsf tool), and its files read by us.
#include "platform/ole/tests/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace storage_test;

namespace {

// Runs outside command-line tools on files in the test's folder, so those tests need gsf and file
// to be installed.
class StoragePeerTest : public StorageFolder {
protected:
    std::string Run(const std::string& command) const
    {
        int status = 0;
        // Error output is dropped, so the returned text holds nothing but what the tool wrote to
        // standard output.
        std::string output = RunCommand(command + " 2>/dev/null", &status);
        EXPECT_EQ(status, 0) << command;
        return output;
    }

    // Built from the byte range, so NUL bytes in the content do not cut the text short.
    static std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) const
    {
        // Paths such as "tree/sub/mini" need their folders before the file can be created.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// One path serves both to create the stream and to find it in the tool's listing. The largest size
// used, 7300000, exceeds the 109 * 128 * 512 = 7143424 bytes that the FAT sectors listed in the
// header can map.
struct PeerStream {
    const char* path;  // storages separated by '/'
    std::size_t size;
    unsigned seed;
};

// Mini and regular streams, a stream past the DIFAT boundary, nested storages.
const PeerStream kPeerStreams[] = {
    {"Contents", 0, 1},
    {"Base/Base Stream", 300, 2},
    {"Keyboard Table/Keyboard Table Stream", 4095, 3},
    {"Camera Table/Camera Table Stream", 4096, 4},
    {"Status App Storage/Status App Stream", 70000, 5},
    {"Outer/Inner/Deep", 7300000, 6},
};

// Takes off one storage name per call. "Outer/Inner/Deep" opens Outer, then Inner, and puts Deep
// there.
void PutPath(IStorage* root, const std::string& path, const std::vector<BYTE>& bytes)
{
    const auto slash = path.find('/');
    if (slash == std::string::npos) {
        PutStream(root, path, bytes);
        return;
    }
    CComPtr<IStorage> child;
    // Tries to open first, so a storage made for an earlier path is used again.
    if (FAILED(OpenChild(root, path.substr(0, slash), kChildOpen, &child))) {
        ASSERT_EQ(MakeChild(root, path.substr(0, slash), kChildCreate, &child), S_OK);
    }
    PutPath(child, path.substr(slash + 1), bytes);
    // Runs after the recursion has returned, so Inner is committed before Outer, and the caller
    // commits the root last.
    ASSERT_EQ(child->Commit(STGC_OVERWRITE), S_OK);
}

TEST_F(StoragePeerTest, PeerListsAndReadsOurFile)
{
    {
        // The block releases the root before the tools read the file.
        CComPtr<IStorage> root;
        ASSERT_EQ(Create("ours.cvn", &root), S_OK);
        for (const auto& s : kPeerStreams)
            PutPath(root, s.path, Pattern(s.size, s.seed));
        ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    }
    const std::string file = PathOf("ours.cvn");
    const std::string listing = Run("gsf list '" + file + "'");
    for (const auto& s : kPeerStreams) {
        std::ostringstream line;
        // The line break ties the match to the end of the path, so a longer path that begins the
        // same way does not count.
        line << s.size << " " << s.path << "\n";
        EXPECT_NE(listing.find(line.str()), std::string::npos) << s.path << " in\n" << listing;
        EXPECT_EQ(Run("gsf cat '" + file + "' '" + s.path + "'"), Text(Pattern(s.size, s.seed))) << s.path;
    }
    EXPECT_NE(Run("file -b '" + file + "'").find("Composite Document File V2"), std::string::npos);
}

TEST_F(StoragePeerTest, WeReadPeerFile)
{
    // The sizes 4095 and 4096 lie on either side of the mini stream cutoff.
    const PeerStream peerStreams[] = {
        {"tree/small", 10, 1}, {"tree/cutoff", 4096, 2}, {"tree/sub/mini", 4095, 3}, {"tree/sub/big", 200000, 4}};
    for (const auto& s : peerStreams)
        WriteFile(PathOf(s.path), Pattern(s.size, s.seed));
    Run("gsf createole '" + PathOf("peer.ole") + "' '" + PathOf("tree") + "'");

    CComPtr<IStorage> root;
    ASSERT_EQ(Open("peer.ole", &root, kRootRead), S_OK);
    CComPtr<IStorage> tree;
    // The tool keeps the source folder itself as a storage, so the streams lie under "tree" and
    // not in the root.
    ASSERT_EQ(OpenChild(root, "tree", kRootRead, &tree), S_OK);
    EXPECT_EQ(GetStream(tree, "small"), Pattern(10, 1));
    EXPECT_EQ(GetStream(tree, "cutoff"), Pattern(4096, 2));
    CComPtr<IStorage> sub;
    ASSERT_EQ(OpenChild(tree, "sub", kRootRead, &sub), S_OK);
    EXPECT_EQ(GetStream(sub, "mini"), Pattern(4095, 3));
    EXPECT_EQ(GetStream(sub, "big"), Pattern(200000, 4));
}

// Reads a stored file from the test data and runs no tool, so it works where gsf is not installed.
TEST_F(StoragePeerTest, CommittedPeerFixtureStillReads)
{
    const std::string path = std::string(CORVANE_TEST_DATA) + "/peer-made.ole";
    CComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(W(path).c_str(), nullptr, kRootRead, nullptr, 0, &root), S_OK);
    CComPtr<IStorage> tree;
    ASSERT_EQ(OpenChild(root, "tree", kRootRead, &tree), S_OK);
    EXPECT_EQ(GetStream(tree, "small"), Pattern(10, 1));
    EXPECT_EQ(GetStream(tree, "big"), Pattern(5000, 2));
    EXPECT_EQ(StgIsStorageFile(W(path).c_str()), S_OK);
}

}  // namespace
