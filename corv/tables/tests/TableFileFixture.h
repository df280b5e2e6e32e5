// What the tests of the sequences, service requests and audio groups tables share: a document
// of a given model with its capacity, a compound file in which a table keeps its storage, byte
// records built by hand in the file's little-endian layout, and memory images.
#pragma once

#include "corv/tables/Capacity.h"

#include "corv/core/model/CorvaneObject.h"
#include "corv/core/model/tests/ModelFixture.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"
#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace table_file_test {

using Bytes = std::vector<BYTE>;

// Little-endian records as the configuration file holds them.
class Record {
public:
    Record& Long(LONG value) { return Put(static_cast<DWORD>(value), 4); }
    Record& Short(SHORT value) { return Put(static_cast<WORD>(value), 2); }
    // A short text in the CString form: a one-byte length, then the characters.
    Record& Text(const std::string& text)
    {
        m_bytes.push_back(static_cast<BYTE>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The numbered part of a row: number, empty client storage, logical number.
    Record& Numbered(LONG number, LONG logical) { return Long(number).Long(0).Long(logical); }
    // The named part of a row: the title, its wide form (one element per character), then the
    // numbered part.
    Record& Named(const std::string& title, LONG number, LONG logical)
    {
        Text(title).Long(static_cast<LONG>(title.size()) - 1);
        for (const char c : title)
            Short(c);
        return Numbered(number, logical);
    }
    // The class record of a table's stream.
    Record& ClassRecord(const std::string& name, WORD schema)
    {
        Put(schema, 2).Put(static_cast<WORD>(name.size()), 2);
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
        return *this;
    }
    Record& Raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Record& Put(DWORD value, int size)
    {
        for (int b = 0; b < size; ++b)
            m_bytes.push_back(static_cast<BYTE>(value >> (8 * b)));
        return *this;
    }

    Bytes m_bytes;
};

// Reads bytes into object as a memory image; the archive's error cause, or -1 for none.
inline int LoadImage(CNoRawDataCorvaneObject& object, Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive archive(&file, CArchive::load);
        object.SerializeData(archive, kMemorySchema);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// A test document of a system model with that model's capacity, whose file is a compound
// file in the test's temporary folder.
class DocumentWithFile : public testing::Test {
protected:
    explicit DocumentWithFile(SHORT model)
        : m_path(testing::TempDir() + "corv-tables-" + std::to_string(getpid()) + ".cvn")
    {
        document.systemModel = model;
        capacity = new CCapacity(&document);
        document.capacity = capacity;
        EXPECT_EQ(StgCreateDocfile(Wide(m_path).c_str(), kCreateRoot, 0, &m_root), S_OK);
        document.root = m_root;
    }
    ~DocumentWithFile() override
    {
        document.root = nullptr;
        m_root.Release();
        std::remove(m_path.c_str());
        capacity->InternalRelease();
    }

    // Serializes table with an archive over a stream of the file, as the document's save and
    // open do; the archive's error cause, or -1 for none.
    int SerializeThroughFile(CObject& table, BOOL storing)
    {
        COleStreamFile contents;
        EXPECT_TRUE(contents.CreateStream(m_root, "Contents"));
        try {
            CArchive archive(&contents, storing ? CArchive::store : CArchive::load);
            table.Serialize(archive);
            archive.Close();
        } catch (CArchiveException* e) {
            const int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return -1;
    }

    // Puts the stream of table storage name into the file by hand.
    void WriteTableStream(const std::string& name, const Bytes& stream)
    {
        CComPtr<IStorage> storage;
        ASSERT_EQ(m_root->CreateStorage(Wide(name).c_str(), kElement | STGM_TRANSACTED, 0, 0, &storage), S_OK);
        CComPtr<IStream> element;
        ASSERT_EQ(storage->CreateStream(Wide(name + " Stream").c_str(), kElement, 0, 0, &element), S_OK);
        ASSERT_EQ(element->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr), S_OK);
        ASSERT_EQ(storage->Commit(STGC_OVERWRITE), S_OK);
    }

    // The bytes of the stream of table storage name.
    Bytes TableStream(const std::string& name)
    {
        CComPtr<IStorage> storage;
        EXPECT_EQ(
            m_root->OpenStorage(Wide(name).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &storage),
            S_OK);
        if (!storage)
            return {};
        CComPtr<IStream> element;
        EXPECT_EQ(
            storage->OpenStream(Wide(name + " Stream").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &element),
            S_OK);
        Bytes bytes;
        BYTE chunk[256];
        ULONG read = 0;
        while (element && SUCCEEDED(element->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        return bytes;
    }

    model_test::CTestDocument document;
    CCapacity* capacity;

private:
    static constexpr DWORD kCreateRoot = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    static constexpr DWORD kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

    static std::u16string Wide(const std::string& text) { return StorageWideFromUtf8(text); }

    const std::string m_path;
    CComPtr<IStorage> m_root;
};

}  // namespace table_file_test
