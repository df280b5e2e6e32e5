// What the table tests share: a configuration file (a compound file in the test's temporary
// folder) that a test document's tables are stored in and loaded from, with the stream
// bytes a test builds by hand, and calls on objects as clients make them.
#pragma once

#include "corv/tables/Capacity.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace corvane::corv {

namespace tables_test {

using Bytes = std::vector<BYTE>;

// Little-endian values and MFC strings, as the archives write them.
inline Bytes Short(SHORT value)
{
    return {static_cast<BYTE>(value), static_cast<BYTE>(static_cast<WORD>(value) >> 8)};
}
inline Bytes Long(LONG value)
{
    Bytes bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<BYTE>(static_cast<DWORD>(value) >> shift));
    return bytes;
}
// Shorter than 255 characters: the length in one byte.
inline Bytes Text(const std::string& text)
{
    // Sized first: growing a one-byte vector by insert trips the compiler's bounds warning.
    Bytes bytes(text.size() + 1);
    bytes[0] = static_cast<BYTE>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}
inline Bytes operator+(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
// The class record of a table's stream.
inline Bytes Record(const std::string& className, WORD schema)
{
    Bytes name(className.begin(), className.end());
    return Short(static_cast<SHORT>(schema)) + Short(static_cast<SHORT>(className.size())) + name;
}

// The test's reference on a table (or other object made with new) goes at the end.
template <class T>
class CHeld {
public:
    explicit CHeld(T* object) : m_pObject(object) {}
    CHeld(const CHeld&) = delete;
    CHeld& operator=(const CHeld&) = delete;
    ~CHeld() { m_pObject->InternalRelease(); }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    T* get() const { return m_pObject; }

private:
    T* m_pObject;
};

// The capacity of model for document, which it becomes the document's.
inline CCapacity* CapacityOfModel(model_test::CTestDocument& document, SHORT model)
{
    document.systemModel = model;
    document.capacity = new CCapacity(&document);
    return document.capacity;
}

class CTableFile {
public:
    explicit CTableFile(model_test::CTestDocument& document)
        : m_path(testing::TempDir() + "corv-" +
                 FileNameOf(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                 std::to_string(getpid()) + ".cvn"),
          m_document(document)
    {
        EXPECT_EQ(StgCreateDocfile(StorageWideFromUtf8(m_path).c_str(), kCreate, 0, &m_root), S_OK);
        m_document.root = m_root;
    }
    ~CTableFile()
    {
        m_document.root = nullptr;
        m_root.Release();
        std::remove(m_path.c_str());
    }
    CTableFile(const CTableFile&) = delete;
    CTableFile& operator=(const CTableFile&) = delete;

    // Stores or loads table as the document hands it an archive over its file; the archive
    // error's cause, or -1 when there was none.
    int Serialize(CObject& table, BOOL storing)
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

    // Replaces the storage name with one whose stream (name + " Stream") holds bytes.
    void Write(const std::string& name, const Bytes& bytes)
    {
        m_root->DestroyElement(StorageWideFromUtf8(name).c_str());
        CComPtr<IStorage> storage;
        ASSERT_EQ(m_root->CreateStorage(StorageWideFromUtf8(name).c_str(), kElement | STGM_TRANSACTED, 0, 0, &storage),
                  S_OK);
        CComPtr<IStream> stream;
        ASSERT_EQ(storage->CreateStream(StorageWideFromUtf8(name + " Stream").c_str(), kElement, 0, 0, &stream), S_OK);
        ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
        ASSERT_EQ(storage->Commit(STGC_OVERWRITE), S_OK);
    }

    // The bytes of the stream of storage name; empty when there is none.
    Bytes Read(const std::string& name)
    {
        CComPtr<IStorage> storage;
        if (FAILED(m_root->OpenStorage(StorageWideFromUtf8(name).c_str(), nullptr, kRead, nullptr, 0, &storage)))
            return {};
        CComPtr<IStream> stream;
        if (FAILED(storage->OpenStream(StorageWideFromUtf8(name + " Stream").c_str(), nullptr, kRead, 0, &stream)))
            return {};
        Bytes bytes;
        BYTE chunk[256];
        ULONG read = 0;
        while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        return bytes;
    }

private:
    // A parameterised test's name holds slashes, which a file name cannot.
    static std::string FileNameOf(std::string testName)
    {
        std::replace(testName.begin(), testName.end(), '/', '-');
        return testName;
    }

    static constexpr DWORD kCreate = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    static constexpr DWORD kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    static constexpr DWORD kRead = STGM_SHARE_EXCLUSIVE | STGM_READ;

    const std::string m_path;
    model_test::CTestDocument& m_document;
    CComPtr<IStorage> m_root;
};

// A property get through the object's IDispatch, as a client makes it.
template <class T>
T Get(CCmdTarget& object, DISPID dispid, VARTYPE type)
{
    COleDispatchDriver driver(object.GetIDispatch(FALSE), FALSE);
    T value{};
    driver.GetProperty(dispid, type, &value);
    return value;
}

// A property put through the object's IDispatch.
template <class T>
void Put(CCmdTarget& object, DISPID dispid, VARTYPE type, T value)
{
    COleDispatchDriver driver(object.GetIDispatch(FALSE), FALSE);
    driver.SetProperty(dispid, type, value);
}

}  // namespace tables_test

}  // namespace corvane::corv
