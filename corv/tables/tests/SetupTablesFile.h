// What the tests of the set-up, time event and script tables share: a document of a model
// with its capacity and a compound file as its root storage, little-endian byte building,
// the class record in front of a table's stream, and access to the table's stream in the file.
#pragma once

#include "corv/tables/Capacity.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace corvane::corv {

namespace setup_test {

using Bytes = std::vector<BYTE>;

// Appends value in little-endian order, in width bytes.
inline Bytes& Put(Bytes& bytes, LONGLONG value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i)));
    return bytes;
}

inline Bytes& PutDouble(Bytes& bytes, double value)
{
    ULONGLONG bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return Put(bytes, static_cast<LONGLONG>(bits), 8);
}

inline Bytes Joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The class record of a table's stream: schema, name length, name.
inline Bytes ClassRecord(const std::string& className, WORD schema)
{
    Bytes bytes;
    Put(bytes, schema, 2);
    Put(bytes, static_cast<LONGLONG>(className.size()), 2);
    bytes.insert(bytes.end(), className.begin(), className.end());
    return bytes;
}

// The code of the archive, file or OLE exception call raised; 0 when it raised none.
template <class Call>
LONG FailureOf(Call&& call)
{
    try {
        call();
    } catch (CArchiveException* e) {
        const LONG cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CFileException* e) {
        const LONG cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (COleException* e) {
        const LONG sc = e->m_sc;
        e->Delete();
        return sc;
    }
    return 0;
}

// A document of model with its capacity, whose file is a compound file in the test's
// temporary folder.
class DocumentWithFile {
public:
    explicit DocumentWithFile(SHORT model) : path(FilePath())
    {
        document.systemModel = model;
        m_pCapacity = new CCapacity(&document);
        document.capacity = m_pCapacity;
        EXPECT_EQ(StgCreateDocfile(Wide(path).c_str(), kCreateRoot, 0, &root), S_OK);
        document.root = root;
    }
    DocumentWithFile(const DocumentWithFile&) = delete;
    DocumentWithFile& operator=(const DocumentWithFile&) = delete;
    ~DocumentWithFile()
    {
        root.Release();
        std::remove(path.c_str());
        m_pCapacity->InternalRelease();
    }

    CCapacity& Capacity() { return *m_pCapacity; }

    // Serializes object with an archive over a stream of the file, as the document's save and
    // open hand it to its tables; the failure code (FailureOf).
    LONG Serialize(CObject& object, BOOL storing)
    {
        COleStreamFile contents;
        if (!contents.CreateStream(root, "Contents"))
            return -1;
        return FailureOf([&] {
            CArchive archive(&contents, storing ? CArchive::store : CArchive::load);
            object.Serialize(archive);
            archive.Close();
        });
    }

    // Puts a table's storage into the file by hand with stream as its stream.
    void WriteStream(const std::string& storageName, const Bytes& stream)
    {
        CComPtr<IStorage> storage;
        ASSERT_EQ(root->CreateStorage(Wide(storageName).c_str(), kElement | STGM_TRANSACTED, 0, 0, &storage), S_OK);
        CComPtr<IStream> element;
        ASSERT_EQ(storage->CreateStream(Wide(storageName + " Stream").c_str(), kElement, 0, 0, &element), S_OK);
        ASSERT_EQ(element->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr), S_OK);
        ASSERT_EQ(storage->Commit(STGC_OVERWRITE), S_OK);
    }

    // The bytes of a table's stream in the file; nothing when there is no such storage.
    std::optional<Bytes> Stream(const std::string& storageName)
    {
        CComPtr<IStorage> storage;
        if (FAILED(root->OpenStorage(Wide(storageName).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0,
                                     &storage)))
            return std::nullopt;
        CComPtr<IStream> element;
        if (FAILED(storage->OpenStream(Wide(storageName + " Stream").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ,
                                       0, &element)))
            return std::nullopt;
        Bytes bytes;
        BYTE chunk[256];
        ULONG read = 0;
        while (SUCCEEDED(element->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        return bytes;
    }

    const std::string path;
    model_test::CTestDocument document;
    CComPtr<IStorage> root;

private:
    static constexpr DWORD kCreateRoot = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    static constexpr DWORD kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

    // A file of its own for each test, also for each parameter of one.
    static std::string FilePath()
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        return testing::TempDir() + "corv-setup-" + name + "-" + std::to_string(getpid()) + ".cvn";
    }
    static std::u16string Wide(const std::string& text) { return StorageWideFromUtf8(text); }

    CCapacity* m_pCapacity;
};

}  // namespace setup_test

}  // namespace corvane::corv
