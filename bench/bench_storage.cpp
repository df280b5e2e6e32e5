// Writing and reading back a file the size of a full configuration: 15 table storages with
// about 2 MB of streams in all, small and large.
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Sets the number of tables for both the writer and the reader, so the names and sizes that each
// derives from a table index agree.
constexpr int kTables = 15;
constexpr DWORD kCreate = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kStreamCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kRead = STGM_SHARE_EXCLUSIVE | STGM_READ;

// Table sizes: a few large tables, the rest below the mini-stream cutoff; 2 MB together.
std::size_t TableSize(int table)
{
    // Tables 0 to 3 take 500000 to 503000 bytes and tables 4 to 14 take 2300 to 4300, 2042300 in
    // all. Table 3 is the largest, so both benchmarks size their buffers by TableSize(3).
    return table < 4 ? 500000 + 1000 * static_cast<std::size_t>(table) : 1500 + 200 * static_cast<std::size_t>(table);
}

std::u16string TableName(int table)
{
    return StorageWideFromUtf8("Table " + std::to_string(table));
}

std::string BenchPath()
{
    // The process id keeps two runs at the same time off each other's file. Both benchmarks of one
    // process share the path, so each removes the file when it ends.
    return (std::filesystem::temp_directory_path() / ("bench-storage-" + std::to_string(::getpid()) + ".cvn")).string();
}

// The root's commit result; any earlier failure shows there as a missing root or table.
HRESULT WriteConfiguration(const std::u16string& path, const std::vector<BYTE>& payload)
{
    CComPtr<IStorage> root;
    if (FAILED(StgCreateDocfile(path.c_str(), kCreate, 0, &root)))
        return E_FAIL;
    for (int t = 0; t < kTables; ++t) {
        CComPtr<IStorage> table;
        CComPtr<IStream> stream;
        if (FAILED(root->CreateStorage(TableName(t).c_str(), kCreate, 0, 0, &table)) ||
            FAILED(table->CreateStream((TableName(t) + u" Stream").c_str(), kStreamCreate, 0, 0, &stream)))
            return E_FAIL;
        // The payload must hold at least TableSize(t) bytes, since its own length is not consulted
        // here.
        stream->Write(payload.data(), static_cast<ULONG>(TableSize(t)), nullptr);
        // The storages are transacted: this commit hands the table's stream up to the root's
        // transaction, and only the root's commit below puts it in the file. Committing the root
        // first would leave the table out.
        table->Commit(STGC_OVERWRITE);
    }
    return root->Commit(STGC_OVERWRITE);
}

// The bytes read from all tables; 0 when the file does not open.
std::size_t ReadConfiguration(const std::u16string& path, std::vector<BYTE>* buffer)
{
    CComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root)))
        return 0;
    std::size_t total = 0;
    for (int t = 0; t < kTables; ++t) {
        CComPtr<IStorage> table;
        CComPtr<IStream> stream;
        if (FAILED(root->OpenStorage(TableName(t).c_str(), nullptr, kRead, nullptr, 0, &table)) ||
            FAILED(table->OpenStream((TableName(t) + u" Stream").c_str(), nullptr, kRead, 0, &stream)))
            return 0;
        ULONG read = 0;
        // One call can take a whole stream because the buffer is as long as the largest table; the
        // count read, not the buffer's size, goes into the total.
        stream->Read(buffer->data(), static_cast<ULONG>(buffer->size()), &read);
        total += read;
    }
    return total;
}

void BM_StorageWriteConfiguration(benchmark::State& state)
{
    const std::string path = BenchPath();
    const std::vector<BYTE> payload(TableSize(3), 0x5A);
    // STGM_CREATE replaces the file left by the previous iteration, so each pass writes a whole
    // new one.
    for (auto _ : state)
        if (FAILED(WriteConfiguration(StorageWideFromUtf8(path), payload))) {
            state.SkipWithError("the configuration was not written");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StorageWriteConfiguration)->Unit(benchmark::kMillisecond);

void BM_StorageReadConfiguration(benchmark::State& state)
{
    const std::string path = BenchPath();
    // The file is prepared before the loop, so writing it is not part of the measured time.
    if (FAILED(WriteConfiguration(StorageWideFromUtf8(path), std::vector<BYTE>(TableSize(3), 0x5A))))
        state.SkipWithError("the configuration was not written");
    // The sum is 2042300 bytes. A failed open returns 0 and so counts as a mismatch too.
    std::size_t expected = 0;
    for (int t = 0; t < kTables; ++t)
        expected += TableSize(t);
    std::vector<BYTE> buffer(TableSize(3));
    for (auto _ : state)
        if (ReadConfiguration(StorageWideFromUtf8(path), &buffer) != expected) {
            state.SkipWithError("the configuration did not read back");
            break;
        }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StorageReadConfiguration)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
