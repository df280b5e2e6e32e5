// Compound files against an independent implementation, the gsf tool, as whole processes:
// writing a configuration-sized tree (15 storages, 151 streams, about 2.6 MB) and reading all
// of it back. The two programs take turns, round by round, so that a change in the machine's
// speed hits both alike; each round's ratio is ours over gsf's, and the medians are printed.
//
//   bench_storage_peer [rounds]            the comparison (needs gsf on the PATH)
//   bench_storage_peer --write TREE FILE   our writer: the folder tree as a compound file
//   bench_storage_peer --read FILE PATH... our reader: the streams at the paths to stdout
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to the spawned programs so that they inherit this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTables = 15;
constexpr int kStreamsPerTable = 10;
constexpr DWORD kCreate = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kStreamCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kRead = STGM_SHARE_EXCLUSIVE | STGM_READ;

std::u16string Wide(const std::string& name)
{
    return StorageWideFromUtf8(name);
}

// Four large table streams, the rest below the mini-stream cutoff, as a configuration has.
std::size_t StreamSize(int table, int stream)
{
    // Stream 0 of tables 0 to 3 is large: table 2 gives 602000 bytes.
    if (stream == 0 && table < 4)
        return 600000 + 1000 * static_cast<std::size_t>(table);
    // The remainder is 0 to 10, so sizes run from 500 to 3500 bytes. Having 10 streams per table
    // against a modulus of 11 shifts the pattern from table to table: table 4, stream 0 gives 40 %
    // 11 = 7, hence 2600 bytes.
    return 500 + 300 * static_cast<std::size_t>((table * kStreamsPerTable + stream) % 11);
}

// The tree and the paths of its streams in a file written from it (under the tree's own
// storage), its "Contents" first.
std::vector<std::string> MakeTree(const fs::path& tree)
{
    fs::remove_all(tree);
    fs::create_directories(tree);
    // Both writers put everything under a storage with the folder's name, so one list of paths
    // serves both readers.
    const std::string top = tree.filename().string() + "/";
    std::vector<std::string> paths{top + "Contents"};
    std::ofstream(tree / "Contents", std::ios::binary) << std::string(64, 'C');
    for (int t = 0; t < kTables; ++t) {
        const std::string table = "Table " + std::to_string(t);
        fs::create_directory(tree / table);
        for (int s = 0; s < kStreamsPerTable; ++s) {
            const std::string stream = table + " Stream " + std::to_string(s);
            std::string bytes(StreamSize(t, s), '\0');
            // The bytes depend on position and on t + s: table 1, stream 2 starts with 3, 34, 65.
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(t + s)) & 0xFF);
            std::ofstream(tree / table / stream, std::ios::binary) << bytes;
            paths.push_back(top + table + "/" + stream);
        }
    }
    return paths;
}

// Declared ahead because WriteStorage and WriteFolder call each other, one level of the tree at a
// time.
HRESULT WriteFolder(IStorage& storage, const fs::path& folder);

// The folder as a storage of its name in storage, as gsf lays a tree out.
HRESULT WriteStorage(IStorage& storage, const fs::path& folder)
{
    CComPtr<IStorage> child;
    HRESULT hr = storage.CreateStorage(Wide(folder.filename().string()).c_str(), kCreate, 0, 0, &child);
    if (SUCCEEDED(hr))
        hr = WriteFolder(*child, folder);
    // The child is committed only after its whole content is written, which passes it to the
    // parent's transaction. Nothing reaches the file until WriteTree commits the root, and a
    // failure anywhere below skips this commit.
    return SUCCEEDED(hr) ? child->Commit(STGC_OVERWRITE) : hr;
}

HRESULT WriteFolder(IStorage& storage, const fs::path& folder)
{
    // The iteration order is unspecified, so streams and storages may be created in any order. The
    // first failure ends the walk and travels up through each level.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            const HRESULT hr = WriteStorage(storage, entry.path());
            if (FAILED(hr))
                return hr;
            continue;
        }
        const std::u16string name = Wide(entry.path().filename().string());
        // The file is loaded whole and written with a single call, so its length must fit a ULONG.
        std::string bytes(static_cast<std::size_t>(entry.file_size()), '\0');
        std::ifstream(entry.path(), std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        CComPtr<IStream> stream;
        HRESULT hr = storage.CreateStream(name.c_str(), kStreamCreate, 0, 0, &stream);
        if (SUCCEEDED(hr))
            hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The result becomes the process's exit code, which is how Time tells a good run from a failed
// one.
int WriteTree(const char* tree, const char* file)
{
    CComPtr<IStorage> root;
    HRESULT hr = StgCreateDocfile(Wide(file).c_str(), kCreate, 0, &root);
    if (SUCCEEDED(hr))
        hr = WriteStorage(*root, fs::path(tree));
    if (SUCCEEDED(hr))
        hr = root->Commit(STGC_OVERWRITE);
    return SUCCEEDED(hr) ? 0 : 1;
}

HRESULT CopyStream(IStorage& root, const std::string& path, std::vector<BYTE>& buffer)
{
    // The smart pointer takes a reference of its own, so moving on to a child storage does not use
    // up the caller's reference to the root.
    CComPtr<IStorage> storage = &root;
    std::string rest = path;
    // Each part before a slash opens a storage and what is left names the stream: "tree/Table
    // 3/Table 3 Stream 1" opens "tree", then "Table 3", then the stream "Table 3 Stream 1".
    for (auto slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
        CComPtr<IStorage> child;
        const HRESULT hr = storage->OpenStorage(Wide(rest.substr(0, slash)).c_str(), nullptr, kRead, nullptr, 0,
                                                &child);
        if (FAILED(hr))
            return hr;
        storage = child;
        rest = rest.substr(slash + 1);
    }
    CComPtr<IStream> stream;
    HRESULT hr = storage->OpenStream(Wide(rest).c_str(), nullptr, kRead, 0, &stream);
    // The initial 1 only lets the loop start; a read of zero bytes marks the end of the stream.
    // With a 65536-byte buffer, 600000 bytes take nine full reads and one of 10176. The buffer
    // must not be empty, or the first read would look like the end.
    for (ULONG read = 1; SUCCEEDED(hr) && read > 0;) {
        hr = stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read);
        if (SUCCEEDED(hr) && std::fwrite(buffer.data(), 1, read, stdout) != read)
            hr = STG_E_WRITEFAULT;
    }
    return hr;
}

int ReadStreams(const char* file, int count, char** paths)
{
    CComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(Wide(file).c_str(), nullptr, kRead, nullptr, 0, &root)))
        return 1;
    // One buffer serves all the streams, so its allocation is paid once per process.
    std::vector<BYTE> buffer(65536);
    // The streams go to stdout one after another in the order of the paths, with nothing between
    // them; the first failure stops the rest.
    for (int i = 0; i < count; ++i)
        if (FAILED(CopyStream(*root, paths[i], buffer)))
            return 1;
    return 0;
}

// The seconds one run of the program takes, its output thrown away; negative when it fails.
double Time(const std::vector<std::string>& command)
{
    // The pointers borrow the strings in command, which must stay alive and unchanged until the
    // spawn is done.
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    // The spawn call finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // Stays 1 when the spawn fails and there is no child to wait for. That value does not read as
    // a normal exit, so the result is then -1.
    int status = 1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        ::waitpid(pid, &status, 0);
    // The span covers starting the process, its run and its exit, for both programs alike.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1.0;
}

// Takes a copy, so sorting leaves the caller's values in round order. The list must not be empty;
// for an even count the upper of the two middle values is returned, for example the third of four.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times are in seconds. The three lists grow together, so one index means one round in all of
// them.
struct Figures {
    std::vector<double> ours;
    std::vector<double> peer;
    std::vector<double> ratios;
};

void Print(const char* what, const Figures& figures)
{
    // The ratio shown is the median of the rounds' ratios, which can differ from the quotient of
    // the two medians beside it. The range in brackets is the lowest and highest round.
    std::printf("%-6s ours %7.2f ms   gsf %7.2f ms   ratio %.2f (%.2f to %.2f)\n", what, 1000 * Median(figures.ours),
                1000 * Median(figures.peer), Median(figures.ratios),
                *std::min_element(figures.ratios.begin(), figures.ratios.end()),
                *std::max_element(figures.ratios.begin(), figures.ratios.end()));
}

int Compare(const std::string& self, int rounds)
{
    const fs::path folder = fs::temp_directory_path() / ("bench-storage-peer-" + std::to_string(::getpid()));
    const fs::path tree = folder / "tree";
    const std::vector<std::string> paths = MakeTree(tree);
    const std::string ours = (folder / "ours.cvn").string();
    const std::string peer = (folder / "peer.cvn").string();
    Figures write;
    Figures read;
    // Runs one pass more than asked for, as round 0 is not recorded: 21 rounds make 22 passes.
    for (int round = 0; round <= rounds; ++round) {
        // Both writes come before the reads because each reader opens the file its own writer has
        // just made.
        const double w1 = Time({self, "--write", tree.string(), ours});
        const double w2 = Time({"gsf", "createole", peer, tree.string()});
        std::vector<std::string> readOurs{self, "--read", ours};
        std::vector<std::string> readPeer{"gsf", "cat", peer};
        readOurs.insert(readOurs.end(), paths.begin(), paths.end());
        readPeer.insert(readPeer.end(), paths.begin(), paths.end());
        const double r1 = Time(readOurs);
        const double r2 = Time(readPeer);
        // Checked before the warm-up is skipped, so a missing gsf ends the comparison in the first
        // pass.
        if (w1 < 0 || w2 < 0 || r1 < 0 || r2 < 0) {
            std::fprintf(stderr, "a run failed (write %g/%g, read %g/%g)\n", w1, w2, r1, r2);
            return 1;
        }
        if (round == 0)
            continue;  // warm-up
        write.ours.push_back(w1);
        write.peer.push_back(w2);
        write.ratios.push_back(w1 / w2);
        read.ours.push_back(r1);
        read.peer.push_back(r2);
        read.ratios.push_back(r1 / r2);
    }
    std::printf("%d rounds, %zu streams in %d storages\n", rounds, paths.size(), kTables);
    Print("write", write);
    Print("read", read);
    fs::remove_all(folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--write" && argc == 4)
        return WriteTree(argv[2], argv[3]);
    if (mode == "--read" && argc >= 3)
        return ReadStreams(argv[2], argc - 3, argv + 3);
    // Text that is not a number gives 0, so an unknown option, or --write with the wrong number of
    // arguments, ends at the usage message and exit code 2.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: %s [rounds] | --write TREE FILE | --read FILE PATH...\n", argv[0]);
        return 2;
    }
    // Resolves to the path of the running program, so the children are this same binary whatever
    // name or directory it was started from.
    return Compare(fs::canonical("/proc/self/exe").string(), rounds);
}
