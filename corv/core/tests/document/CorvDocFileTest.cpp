// The configuration file of a whole document: what a save leaves in the compound file, files
// of older schemas through their gates, files that are not ours, saves that fail half way,
// and documents of every model saved and opened again. The documents' hardware documents are
// a fake class object of this process.
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/ViruvadClient.h"
#include "corv/core/testhelper/StandInProtocol.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/core/tests/support/FakeHardwareDocument.h"
#include "corv/core/tests/support/StandInStatusServer.h"
#include "corv/tables/CapacityMembers.h"
#include "corv/tables/tests/TableFile.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/StorageFile.h"
#include "platform/ole/StorageFormat.h"
#include "platform/ole/StorageObject.h"
#include "platform/ole/Variant.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvane::corv {

namespace {

namespace fs = std::filesystem;
using tables_test::Bytes;
using tables_test::Long;
using tables_test::operator+;

// Root and inner storages open transacted, so a change stays pending until its storage is
// committed and then the root.
constexpr DWORD kRootMode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr char kFileIoError[] = "Exception occurred during file I/O";
// Streams are opened without a transaction of their own; what is written to one is pending in its
// storage until that storage commits.
constexpr DWORD kElementMode = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Answers what the command printed on its standard output. The exit status is dropped and a pipe
// that cannot be opened gives an empty text, so callers must judge by the output.
std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    ::pclose(pipe);
    return output;
}

std::vector<char> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream of a storage in the file at path ("Contents" of the root when storage is empty).
Bytes ReadStream(const fs::path& path, const std::string& storage, const std::string& stream)
{
    // Whatever fails to open ends in empty bytes, so a missing stream looks like one of size zero.
    // Callers that index into the result rely on the stream being there.
    CComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(StorageWideFromUtf8(path.string()).c_str(), nullptr, kRootMode, nullptr, 0, &root)))
        return {};
    CComPtr<IStorage> parent = root;
    if (!storage.empty()) {
        // A CComPtr has to be empty before its address is passed to be filled; root keeps its own
        // reference.
        parent.Release();
        if (FAILED(root->OpenStorage(StorageWideFromUtf8(storage).c_str(), nullptr, kRootMode, nullptr, 0, &parent)))
            return {};
    }
    CComPtr<IStream> element;
    if (FAILED(parent->OpenStream(StorageWideFromUtf8(stream).c_str(), nullptr, kElementMode, 0, &element)))
        return {};
    Bytes bytes;
    BYTE chunk[512];
    ULONG read = 0;
    // The end is told by a read of 0 bytes, because Read may report success there as well.
    while (SUCCEEDED(element->Read(chunk, sizeof chunk, &read)) && read > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    return bytes;
}

// Replaces the stream "<storage> Stream" of storage in the file at path.
void WriteStream(const fs::path& path, const std::string& storage, const Bytes& bytes)
{
    CComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(StorageWideFromUtf8(path.string()).c_str(), nullptr, kRootMode, nullptr, 0, &root), S_OK);
    CComPtr<IStorage> child;
    ASSERT_EQ(root->OpenStorage(StorageWideFromUtf8(storage).c_str(), nullptr, kRootMode, nullptr, 0, &child), S_OK);
    CComPtr<IStream> element;
    // STGM_CREATE replaces the old stream, so a shorter content leaves no tail of the former one
    // behind.
    ASSERT_EQ(child->CreateStream(StorageWideFromUtf8(storage + " Stream").c_str(), kElementMode | STGM_CREATE, 0, 0,
                                  &element),
              S_OK);
    ASSERT_EQ(element->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    // The order matters: the stream is closed, the commit of the child hands its change to the
    // root, and the commit of the root writes the file. Without either commit the file would stay
    // as it was.
    element.Release();
    ASSERT_EQ(child->Commit(STGC_OVERWRITE), S_OK);
    child.Release();
    ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
}

// The class record in front of every stream the document writes.
Bytes RecordOf(const CObject& object, WORD schema)
{
    return tables_test::Record(object.GetRuntimeClass()->m_lpszClassName, schema);
}

Bytes ImageOf(CNoRawDataCorvaneObject& object)
{
    return table_collection::ImageOf(object);
}

// A document of this test: closed (and so deleted) at the end.
struct CloseDocument {
    void operator()(CCorvDoc* document) const { document->OnCloseDocument(); }
};
using Document = std::unique_ptr<CCorvDoc, CloseDocument>;

// The tables and set-ups whose bytes a file keeps, by name.
std::map<std::string, CNoRawDataCorvaneObject*> FileObjects(CCorvDoc& document)
{
    // The pointers belong to the document. Build the map again after a change of model or an open,
    // because a change of model replaces the capacity object. The names serve to match the images
    // of two documents and to label failures.
    return {
        {"on-line set-up", &document.GetOnLineSetup()},
        {"capacity", document.GetCapacity()},
        {"cameras", document.GetCameras()},
        {"monitors", document.GetMonitors()},
        {"monitor groups", document.GetMonitorGroups()},
        {"alarms", document.GetAlarms()},
        {"users", document.GetUsers()},
        {"keyboards", document.GetKeyboards()},
        {"sequences", document.GetSequences()},
        {"time events", document.GetTimeEvents()},
        {"audio groups", document.GetAudioGroups()},
        {"service requests", document.GetServiceRequests()},
        {"script", document.GetScript()},
        {"port set-up", document.GetCommunicationPortSetup()},
        {"miscellaneous set-up", document.GetMiscellaneousSetup()},
        {"back-up controller", &document.GetBackUpController()},
    };
}

// The images are copies of the bytes, so they can be compared after the document has changed or
// closed.
std::map<std::string, Bytes> ImagesOf(CCorvDoc& document)
{
    std::map<std::string, Bytes> images;
    for (const auto& [name, object] : FileObjects(document))
        images[name] = ImageOf(*object);
    return images;
}

// The collection tables of the document, for what every row has.
std::vector<CCorvaneCollectionTable*> RowTables(CCorvDoc& document)
{
    return {document.GetCameras(),    document.GetUsers(),       document.GetKeyboards(),      document.GetSequences(),
            document.GetTimeEvents(), document.GetAudioGroups(), document.GetServiceRequests()};
}

// Gives every table and set-up values that differ from a new document's.
void FillWithNonDefaults(CCorvDoc& document)
{
    // Rows count from 1, so GetAt(GetCount()) is the last one. The tests of the count here and
    // below let the function run on a model whose tables have no rows.
    for (CCorvaneCollectionTable* table : RowTables(document)) {
        if (table->GetCount() > 0)
            table->GetAt(table->GetCount())->SetLogicalNumber(kUnconfigured);
    }
    if (document.GetCameras()->GetCount() > 0)
        document.GetCameras()->GetAt(1)->SetTitle("Gate");
    if (document.GetMonitors()->GetCount() > 0)
        document.GetMonitors()->GetAt(1)->SetTitle("Lobby");
    if (document.GetAlarms()->GetCount() > 0)
        document.GetAlarms()->GetAt(1)->SetAlarmType(2);
    if (document.GetKeyboards()->GetCount() > 0) {
        document.GetKeyboards()->GetAt(1)->SetTitle("Desk");
        document.GetKeyboards()->GetAt(1)->SetEnableAudioControl(FALSE);
    }
    if (document.GetUsers()->GetCount() > 0)
        document.GetUsers()->GetAt(1)->SetName("Warden");
    if (document.GetSequences()->GetCount() > 0)
        document.GetSequences()->GetAt(1)->SetTitle("Tour");
    if (document.GetTimeEvents()->GetCount() > 0)
        document.GetTimeEvents()->GetAt(1)->SetTitle("Night");
    if (document.GetAudioGroups()->GetCount() > 0)
        document.GetAudioGroups()->GetAt(1)->SetTitle("Hall");
    // The actions inside a request count from 0, while the requests themselves count from 1.
    if (document.GetServiceRequests()->GetCount() > 0)
        document.GetServiceRequests()->GetAt(1)->GetActions().GetAction(0)->SetActivationAction("ring");
    document.GetScript()->SetScriptData("MACRO 1");
    document.GetCommunicationPortSetup()->GetAlarmPort().SetBaud(2400);
    document.GetMiscellaneousSetup()->SetOption(MiscellaneousOption::DateFormat, 2);
    document.GetOnLineSetup().SetHost("tower");
    // Must differ from the 115200 of a new document, or the schema test could not tell a loaded
    // controller from a default one.
    document.GetBackUpController().SetBaud(9600);
    // Leaves one entry in the first set of column widths, and the tests look for that count of 1
    // after loading.
    document.GetGridSize().ColWidths(0).SetAt(2, 77);
}

// Makes no document in SetUp: the tests need different models, often several documents at once,
// and have to close one before they open its file again.
class CorvDocFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        corv_test::StartUi();
        s_root = std::make_unique<ScopedCorvaneRoot>("corv-document-file");
        ASSERT_TRUE(corv_test::RegisterStandInStatusServer());
        // COM has to be initialised before the fake class object can be registered.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        s_registration = corv_test::RegisterFakeHardwareDocument();
        ASSERT_NE(s_registration, 0U);
    }

    static void TearDownTestSuite()
    {
        CoRevokeClassObject(s_registration);
        CoUninitialize();
        s_root.reset();
    }

    void SetUp() override
    {
        corv_test::FakeHardwareDispatcher() = &m_dispatcher;
        TakeShownMessageBoxes();
    }

    // The documents are locals of the tests, so they have closed by the time the slot is emptied.
    void TearDown() override { corv_test::FakeHardwareDispatcher() = nullptr; }

    // A new document of model, with its temporary root.
    static Document NewDocument(SHORT model)
    {
        Document document(new CCorvDoc);
        EXPECT_TRUE(document->OnNewDocument());
        document->SetSystemModel(model);
        return document;
    }

    static fs::path PathOf(const std::string& name) { return s_root->Path() / name; }

    static void Save(CCorvDoc& document, const fs::path& path)
    {
        // Flags everything first, so that the save does not depend on which tables the test
        // happened to touch.
        document.MarkAllModified();
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    }

    // Opens path in document, answering the message a failure shows; the texts shown, and
    // with fileError whether the file's exception came through for the caller to report.
    static std::vector<std::string> Open(CCorvDoc& document, const fs::path& path, BOOL& opened,
                                         bool* fileError = nullptr)
    {
        // Queued in advance, because a failure shows its box and waits for the answer inside
        // OnOpenDocument.
        QueueMessageBoxAnswer(IDOK);
        opened = FALSE;
        try {
            opened = document.OnOpenDocument(path.c_str());
        } catch (const CQuendalFileException&) {
            // A test that does not ask for the flag does not expect this exception, so it goes on
            // and fails that test. Otherwise it becomes the flag, and the texts are still
            // collected.
            if (fileError == nullptr)
                throw;
            *fileError = true;
        }
        std::vector<std::string> texts;
        for (const ShownMessageBox& shown : TakeShownMessageBoxes())
            texts.emplace_back(shown.text.GetString());
        if (opened)
            TakeShownMessageBoxes();
        return texts;
    }

    // A saved document of model 5 filled with non-default values.
    static fs::path SavedFilledFile(const std::string& name)
    {
        const fs::path path = PathOf(name);
        // The document closes on return, so the caller finds a file that no document of this
        // process has open.
        Document document = NewDocument(5);
        FillWithNonDefaults(*document);
        Save(*document, path);
        return path;
    }

    static inline std::unique_ptr<ScopedCorvaneRoot> s_root;
    static inline DWORD s_registration = 0;
    RecordingDispatch m_dispatcher;
};

TEST_F(CorvDocFileTest, ASavedDocumentListsEveryStorageAndStreamWithTheSizeOfWhatItHolds)
{
    const fs::path path = PathOf("listed.cvn");
    Document document = NewDocument(2);
    FillWithNonDefaults(*document);
    Save(*document, path);

    std::map<std::string, size_t> expected{{"Contents", 0}};
    // Base Stream begins with the class record, the model as four bytes, the on-line set-up and
    // the capacity. The grid sizes, the status options, the back-up controller and the item list
    // follow.
    const Bytes base = RecordOf(*document, kDocumentSchema) + Long(document->GetSystemModel()) +
                       ImageOf(document->GetOnLineSetup()) + ImageOf(*document->GetCapacity());
    CMemFile gridFile;
    {
        // The archive buffers what it is given; leaving this block destroys it and flushes the
        // rest, so that GetLength below counts all of it.
        CArchive archive(&gridFile, CArchive::store);
        document->GetGridSize().Serialize(archive);
    }
    // The 8 bytes are the two LONGs, and the 4 bytes of the item list the closing LONG, that
    // BaseStreamOfSchema writes out further down.
    const size_t statusOptions = 8;
    const size_t itemList = 4;
    expected["Base/Base Stream"] = base.size() + static_cast<size_t>(gridFile.GetLength()) + statusOptions +
                                   ImageOf(document->GetBackUpController()).size() + itemList;
    for (const auto& [name, object] : FileObjects(*document)) {
        // Only a CCorvaneTable has a storage of its own. It is named after the table and holds one
        // stream, as in "User Table/User Table Stream".
        auto* table = dynamic_cast<CCorvaneTable*>(object);
        if (table == nullptr)
            continue;
        const std::string storage = table->GetName().GetString();
        expected[storage + "/" + storage + " Stream"] = RecordOf(*table, kDocumentSchema).size() +
                                                        ImageOf(*table).size();
    }

    // The listing comes from the gsf tool, so the layout is judged by a reader other than the
    // storage code that wrote it. Error output is joined in and appears in the failure message.
    const std::string listing = RunCommand("gsf list '" + path.string() + "' 2>&1");
    for (const auto& [stream, size] : expected) {
        // The newline pins the end of the name, so a stream whose name merely begins like this one
        // does not match.
        const size_t at = listing.find(" " + stream + "\n");
        ASSERT_NE(at, std::string::npos) << stream << " missing from\n" << listing;
        // On the first line rfind finds nothing, and npos + 1 wraps to 0, the start of the
        // listing.
        const size_t lineStart = listing.rfind('\n', at) + 1;
        const std::string line = listing.substr(lineStart, at - lineStart);
        // Takes the last number before the name. In "f  1234 " the last non-blank is the 4 at
        // index 6 and the blank before the number is at 2, so the parse starts at index 3 and
        // gives 1234.
        EXPECT_EQ(std::stoul(line.substr(line.find_last_of(' ', line.find_last_not_of(' ')) + 1)), size) << stream;
    }
    EXPECT_TRUE(ReadStream(path, "", "Contents").empty());
    EXPECT_NE(listing.find(" Status App Storage/Status App Stream\n"), std::string::npos) << listing;
}

// The older gates: which of the saved items a file of schema carries.
struct OlderSchema {
    WORD schema;
    bool gridSizes;
    bool backUpController;
    bool audioAndServiceRequests;
    // The file carries the service requests, but the activation action saved in the first one is
    // not expected back.
    bool serviceRequestFixUp;
    // Audio control of the first keyboard is expected TRUE after loading, although FALSE was
    // saved.
    bool keyboardFixUp;
};

// The schemas step through the gates: 3 carries none of the optional items, 8 has the grid sizes
// and the controller, 9 adds audio groups and service requests, and from 10 on neither fix-up
// applies.
const OlderSchema kOlderSchemas[] = {
    {3, false, false, false, false, true}, {8, true, true, false, false, true},  {9, true, true, true, true, false},
    {10, true, true, true, false, false},  {12, true, true, true, false, false},
};

class CorvDocSchemaTest : public CorvDocFileTest, public ::testing::WithParamInterface<OlderSchema> {
protected:
    // Base Stream as a writer of schema writes it for document.
    static Bytes BaseStreamOfSchema(CCorvDoc& document, WORD schema)
    {
        Bytes onLine = ImageOf(document.GetOnLineSetup());
        // 16 bytes of port record and 2 of COM port put the auto baud flag at offset 18. For a
        // schema below 8 its four bytes, 18 to 21, are cut out.
        const size_t autoBaudAt = 16 + 2;  // after the port record and the COM port
        if (schema < 8)
            onLine.erase(onLine.begin() + autoBaudAt, onLine.begin() + autoBaudAt + 4);
        Bytes capacity;
        const Bytes whole = ImageOf(*document.GetCapacity());
        size_t at = 0;
        // Copies the members that the schema knows out of the full image. The offset moves on for
        // skipped members too; otherwise every member behind a skipped one would be taken from the
        // wrong place.
        for (const CapacityMember& member : kCapacityMembers) {
            const size_t width = member.type == CapacityType::I2 ? 2 : 4;
            if (member.readFromSchema <= schema)
                capacity.insert(capacity.end(), whole.begin() + static_cast<long>(at),
                                whole.begin() + static_cast<long>(at + width));
            at += width;
        }
        Bytes bytes = RecordOf(document, schema) + Long(document.GetSystemModel()) + onLine + capacity;
        // The optional parts come in the order of the stream: grid sizes from schema 4, the two
        // status LONGs from 5, the back-up controller from 8. A LONG of 0 closes the stream in
        // every schema.
        if (schema >= 4) {
            CMemFile file;
            {
                // Destroying the archive at the end of this block flushes it, so the length taken
                // next is complete.
                CArchive archive(&file, CArchive::store);
                document.GetGridSize().Serialize(archive);
            }
            Bytes grid(static_cast<size_t>(file.GetLength()));
            // Writing has left the position at the end, where a read would find nothing.
            file.SeekToBegin();
            file.Read(grid.data(), static_cast<UINT>(grid.size()));
            bytes = bytes + grid;
        }
        if (schema >= 5)
            bytes = bytes + Long(0) + Long(0);
        if (schema >= 8)
            bytes = bytes + ImageOf(document.GetBackUpController());
        return bytes + Long(0);
    }
};

TEST_P(CorvDocSchemaTest, AFileOfAnOlderSchemaLoadsWhatItCarries)
{
    const OlderSchema& gate = GetParam();
    const fs::path path = PathOf("schema.cvn");
    Bytes audioGroups;
    Bytes serviceRequests;
    {
        Document saved = NewDocument(5);
        FillWithNonDefaults(*saved);
        Save(*saved, path);
        // Only Base Stream is rewritten; the table streams stay as the current save left them.
        // Defaults found after loading thus show that the reader went by the schema of the
        // document and not by which storages exist.
        WriteStream(path, "Base", BaseStreamOfSchema(*saved, gate.schema));
        // Taken now, because this document is closed before the comparison.
        audioGroups = ImageOf(*saved->GetAudioGroups());
        serviceRequests = ImageOf(*saved->GetServiceRequests());
    }
    Document fresh = NewDocument(5);
    // What the audio groups must look like when the file's schema does not carry them: the table
    // of a new document of the same model.
    const Bytes freshAudioGroups = ImageOf(*fresh->GetAudioGroups());

    Document document(new CCorvDoc);
    BOOL opened = FALSE;
    const std::vector<std::string> shown = Open(*document, path, opened);
    ASSERT_TRUE(opened) << (shown.empty() ? "" : shown[0]);

    EXPECT_EQ(document->GetSystemModel(), 5);
    EXPECT_EQ(document->GetOnLineSetup().GetHost(), "tower");
    // The one width set by FillWithNonDefaults, or none when the schema has no grid sizes.
    EXPECT_EQ(document->GetGridSize().ColWidths(0).GetCount(), gate.gridSizes ? 1 : 0);
    // 9600 was saved; 115200 is what a document keeps when the file has no controller.
    EXPECT_EQ(document->GetBackUpController().GetBaud(), gate.backUpController ? 9600 : 115200);
    EXPECT_EQ(ImageOf(*document->GetAudioGroups()), gate.audioAndServiceRequests ? audioGroups : freshAudioGroups);
    CServiceRequestAction& action = *document->GetServiceRequests()->GetAt(1)->GetActions().GetAction(0);
    BSTR activation = action.GetActivationAction();
    // For schema 9 the table is loaded and yet "ring" must be gone, because of the fix-up. From
    // schema 10 on it comes back.
    EXPECT_EQ(Utf8FromBstr(activation) == "ring", gate.audioAndServiceRequests && !gate.serviceRequestFixUp);
    // The getter hands out a BSTR that its caller frees.
    SysFreeString(activation);
    // Whether loaded, fixed up or left at its defaults, the table must have as many rows as the
    // capacity of the model allows.
    EXPECT_EQ(document->GetServiceRequests()->GetCount(), document->GetCapacity()->GetServiceRequestLimit());
    if (gate.audioAndServiceRequests && !gate.serviceRequestFixUp) {
        EXPECT_EQ(ImageOf(*document->GetServiceRequests()), serviceRequests);
    }
    EXPECT_EQ(document->GetKeyboards()->GetAt(1)->GetEnableAudioControl(), gate.keyboardFixUp ? TRUE : FALSE);
    EXPECT_TRUE(document->RefreshAlarmGroupPage());
    EXPECT_TRUE(document->RefreshAlarmMonitorPage());
}

INSTANTIATE_TEST_SUITE_P(Schemas, CorvDocSchemaTest, ::testing::ValuesIn(kOlderSchemas),
                         [](const auto& info) { return "Schema" + std::to_string(info.param.schema); });

// A saved file made hostile.
struct HostileFile {
    const char* label;
    // Damages the saved file in place. The entries capture nothing, so a plain function pointer
    // holds them.
    void (*damage)(const fs::path& path);
    const char* text;  // what the user is shown
};

// The text of a file a newer program wrote, which names the file.
constexpr char kNewerSchema[] = "newer schema";
std::string NewerSchemaText(const fs::path& path)
{
    return "An unsupported version of an object was found while reading " + path.string() + ".";
}

// A stream begins with its schema as two bytes, low byte first, so 13 is written as 0D 00. The
// rest of the stream stays valid, which leaves the number as the one reason to refuse it.
void SetBaseSchema(const fs::path& path, WORD schema)
{
    Bytes base = ReadStream(path, "Base", "Base Stream");
    base[0] = static_cast<BYTE>(schema);
    base[1] = static_cast<BYTE>(schema >> 8);
    WriteStream(path, "Base", base);
}

// Does the same to a single table while the document's own record stays good, so the refusal must
// come from the table's record.
void SetUserTableSchema(const fs::path& path, WORD schema)
{
    Bytes users = ReadStream(path, "User Table", "User Table Stream");
    users[0] = static_cast<BYTE>(schema);
    users[1] = static_cast<BYTE>(schema >> 8);
    WriteStream(path, "User Table", users);
}

// The file cut after its first bytes.
void Truncate(const fs::path& path, std::uintmax_t bytes)
{
    fs::resize_file(path, bytes);
}

// Every entry starts from the same valid file of model 5 and does one kind of damage to it, so
// each failure has one cause.
const HostileFile kHostileFiles[] = {
    {"DocumentSchemaAboveTheNewest", [](const fs::path& path) { SetBaseSchema(path, 13); }, kNewerSchema},
    {"TableSchemaAboveTheNewest", [](const fs::path& path) { SetUserTableSchema(path, 13); }, kNewerSchema},
    {"Empty", [](const fs::path& path) { Truncate(path, 0); }, kFileIoError},
    {"CutInsideTheHeader", [](const fs::path& path) { Truncate(path, 100); }, kFileIoError},
    {"CutAfterTheHeader", [](const fs::path& path) { Truncate(path, 512); }, kFileIoError},
    {"CutAfterTheThirdSector", [](const fs::path& path) { Truncate(path, 2048); }, kFileIoError},
    {"CutInTheMiddle", [](const fs::path& path) { Truncate(path, fs::file_size(path) / 2); }, kFileIoError},
    {"RandomBytes",
     [](const fs::path& path) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 bytes(29);
         std::ofstream file(path, std::ios::binary | std::ios::trunc);
         for (int i = 0; i < 4096; ++i)
             file.put(static_cast<char>(bytes()));
     },
     kFileIoError},
    {"RowCountAboveCapacity",
     [](const fs::path& path) {
         // A valid record followed by a row count that is positive as a LONG, so that a check of
         // the sign would let it pass; it exceeds what any model's table can hold.
         const Bytes record = tables_test::Record("CUsers", 12);
         WriteStream(path, "User Table", record + Long(0x7FFFFFF0) + Long(0));
     },
     kFileIoError},
    {"TruncatedBaseStream",
     [](const fs::path& path) {
         Bytes base = ReadStream(path, "Base", "Base Stream");
         base.resize(base.size() / 2);
         WriteStream(path, "Base", base);
     },
     kFileIoError},
    {"TruncatedTableStream",
     [](const fs::path& path) {
         Bytes cameras = ReadStream(path, "Camera Table", "Camera Table Stream");
         // Just three bytes are missing at the very end, so the error shows after the rest of the
         // table has been read.
         cameras.resize(cameras.size() - 3);
         WriteStream(path, "Camera Table", cameras);
     },
     kFileIoError},
    {"WrongClassName",
     [](const fs::path& path) {
         Bytes base = ReadStream(path, "Base", "Base Stream");
         const Bytes wrong = tables_test::Record("CUsers", 12);
         // The records differ in length with the class name, so the old one is cut off whole and
         // the other put in front, rather than overwritten.
         base.erase(base.begin(), base.begin() + static_cast<long>(tables_test::Record("CCorvDoc", 12).size()));
         WriteStream(path, "Base", wrong + base);
     },
     kFileIoError},
    {"ModelOutsideTheModels",
     [](const fs::path& path) {
         Bytes base = ReadStream(path, "Base", "Base Stream");
         // The model follows the record directly, low byte first, so this turns the 5 into 99 and
         // leaves its other bytes at zero.
         base[tables_test::Record("CCorvDoc", 12).size()] = 99;
         WriteStream(path, "Base", base);
     },
     kFileIoError},
    {"DamagedCompoundFile",
     [](const fs::path& path) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(0);
         // Overwrites the first 19 bytes, which include the signature of a compound file, and
         // keeps the length of the file.
         file.write("not a compound file", 19);
     },
     kFileIoError},
};

class CorvDocHostileFileTest : public CorvDocFileTest, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(CorvDocHostileFileTest, IsRefusedWithAFileErrorAndTheOpenDocumentStaysAsItWas)
{
    const fs::path path = SavedFilledFile("hostile.cvn");
    GetParam().damage(path);
    // Taken after the damage, to show at the end that the refused opens wrote nothing to the file.
    const std::vector<char> damaged = FileBytes(path);
    // A document of no model, as File Open makes, and one with rows of its own.
    for (const SHORT model : {SHORT(0), SHORT(2)}) {
        Document document = NewDocument(model);
        // Gives the second camera a title that the file does not have, so a table replaced by the
        // file's would show in the images.
        if (model != 0)
            document->GetCameras()->GetAt(2)->SetTitle("Dock");
        const std::map<std::string, Bytes> before = ImagesOf(*document);

        BOOL opened = TRUE;
        bool fileError = false;
        const std::vector<std::string> shown = Open(*document, path, opened, &fileError);

        EXPECT_FALSE(opened) << model;
        // The file's exception passes on to the caller, which shows 4100; any other failure
        // the open reports itself.
        if (fileError) {
            EXPECT_TRUE(shown.empty()) << model;
            // Only the general file error may leave the open as an exception; a newer schema has
            // to be reported by the open itself.
            EXPECT_STREQ(GetParam().text, kFileIoError) << model;
        } else {
            ASSERT_EQ(shown.size(), 1U) << model;
            // This compares pointers, not texts. It works because the entries for a newer schema
            // hold the address of kNewerSchema itself; their real text names the file and can only
            // be made here.
            const std::string expected = GetParam().text == kNewerSchema ? NewerSchemaText(path) : GetParam().text;
            EXPECT_EQ(shown[0], expected) << model;
        }
        EXPECT_EQ(document->GetSystemModel(), model);
        const std::map<std::string, Bytes> after = ImagesOf(*document);
        // Table by table, so that a failure names what the refused file has changed.
        for (const auto& [name, image] : before)
            EXPECT_EQ(after.at(name), image) << name << " of model " << model;
        EXPECT_FALSE(document->IsModified()) << model;
    }
    EXPECT_EQ(FileBytes(path), damaged);
}

INSTANTIATE_TEST_SUITE_P(Files, CorvDocHostileFileTest, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CorvDocFileTest, ASaveThatFailsHalfWayLeavesThePreviousFileIntactAndReadable)
{
    const fs::path path = SavedFilledFile("atomic.cvn");
    const std::vector<char> before = FileBytes(path);
    Document document(new CCorvDoc);
    BOOL opened = FALSE;
    Open(*document, path, opened);
    ASSERT_TRUE(opened);
    // OnOpenDocument is called directly here and does not set the path; in the framework that is
    // the step after it.
    document->SetPathName(path.c_str(), FALSE);
    const std::map<std::string, Bytes> saved = ImagesOf(*document);

    // The document's root is replaced by one on the same file whose writes fail half way.
    std::vector<BYTE> image;
    ASSERT_EQ(ReadStorageFile(path.string(), &image), S_OK);
    std::shared_ptr<StorageElement> tree;
    ASSERT_EQ(ReadCompoundFile(image, &tree), S_OK);
    // Half the size of the file may be written. A write that crosses the limit is cut short: with
    // 100 bytes left, a request for 512 writes 100, and the next one fails with EIO.
    size_t allowed = image.size() / 2;
    StorageFileBinding file;
    file.path = path.string();
    file.isOwn = true;
    file.write = [&allowed](int fd, const void* data, size_t size) -> ssize_t {
        if (allowed == 0) {
            errno = EIO;
            return -1;
        }
        const size_t n = std::min(size, allowed);
        allowed -= n;
        return ::write(fd, data, n);
    };
    document->m_lpRootStg->Release();
    document->m_lpRootStg = nullptr;
    // The new root works on the tree just read from the file, so it has the same content as the
    // one released above, but its writes go through the function with the limit.
    CStorage::OpenRoot(std::move(file), tree, kRootMode, &document->m_lpRootStg);
    document->GetCameras()->GetAt(1)->SetTitle("Moat");
    // Together with the new title this makes the content differ clearly from the saved one, so a
    // partly replaced file could not pass for the old.
    document->GetScript()->SetScriptData(CString('X', 4000));
    document->MarkAllModified();

    QueueMessageBoxAnswer(IDOK);
    EXPECT_FALSE(document->OnSaveDocument(path.c_str()));
    EXPECT_EQ(TakeShownMessageBoxes().size(), 1U);
    // Closes the document before the file is compared, so the check also covers what closing does.
    // It also ends the root whose write function refers to the local allowed.
    document.reset();

    EXPECT_EQ(FileBytes(path), before);
    Document reopened(new CCorvDoc);
    Open(*reopened, path, opened);
    ASSERT_TRUE(opened);
    // Equal bytes are not enough: the file must open again and give the tables it held before the
    // failed save.
    EXPECT_EQ(ImagesOf(*reopened), saved);
}

TEST_F(CorvDocFileTest, AnOpenedFileSavedUnderAnotherNameTakesTheTablesThatDidNotChangeAlong)
{
    const fs::path filled = SavedFilledFile("unchanged-source.cvn");
    const fs::path path = PathOf("unchanged-copy.cvn");
    std::map<std::string, Bytes> saved;
    {
        Document document(new CCorvDoc);
        BOOL opened = FALSE;
        Open(*document, filled, opened);
        ASSERT_TRUE(opened);
        document->SetPathName(filled.c_str(), FALSE);
        // Makes sure of the premise. The alarms carry no flag, so a save that wrote just the
        // changed tables would leave them out of the new file.
        ASSERT_FALSE(document->GetAlarms()->IsModified());
        // FALSE saves a copy: the document keeps its path, as in Save Copy As.
        ASSERT_TRUE(document->DoSave(path.c_str(), FALSE));
        saved = ImagesOf(*document);
    }
    Document document(new CCorvDoc);
    BOOL opened = FALSE;
    const std::vector<std::string> shown = Open(*document, path, opened);
    ASSERT_TRUE(opened) << (shown.empty() ? "" : shown[0]);
    EXPECT_EQ(ImagesOf(*document), saved);
}

TEST_F(CorvDocFileTest, AChangeOfAnyOneTableLeavesTheDocumentModified)
{
    Document document = NewDocument(5);
    for (const auto& [name, object] : FileObjects(*document)) {
        // Objects that are not a CCorvaneObject cannot be flagged through this interface and are
        // passed over.
        auto* table = dynamic_cast<CCorvaneObject*>(object);
        if (table == nullptr)
            continue;
        // Cleared on every turn, so that the flag found below comes from this one table.
        document->ClearAllModified();
        table->SetModified(TRUE);
        // Flagging a table is not enough for the document; its own flag is worked out from the
        // tables here.
        document->UpdateModifiedFlag();
        EXPECT_TRUE(document->IsModified()) << name;
    }
}

TEST_F(CorvDocFileTest, TheHandOffComponentSharesTheModifiedFlagsAndDecidesWhetherASaveCounts)
{
    const std::string classId = GuidToString(stand_in::kViruvad);
    // Registered in the root that the whole suite shares, which is why the end of the test removes
    // the ProgID again.
    ASSERT_EQ(
        RegSetValue(HKEY_CLASSES_ROOT, (std::string(kViruvadProgId) + "\\CLSID").c_str(), REG_SZ, classId.c_str(), 0),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ("CLSID\\" + classId + "\\InprocServer32").c_str(), REG_SZ,
                          CORVANE_STAND_IN_SERVERS, 0),
              ERROR_SUCCESS);
    Document document = NewDocument(1);
    CViruvadClient& viruvad = document->GetViruvadClient();
    ASSERT_NE(viruvad.GetViruvad(), nullptr);

    document->MarkAllModified();
    // The flags run both ways: marking or clearing the document reaches the component, and a
    // change of the component reaches the document further down.
    EXPECT_TRUE(viruvad.IsViruvadModified());
    document->ClearAllModified();
    EXPECT_FALSE(viruvad.IsViruvadModified());
    // A change of the component's own is the document's.
    viruvad.SetViruvadModified(TRUE);
    document->UpdateModifiedFlag();
    EXPECT_TRUE(document->IsModified());

    // Written, but refused by the component: what it keeps is still to be saved.
    const fs::path path = PathOf("hand-off.cvn");
    // The temporary stream closes at the end of this statement, so the answer is on disk before
    // the save asks the component.
    std::ofstream(stand_in::AnswersPath()) << "Viruvad.AcceptSave 1\n";
    // The save reports failure although the file has been written, since the component has not
    // accepted it and its flag must stay set.
    EXPECT_FALSE(document->DoSave(path.c_str()));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(viruvad.IsViruvadModified());
    document->UpdateModifiedFlag();
    EXPECT_TRUE(document->IsModified());

    fs::remove(stand_in::AnswersPath());
    EXPECT_TRUE(document->DoSave(path.c_str()));
    EXPECT_FALSE(viruvad.IsViruvadModified());
    document->UpdateModifiedFlag();
    EXPECT_FALSE(document->IsModified());
    viruvad.CloseScenefieldModule();
    // RegDeleteKey does not remove a key that still has subkeys, so the inner key goes first. Left
    // registered, the component would be found by the tests that follow.
    RegDeleteKey(HKEY_CLASSES_ROOT, (std::string(kViruvadProgId) + "\\CLSID").c_str());
    RegDeleteKey(HKEY_CLASSES_ROOT, kViruvadProgId);
}

TEST_F(CorvDocFileTest, ANewModelKeepsTheRowsThatFitItAndAModelOutsideTheModelsChangesNothing)
{
    Document document = NewDocument(2);
    document->GetCameras()->GetAt(1)->SetTitle("Gate");
    const LONG cameras = document->GetCameras()->GetCount();
    // The models run from 0 to 8, so 9 and -1 lie just outside them, and 2 is the model the
    // document has already.
    for (const SHORT ignored : {SHORT(9), SHORT(-1), SHORT(2)}) {
        document->SetSystemModel(ignored);
        EXPECT_EQ(document->GetSystemModel(), 2) << ignored;
        EXPECT_EQ(document->GetCameras()->GetCount(), cameras) << ignored;
    }

    document->SetSystemModel(7);

    EXPECT_EQ(document->GetSystemModel(), 7);
    EXPECT_EQ(document->GetCameras()->GetCount(), document->GetCapacity()->GetCameraLimit());
    // Guards the check above: if models 2 and 7 had the same number of cameras, the resize would
    // prove nothing.
    EXPECT_NE(document->GetCameras()->GetCount(), cameras);
    EXPECT_STREQ(document->GetCameras()->GetAt(1)->GetText().Left(4), "Gate");
    EXPECT_EQ(document->GetMonitors()->GetCount(), document->GetCapacity()->GetMonitorLimit());
    // The script has no rows, but its buffer follows the capacity in the same way.
    EXPECT_EQ(document->GetScript()->GetBuffer().size(),
              static_cast<size_t>(document->GetCapacity()->GetQSLScriptDataLengthLimit()));
}

TEST_F(CorvDocFileTest, TheMonitorsConfiguredFlagsFollowTheMonitorCountOfANewModelAndOfAnOpenedFile)
{
    const fs::path path = PathOf("flags.cvn");
    {
        Document saved = NewDocument(5);
        saved->GetMonitors()->GetAt(2)->SetLogicalNumber(kUnconfigured);
        Save(*saved, path);
    }
    Document document = NewDocument(2);
    EXPECT_EQ(document->GetMonitorFlags().size(), static_cast<size_t>(document->GetCapacity()->GetMonitorLimit()));
    // A second change of model, so the flags must be resized when they exist already and not just
    // when first made.
    document->SetSystemModel(1);
    EXPECT_EQ(document->GetMonitorFlags().size(), static_cast<size_t>(document->GetCapacity()->GetMonitorLimit()));

    BOOL opened = FALSE;
    // The open takes the document from model 1 to the model 5 of the file, so the flags must be
    // both resized and filled from the file.
    Open(*document, path, opened);
    ASSERT_TRUE(opened);

    const std::vector<LONG>& flags = document->GetMonitorFlags();
    ASSERT_EQ(flags.size(), static_cast<size_t>(document->GetCapacity()->GetMonitorLimit()));
    EXPECT_EQ(flags[0], 1);
    // Flags count from 0 and monitors from 1, so index 1 is monitor 2, the one saved as
    // unconfigured. Its neighbour and the last monitor stay at 1.
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags.back(), 1);
}

// A set of row 1 of a table, as its automation get and put see it: one character per byte.
struct RowSet {
    const char* name;
    std::function<VARIANT(CCorvDoc&)> get;
    std::function<void(CCorvDoc&, const VARIANT&)> put;
};

// Every entry works on row 1, so a model used with this table must have at least one row in each
// of these tables.
const RowSet kRowSets[] = {
    {"camera locked users", [](CCorvDoc& d) { return d.GetCameras()->GetAt(1)->GetLockedUsers(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetCameras()->GetAt(1)->SetLockedUsers(v); }},
    {"camera locked keyboards", [](CCorvDoc& d) { return d.GetCameras()->GetAt(1)->GetLockedKeyboards(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetCameras()->GetAt(1)->SetLockedKeyboards(v); }},
    {"camera remote-function locked users",
     [](CCorvDoc& d) { return d.GetCameras()->GetAt(1)->GetRemoteFunctionLockedUsers(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetCameras()->GetAt(1)->SetRemoteFunctionLockedUsers(v); }},
    {"camera remote-function locked keyboards",
     [](CCorvDoc& d) { return d.GetCameras()->GetAt(1)->GetRemoteFunctionLockedKeyboards(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetCameras()->GetAt(1)->SetRemoteFunctionLockedKeyboards(v); }},
    {"monitor locked users", [](CCorvDoc& d) { return d.GetMonitors()->GetAt(1)->GetLockedUsers(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetMonitors()->GetAt(1)->SetLockedUsers(v); }},
    {"monitor locked keyboards", [](CCorvDoc& d) { return d.GetMonitors()->GetAt(1)->GetLockedKeyboards(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetMonitors()->GetAt(1)->SetLockedKeyboards(v); }},
    {"keyboard locked users", [](CCorvDoc& d) { return d.GetKeyboards()->GetAt(1)->GetLockedUsers(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetKeyboards()->GetAt(1)->SetLockedUsers(v); }},
    {"monitor group responding keyboards",
     [](CCorvDoc& d) { return d.GetMonitorGroups()->GetAt(1)->GetRespondingKeyboards(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetMonitorGroups()->GetAt(1)->SetRespondingKeyboards(v); }},
    {"alarm monitor groups", [](CCorvDoc& d) { return d.GetAlarms()->GetAt(1)->GetArmAlarm(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetAlarms()->GetAt(1)->SetArmAlarm(v); }},
    {"alarm monitors", [](CCorvDoc& d) { return d.GetAlarms()->GetAt(1)->GetArmSwitch(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetAlarms()->GetAt(1)->SetArmSwitch(v); }},
    {"audio group cameras", [](CCorvDoc& d) { return d.GetAudioGroups()->GetAt(1)->GetCameras(); },
     [](CCorvDoc& d, const VARIANT& v) { d.GetAudioGroups()->GetAt(1)->SetCameras(v); }},
};

// The bytes of the set as its get answers them.
std::string SetBytes(const RowSet& set, CCorvDoc& document)
{
    VARIANT value = set.get(document);
    std::string bytes;
    if (value.vt == VT_BSTR) {
        // The length comes from the BSTR and not from a terminator, because the bytes of a set may
        // be zero. A result of another type gives an empty text.
        for (UINT i = 0; i < SysStringLen(value.bstrVal); ++i)
            bytes += static_cast<char>(value.bstrVal[i] & 0xFF);
    }
    VariantClear(&value);
    return bytes;
}

// bytes with bit 0 flipped.
std::string WithBit0Flipped(std::string bytes)
{
    // An empty set stays empty. Otherwise the lowest bit of the first byte changes, so 0xFF
    // becomes 0xFE and 0x00 becomes 0x01.
    if (!bytes.empty())
        bytes[0] = static_cast<char>(bytes[0] ^ 1);
    return bytes;
}

void PutSetBytes(const RowSet& set, CCorvDoc& document, const std::string& bytes)
{
    // Where char is signed, a byte of 0xFF widens to 0xFFFF; the mask below brings it back to
    // 0x00FF.
    std::vector<OLECHAR> text(bytes.begin(), bytes.end());
    for (OLECHAR& c : text)
        c = static_cast<OLECHAR>(c & 0xFF);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // The length is passed along, so zero bytes inside the set are kept.
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    set.put(document, value);
    // The put took the variant by const reference, so its string is still this function's to free.
    VariantClear(&value);
}

struct ModelChange {
    SHORT from;
    SHORT to;
};

class CorvDocModelChangeTest : public CorvDocFileTest, public ::testing::WithParamInterface<ModelChange> {};

// The switcher reads and writes each set at the length the capacity gives it: a kept row's
// sets must come out as a new row's of the new model, with the bits that still fit kept.
TEST_P(CorvDocModelChangeTest, AKeptRowsSetsAreANewRowsOfTheNewModelWithTheBitsThatFitKept)
{
    Document changed = NewDocument(GetParam().from);
    // Flips one bit in every set before the change, as the mark that has to survive it.
    for (const RowSet& set : kRowSets)
        PutSetBytes(set, *changed, WithBit0Flipped(SetBytes(set, *changed)));

    changed->SetSystemModel(GetParam().to);

    Document fresh = NewDocument(GetParam().to);
    // The expected value is the set of a new document with the same bit flipped: length and
    // remaining bits as the new model has them, and bit 0, which fits in any set that is not
    // empty, from the old row.
    for (const RowSet& set : kRowSets)
        EXPECT_EQ(SetBytes(set, *changed), WithBit0Flipped(SetBytes(set, *fresh))) << set.name;
}

// The first two pairs make the same change in both directions, so rows are taken over from the
// larger number to the smaller and back.
const ModelChange kModelChanges[] = {{8, 2}, {2, 8}, {1, 5}, {5, 7}};

INSTANTIATE_TEST_SUITE_P(Models, CorvDocModelChangeTest, ::testing::ValuesIn(kModelChanges), [](const auto& info) {
    return "Model" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to);
});

class CorvDocRoundTripTest : public CorvDocFileTest, public ::testing::WithParamInterface<SHORT> {};

TEST_P(CorvDocRoundTripTest, EveryTableReadsBackAsItWasSaved)
{
    const fs::path path = PathOf("round-trip.cvn");
    std::map<std::string, Bytes> saved;
    {
        Document document = NewDocument(GetParam());
        FillWithNonDefaults(*document);
        Save(*document, path);
        // Taken after the save and before the document closes at the end of this block, which
        // comes before the file is opened again.
        saved = ImagesOf(*document);
        EXPECT_FALSE(document->IsModified());
    }
    Document document(new CCorvDoc);
    BOOL opened = FALSE;
    const std::vector<std::string> shown = Open(*document, path, opened);
    ASSERT_TRUE(opened) << (shown.empty() ? "" : shown[0]);

    EXPECT_EQ(document->GetSystemModel(), GetParam());
    // Goes through the saved names, so an object missing from the loaded map would throw instead
    // of passing unseen.
    const std::map<std::string, Bytes> loaded = ImagesOf(*document);
    for (const auto& [name, image] : saved)
        EXPECT_EQ(loaded.at(name), image) << name;
    // The grid sizes are not among the images, so their one entry is looked at separately.
    EXPECT_EQ(document->GetGridSize().ColWidths(0).GetCount(), 1);
}

// The end of the range is left out, so this runs models 0 to 8. Model 0 has to pass as well, which
// the row count checks in FillWithNonDefaults allow for.
INSTANTIATE_TEST_SUITE_P(Models, CorvDocRoundTripTest, ::testing::Range<SHORT>(0, 9),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

}  // namespace

}  // namespace corvane::corv
