// Helpers shared by the storage tests: a private folder, wide names, whole-stream reads and writes.
#pragma once

#include "platform/ole/Storage.h"
#include "platform/ole/StorageElement.h"
#include "platform/ole/StorageText.h"
#include "platform/ole/TaskMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace storage_test {

// Converts the UTF-8 literals used in the tests to the wide names the storage calls take. The
// result is a temporary, so W(name).c_str() is valid only until the end of the full expression
// that makes the call.
inline std::u16string W(const std::string& text)
{
    return StorageWideFromUtf8(text);
}

// Bytes that differ by position and seed, so that misplaced sectors show.
inline std::vector<BYTE> Pattern(std::size_t size, unsigned seed)
{
    std::vector<BYTE> bytes(size);
    // Since 131 is odd, i * 131 takes all 256 byte values and then repeats, which alone would make
    // every 512-byte block alike. The i >> 9 term adds one per block: with seed 1, byte 0 is 7 and
    // byte 512 is 8.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
    return bytes;
}

// Replaces a stream of the same name, because of STGM_CREATE. A failed ASSERT returns from this
// helper only, so the calling test records the failure but goes on.
inline void PutStream(IStorage* storage, const std::string& name, const std::vector<BYTE>& bytes)
{
    CComPtr<IStream> stream;
    ASSERT_EQ(
        storage->CreateStream(W(name).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream),
        S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, bytes.size());
}

// The stream's whole content; empty and a test failure when it cannot be opened.
inline std::vector<BYTE> GetStream(IStorage* storage, const std::string& name)
{
    CComPtr<IStream> stream;
    // The open is exclusive, so a caller that still holds this stream must release it first.
    const HRESULT hr = storage->OpenStream(W(name).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream);
    EXPECT_EQ(hr, S_OK) << name;
    if (FAILED(hr))
        return {};
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The buffer takes its size from Stat, so the single Read below has to deliver the whole
    // stream.
    std::vector<BYTE> bytes(stat.cbSize.QuadPart);
    ULONG read = 0;
    EXPECT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    EXPECT_EQ(read, bytes.size());
    return bytes;
}

// The names EnumElements lists, in its order.
inline std::vector<std::u16string> Names(IStorage* storage)
{
    CComPtr<IEnumSTATSTG> items;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, &items), S_OK);
    std::vector<std::u16string> names;
    STATSTG stat{};
    while (items->Next(1, &stat, nullptr) == S_OK) {
        // The name is copied before it is freed, since Next hands over task memory that the caller
        // owns.
        names.emplace_back(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
    }
    return names;
}

inline HRESULT OpenChild(IStorage* parent, const std::string& name, DWORD mode, IStorage** child)
{
    return parent->OpenStorage(W(name).c_str(), nullptr, mode, nullptr, 0, child);
}

inline HRESULT MakeChild(IStorage* parent, const std::string& name, DWORD mode, IStorage** child)
{
    return parent->CreateStorage(W(name).c_str(), mode, 0, 0, child);
}

// Transacted modes hold changes back until Commit. kRootRead is direct and read-only, and the
// tests use it for children as well as roots.
constexpr DWORD kChildCreate = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kChildOpen = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kRootCreate = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kRootOpen = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kRootRead = STGM_SHARE_EXCLUSIVE | STGM_READ;

// A private folder, removed at the end.
class StorageFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique suffix over the X characters in place, so it needs this
        // modifiable string.
        std::string templ = (std::filesystem::temp_directory_path() / "stgtest-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        folder_ = templ;
    }
    // Runs after the test body, when the storages held in its local pointers have been released.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    HRESULT Create(const std::string& name, IStorage** root, DWORD mode = kRootCreate) const
    {
        return StgCreateDocfile(W(PathOf(name)).c_str(), mode, 0, root);
    }
    HRESULT Open(const std::string& name, IStorage** root, DWORD mode = kRootOpen) const
    {
        return StgOpenStorage(W(PathOf(name)).c_str(), nullptr, mode, nullptr, 0, root);
    }

    std::filesystem::path folder_;
};

// Runs a shell command; its standard output, and *status its exit status.
inline std::string RunCommand(const std::string& command, int* status)
{
    std::string output;
    // Only standard output is captured. The status has the form waitpid gives, so on Linux an exit
    // code of 3 arrives as 768; -1 means the pipe could not be opened.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    *status = ::pclose(pipe);
    return output;
}

}  // namespace storage_test
