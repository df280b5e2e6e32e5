// The status options in a real compound file: the two saved wishes in the document's
// stream and the status server's settings in "Status App Storage" / "Status App Stream",
// saved and loaded with and without a status server, and the schemas that hold none.
#include "corv/core/Status.h"
#include "corv/core/tests/clients/ClientTestSupport.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/StorageText.h"

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <vector>

namespace corvane::corv {

using ::testing::Contains;
using ::testing::Not;

namespace clients_test {
namespace {

// Sends the status options through a save and a load of a real compound file and checks both
// halves: the archive bytes, kept in memory, and the status stream inside the file. Save returns
// the bytes that Load later takes, while the file itself stays on disk under m_path between the
// two. The document's root storage is open only during such a step and must be released before the
// next, because it is opened for exclusive use. Failures arrive as a COleException whose m_sc is
// compared with the expected code.
constexpr DWORD kRootMode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr UINT kStoringSchema = 0xFFFFFFFF;
// A schema under which both the wishes and the status storage are read.
constexpr UINT kFileSchema = 12;

class StatusOptionsStorageTest : public ClientTest {
protected:
    void OpenFile(bool create)
    {
        const std::u16string path = Utf16FromUtf8(m_path.c_str());
        // The old root has to go first: while it holds the file exclusively, a second open would
        // fail.
        m_document.m_pRoot.Release();
        const HRESULT hr = create ? StgCreateDocfile(path.c_str(), kRootMode | STGM_CREATE, 0, &m_document.m_pRoot)
                                  : StgOpenStorage(path.c_str(), nullptr, kRootMode, nullptr, 0, &m_document.m_pRoot);
        ASSERT_EQ(hr, S_OK);
    }

    // Saves status's options into a new file; the document stream's bytes.
    std::vector<BYTE> Save(CStatus& status)
    {
        OpenFile(true);
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        status.SerializeOptions(ar, kStoringSchema);
        // Closing flushes the archive's buffer into the memory file; the length taken below would
        // otherwise fall short.
        ar.Close();
        // The root is transacted, so without this commit the new storage and stream would never
        // reach the file.
        EXPECT_EQ(m_document.m_pRoot->Commit(STGC_OVERWRITE), S_OK);
        m_document.m_pRoot.Release();
        std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    // The bytes come by value because CMemFile works directly on the buffer it is given and wants
    // it writable. When SerializeOptions throws, the release at the end is skipped, so a caller
    // that expects a failure releases the root itself.
    void Load(CStatus& status, std::vector<BYTE> bytes, UINT schema)
    {
        OpenFile(false);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        status.SerializeOptions(ar, schema);
        ar.Close();
        m_document.m_pRoot.Release();
    }

    // The status stream's contents in the file; nullopt when it has none.
    std::optional<std::string> StoredOptions()
    {
        OpenFile(false);
        CComPtr<IStorage> storage;
        CComPtr<IStream> stream;
        std::optional<std::string> text;
        if (m_document.m_pRoot->OpenStorage(StorageWideFromUtf8("Status App Storage").c_str(), nullptr,
                                            STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &storage) == S_OK &&
            storage->OpenStream(StorageWideFromUtf8("Status App Stream").c_str(), nullptr,
                                STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream) == S_OK) {
            // Set before reading, so that an existing but empty stream gives "" and stays distinct
            // from nullopt.
            text.emplace();
            char buffer[64];
            ULONG read = 0;
            // The end of a stream can show as S_OK with no bytes read, hence the second condition.
            while (stream->Read(buffer, sizeof buffer, &read) == S_OK && read > 0)
                text->append(buffer, read);
        }
        stream.Release();
        storage.Release();
        m_document.m_pRoot.Release();
        return text;
    }

    // The server must be registered before the client is constructed, since construction already
    // looks for it. Nothing unregisters it, so within one test the clients without a server come
    // first.
    std::unique_ptr<CStatus> MakeStatus(bool withServer)
    {
        if (withServer)
            Register(kStatusServerProgId, stand_in::kStatusServer);
        auto status = std::make_unique<CStatus>(&m_document);
        Calls();
        Shown();
        return status;
    }

    std::string m_path = (m_root.Path() / "site.cvn").string();
};

TEST_F(StatusOptionsStorageTest, TheWishesAndTheServersSettingsComeBackFromTheFile)
{
    Answer("Stat.Options", "site options 7");
    auto saving = MakeStatus(true);
    saving->SetSavedDisplayWish(TRUE);
    saving->SetSavedLoggingWish(FALSE);
    // Unchanged options are written all the same.
    saving->SetModified(FALSE);
    const std::vector<BYTE> bytes = Save(*saving);
    EXPECT_THAT(Calls(), Contains("Stat.Save TRUE"));
    EXPECT_EQ(StoredOptions(), "site options 7");

    auto loading = MakeStatus(true);
    Load(*loading, bytes, kFileSchema);
    EXPECT_THAT(Calls(), Contains("Stat.Load site options 7"));
    EXPECT_TRUE(loading->GetSavedDisplayWish());
    EXPECT_FALSE(loading->GetSavedLoggingWish());
    // The load also puts the saved wish into effect as the current one, and leaves the options
    // unmodified.
    EXPECT_TRUE(loading->GetDisplayWish());
    EXPECT_FALSE(loading->GetModified());
}

TEST_F(StatusOptionsStorageTest, WithoutAServerTheFileIsSavedAndLoadedAllTheSame)
{
    auto saving = MakeStatus(false);
    saving->SetSavedLoggingWish(TRUE);
    const std::vector<BYTE> bytes = Save(*saving);
    // The storage and stream are created even without a server, only empty.
    EXPECT_EQ(StoredOptions(), "");

    auto loading = MakeStatus(false);
    Load(*loading, bytes, kFileSchema);
    EXPECT_TRUE(loading->GetLoggingWish());

    // A server met later finds nothing of its own in the stream, and the load goes on.
    Answer("Stat.Load", "0x80004005");
    auto later = MakeStatus(true);
    // Stat.Load is set to fail, so this load can succeed only because the empty stream keeps the
    // server from being asked.
    Load(*later, bytes, kFileSchema);
    EXPECT_THAT(Calls(), Not(Contains(::testing::StartsWith("Stat.Load"))));
    EXPECT_TRUE(later->GetSavedLoggingWish());
}

TEST_F(StatusOptionsStorageTest, AServerThatCannotLoadItsSettingsFailsTheLoad)
{
    auto saving = MakeStatus(true);
    const std::vector<BYTE> bytes = Save(*saving);

    Answer("Stat.Load", "0x8003001E");
    auto loading = MakeStatus(true);
    HRESULT thrown = S_OK;
    try {
        Load(*loading, bytes, kFileSchema);
    } catch (COleException* e) {
        thrown = e->m_sc;
        e->Delete();
    }
    // Load threw before its own release, so the file is still open here.
    m_document.m_pRoot.Release();
    EXPECT_THAT(Calls(), Contains("Stat.Load stand-in options"));
    EXPECT_EQ(thrown, STG_E_READFAULT);
}

class StatusOptionsOldSchemaTest : public StatusOptionsStorageTest, public ::testing::WithParamInterface<UINT> {};

// Such files have neither the wishes nor the storage: an empty document stream and a file
// without the storage load without complaint.
TEST_P(StatusOptionsOldSchemaTest, ReadsNothing)
{
    auto status = MakeStatus(true);
    status->SetSavedDisplayWish(TRUE);
    OpenFile(true);
    ASSERT_EQ(m_document.m_pRoot->Commit(STGC_OVERWRITE), S_OK);

    // With no bytes at all, reading even one wish would run past the end of the archive and throw.
    Load(*status, {}, GetParam());

    EXPECT_THAT(Calls(), Not(Contains(::testing::StartsWith("Stat.Load"))));
    EXPECT_TRUE(status->GetDisplayWish());
    EXPECT_FALSE(status->GetModified());
}

// 0xFFFF and 0xFFFFFFFF lie above 12 and still read nothing, so a plain "at least" comparison of
// the schema would not do.
INSTANTIATE_TEST_SUITE_P(Schemas, StatusOptionsOldSchemaTest, ::testing::Values(0U, 4U, 0xFFFFU, 0xFFFFFFFFU));

// The saving flag picks the branch of the test; saveAnswer matters only when it is true.
struct StorageFailure {
    const char* name;
    bool saving;
    const char* saveAnswer;
    HRESULT code;
};

class StatusOptionsFailureTest : public StatusOptionsStorageTest,
                                 public ::testing::WithParamInterface<StorageFailure> {};

TEST_P(StatusOptionsFailureTest, FailsTheWholeSaveOrLoad)
{
    auto status = MakeStatus(true);
    Answer("Stat.Save", GetParam().saveAnswer);
    HRESULT thrown = S_OK;
    try {
        if (GetParam().saving) {
            Save(*status);
        } else {
            OpenFile(true);
            ASSERT_EQ(m_document.m_pRoot->Commit(STGC_OVERWRITE), S_OK);
            CMemFile file;
            CArchive ar(&file, CArchive::store);
            // Two wishes written by hand in the stream's form, so that the load gets past them and
            // fails on the absent storage.
            ar << BOOL(TRUE) << BOOL(FALSE);
            ar.Close();
            std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
            file.SeekToBegin();
            file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
            Load(*status, bytes, kFileSchema);
        }
    } catch (COleException* e) {
        thrown = e->m_sc;
        e->Delete();
    }
    m_document.m_pRoot.Release();
    EXPECT_EQ(thrown, GetParam().code);
}

// 0x80030070 is STG_E_MEDIUMFULL: the server's own code must come through the exception unchanged.
// A file without the storage has its own code, kStatusOptionsUnavailable.
INSTANTIATE_TEST_SUITE_P(Causes, StatusOptionsFailureTest,
                         ::testing::Values(StorageFailure{"ServerCannotSave", true, "0x80030070", STG_E_MEDIUMFULL},
                                           StorageFailure{"FileWithoutTheStorage", false, "0",
                                                          kStatusOptionsUnavailable}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clients_test

}  // namespace corvane::corv
