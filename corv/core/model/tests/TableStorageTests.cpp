// A collection table in the configuration file: its own storage and stream, the class record
// in front of its rows, what a save leaves behind, and streams that are damaged or foreign.
#include "corv/core/model/TableStorage.h"

#include "corv/core/model/tests/ListTable.h"

#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;

namespace {

using Bytes = std::vector<BYTE>;

// Transacted: what is written reaches the file only with a Commit on the root, which Reopen does.
// kOpenRoot leaves out STGM_CREATE so that opening keeps the contents.
constexpr DWORD kCreateRoot = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenRoot = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Elements of a storage must be opened for exclusive use. STGM_CREATE replaces one of the same
// name, which lets a test write the table's storage again.
constexpr DWORD kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr char kStorageName[] = "List Table";
constexpr char kStreamName[] = "List Table Stream";

// The class record of a stream: schema, name length, name.
Bytes Record(const std::string& className, WORD schema)
{
    const auto length = static_cast<WORD>(className.size());
    Bytes bytes;
    // Both words go out low byte first: Record("CListTable", 12) starts with 12, 0, 10, 0, and the
    // ten letters follow without a terminating zero.
    for (const WORD word : {schema, length}) {
        bytes.push_back(static_cast<BYTE>(word));
        bytes.push_back(static_cast<BYTE>(word >> 8));
    }
    for (const char c : className)
        bytes.push_back(static_cast<BYTE>(c));
    return bytes;
}

Bytes Joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

enum class ErrorKind { None, Archive, File, Ole };

struct Error {
    ErrorKind kind = ErrorKind::None;
    // Its meaning depends on kind: m_cause for Archive and File, the SCODE for Ole.
    LONG code = 0;
    bool operator==(const Error&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Error& error)
{
    return out << "kind " << static_cast<int>(error.kind) << " code " << error.code;
}

// A document whose file is a compound file in the test's temporary folder.
class TableStorageTest : public testing::Test {
protected:
    // The test's name and the process id keep tests that run at the same time off each other's
    // files.
    TableStorageTest()
        : path(testing::TempDir() + "corv-" + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(getpid()) + ".cvn")
    {
        EXPECT_EQ(StgCreateDocfile(Wide(path).c_str(), kCreateRoot, 0, &root), S_OK);
        document.root = root;
    }
    ~TableStorageTest() override
    {
        root.Release();
        std::remove(path.c_str());
    }

    static std::u16string Wide(const std::string& text) { return StorageWideFromUtf8(text); }

    // Writes the file and opens it again, as the next session of the program would.
    void Reopen()
    {
        // Commit comes first, since releasing an uncommitted root discards its changes; then the
        // release, since the exclusive share mode refuses a second open. The document needs the
        // new pointer, as the old one belongs to the closed storage.
        ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
        root.Release();
        ASSERT_EQ(StgOpenStorage(Wide(path).c_str(), nullptr, kOpenRoot, nullptr, 0, &root), S_OK);
        document.root = root;
    }

    // Serializes table with an archive over a stream of the file, as the document's save and
    // open hand it to its tables; the error raised, if any.
    Error Serialize(CListTable& table, BOOL storing)
    {
        // The archive needs a stream to stand on, but the table's rows are looked for elsewhere,
        // in the storage named by kStorageName.
        COleStreamFile contents;
        if (!contents.CreateStream(root, "Contents"))
            return {ErrorKind::File, 0};
        try {
            CArchive archive(&contents, storing ? CArchive::store : CArchive::load);
            table.Serialize(archive);
            // Closing inside the try writes out what is still buffered here, where an error can be
            // caught and turned into a result.
            archive.Close();
        } catch (CArchiveException* e) {
            const Error error{ErrorKind::Archive, e->m_cause};
            e->Delete();
            return error;
        } catch (CFileException* e) {
            const Error error{ErrorKind::File, e->m_cause};
            e->Delete();
            return error;
        } catch (COleException* e) {
            const Error error{ErrorKind::Ole, e->m_sc};
            e->Delete();
            return error;
        }
        return {};
    }

    // Puts the table's storage into the file by hand, with the stream bytes when given.
    void WriteTableStorage(const std::optional<Bytes>& stream)
    {
        // Without stream bytes the storage is created empty, which is a different case from no
        // storage at all. The storage is transacted, so the stream reaches the root only with the
        // Commit at the end.
        CComPtr<IStorage> storage;
        ASSERT_EQ(root->CreateStorage(Wide(kStorageName).c_str(), kElement | STGM_TRANSACTED, 0, 0, &storage), S_OK);
        if (stream) {
            CComPtr<IStream> element;
            ASSERT_EQ(storage->CreateStream(Wide(kStreamName).c_str(), kElement, 0, 0, &element), S_OK);
            ASSERT_EQ(element->Write(stream->data(), static_cast<ULONG>(stream->size()), nullptr), S_OK);
        }
        ASSERT_EQ(storage->Commit(STGC_OVERWRITE), S_OK);
    }

    // The bytes of the table's stream in the file; nothing when there is no table storage.
    std::optional<Bytes> TableStream()
    {
        CComPtr<IStorage> storage;
        if (FAILED(root->OpenStorage(Wide(kStorageName).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0,
                                     &storage)))
            return std::nullopt;
        CComPtr<IStream> element;
        EXPECT_EQ(
            storage->OpenStream(Wide(kStreamName).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &element),
            S_OK);
        if (!element)
            return Bytes{};
        Bytes bytes;
        BYTE chunk[256];
        ULONG read = 0;
        while (SUCCEEDED(element->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        return bytes;
    }

    const std::string path;
    CComPtr<IStorage> root;
    CTestDocument document;
};

TEST_F(TableStorageTest, TableIsStoredInItsOwnStorageAndReadBack)
{
    CListTable source(&document, 4);
    Fill(source);
    ASSERT_EQ(Serialize(source, TRUE), Error{});
    EXPECT_FALSE(source.IsModified());
    EXPECT_EQ(document.modifiedUpdates, 1);
    Reopen();
    // The stream is the class record followed by the same bytes as the memory image, so rows have
    // a single format in both places.
    EXPECT_EQ(TableStream(), Joined(Record("CListTable", kDocumentSchema), ImageOf(source)));

    // Starts with 2 rows to show that loading takes the count from the stream, here 4.
    CListTable target(&document, 2);
    ASSERT_EQ(Serialize(target, FALSE), Error{});
    EXPECT_EQ(ImageOf(target), ImageOf(source));
    ASSERT_EQ(target.GetConfiguredRows().GetCount(), 2);
    EXPECT_EQ(target.GetConfiguredRows().GetAt(2), target.GetAt(2));
    EXPECT_EQ(target.GetConfiguredItemsMask(), (Bytes{0x0F, 0x00}));
    EXPECT_FALSE(target.IsModified());
    EXPECT_EQ(document.modifiedUpdates, 2);
}

TEST_F(TableStorageTest, UnmodifiedTableWritesNothing)
{
    CListTable table(&document, 4);
    // The cleared flag is what stops the store. Nothing is created, not even an empty storage,
    // hence nullopt below and not empty bytes.
    table.SetModified(FALSE);
    ASSERT_EQ(Serialize(table, TRUE), Error{});
    EXPECT_EQ(TableStream(), std::nullopt);
    EXPECT_EQ(document.modifiedUpdates, 0);
}

TEST_F(TableStorageTest, FailedStoreReachesTheCallerAndLeavesTheTableModified)
{
    CListTable table(&document, 4);
    // Makes writing fail at row 3. The table's flag must stay up afterwards, because a later store
    // skips an unmodified table and the rows would never reach the file.
    table.GetAt(3)->flag = kUnwritableFlag;
    EXPECT_EQ(Serialize(table, TRUE), (Error{ErrorKind::Archive, CArchiveException::genericException}));
    EXPECT_TRUE(table.IsModified());
    EXPECT_EQ(document.modifiedUpdates, 0);
}

struct SchemaCase {
    WORD schema;
    BOOL documentLoading;
    BOOL modified;
    LONG updates;
};

TEST_F(TableStorageTest, OlderSchemaLoadsModified)
{
    CListTable source(&document, 4);
    Fill(source);
    // An older schema leaves the table modified, so the next store is not skipped and writes it in
    // the current schema. While the document itself is loading, the table's load brings no update
    // of the document's modified state.
    for (const SchemaCase& c : {SchemaCase{11, FALSE, TRUE, 1}, SchemaCase{kDocumentSchema, FALSE, FALSE, 1},
                                SchemaCase{kDocumentSchema, TRUE, FALSE, 0}}) {
        WriteTableStorage(Joined(Record("CListTable", c.schema), ImageOf(source)));
        document.loading = c.documentLoading;
        document.modifiedUpdates = 0;
        CListTable target(&document, 1);
        ASSERT_EQ(Serialize(target, FALSE), Error{}) << c.schema;
        EXPECT_EQ(ImageOf(target), ImageOf(source)) << c.schema;
        EXPECT_EQ(target.IsModified(), c.modified) << c.schema;
        EXPECT_EQ(document.modifiedUpdates, c.updates) << c.schema;
    }
}

struct DamagedStream {
    const char* label;
    bool storage;                                      // the table's storage exists
    // Not called when storage is false, which is why the NoStorage case can leave it null.
    std::optional<Bytes> (*make)(const Bytes& image);  // the stream's bytes; none: no stream
    Error error;
};

// Two different failures answer badClass: a name no class has, and an existing class that is not
// this table's. Schema 13 is refused as newer than 12. In RowsAboveTheLimit no row bytes follow
// the counts, so badIndex shows that the count is judged before a row is read.
const DamagedStream kDamagedStreams[] = {
    {"UnknownClass",
     true,
     [](const Bytes& image) { return std::optional(Joined(Record("CNoSuchTable", 12), image)); },
     {ErrorKind::Archive, CArchiveException::badClass}},
    {"AnotherClass",
     true,
     [](const Bytes& image) { return std::optional(Joined(Record("CCmdTarget", 12), image)); },
     {ErrorKind::Archive, CArchiveException::badClass}},
    {"NewerSchema",
     true,
     [](const Bytes& image) { return std::optional(Joined(Record("CListTable", 13), image)); },
     {ErrorKind::Archive, CArchiveException::badSchema}},
    {"RowsAboveTheLimit",
     true,
     [](const Bytes&) { return std::optional(Joined(Record("CListTable", 12), Counts(kListRowLimit + 1, 0))); },
     {ErrorKind::Archive, CArchiveException::badIndex}},
    {"TruncatedRow",
     true,
     [](const Bytes& image) {
         return std::optional(Joined(Record("CListTable", 12), Bytes(image.begin(), image.end() - 3)));
     },
     {ErrorKind::Archive, CArchiveException::endOfFile}},
    {"TruncatedRecord",
     true,
     [](const Bytes&) {
         // Schema 12 is whole, but of the name's length only the low byte, 10, is there.
         return std::optional(Bytes{12, 0, 10});
     },
     {ErrorKind::Archive, CArchiveException::endOfFile}},
    {"NoStream",
     true,
     [](const Bytes&) { return std::optional<Bytes>(); },
     {ErrorKind::File, CFileException::fileNotFound}},
    {"NoStorage", false, nullptr, {ErrorKind::Ole, STG_E_FILENOTFOUND}},
};

TEST_F(TableStorageTest, DamagedOrForeignStreamFailsAndLeavesTheTableAsItWas)
{
    CListTable source(&document, 4);
    Fill(source);
    for (const DamagedStream& c : kDamagedStreams) {
        // Removes what the previous case left. The result is ignored, since on the first pass
        // there is nothing to remove.
        root->DestroyElement(Wide(kStorageName).c_str());
        if (c.storage)
            WriteTableStorage(c.make(ImageOf(source)));
        document.modifiedUpdates = 0;
        CListTable target(&document, 3);
        // A row replaced by a new one would read 0 again, so the 5 makes such a loss show in the
        // image.
        target.GetAt(1)->value = 5;
        target.SetModified(FALSE);
        const Bytes before = ImageOf(target);
        EXPECT_EQ(Serialize(target, FALSE), c.error) << c.label;
        EXPECT_EQ(ImageOf(target), before) << c.label;
        EXPECT_EQ(target.GetConfiguredRows().GetCount(), 3) << c.label;
        EXPECT_FALSE(target.IsModified()) << c.label;
        EXPECT_EQ(document.modifiedUpdates, 0) << c.label;
    }
}

TEST_F(TableStorageTest, DocumentWithoutFileRaisesAnOleError)
{
    // Only the document loses its file; the fixture's root stays, so Serialize can still create
    // its Contents stream and the error comes from the table itself, in both directions.
    document.root = nullptr;
    CListTable table(&document, 2);
    for (BOOL storing : {TRUE, FALSE})
        EXPECT_EQ(Serialize(table, storing), (Error{ErrorKind::Ole, STG_E_INVALIDPOINTER})) << storing;
}

}  // namespace

}  // namespace corvane::corv
