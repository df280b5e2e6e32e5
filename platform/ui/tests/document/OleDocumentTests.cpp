// COleDocument over compound files: the root storage's life, saving in place and under another
// name, failed saves, and the bytes the document writes.
#include "platform/ui/OleDocument.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/StorageText.h"
#include "platform/ole/TaskMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<char>;

// Tests COleDocument on real compound files in a temporary folder for each test. CTestDoc keeps
// its own child storages next to the "Contents" stream that the base class writes, and both live
// under the document's root storage. Storing changes that root, and the tests check that the file
// on disk follows only when a save succeeds. Results are judged in three ways: by opening the file
// with a second document, by comparing raw bytes, and by running the gsf command-line tool, which
// must be installed.
Bytes ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The output of a command, for the compound-file tools.
std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    // A pipe that cannot be opened gives an empty string, which then fails the caller's
    // comparison.
    if (pipe == nullptr)
        return output;
    char buffer[256];
    // fgets returns at most 255 characters at a time, so longer lines arrive in pieces and are
    // joined again here.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    ::pclose(pipe);
    return output;
}

// Reads one string from a stream. A stream that cannot be opened gives the text "<missing>" and no
// exception, so such a failure shows up as a wrong value in a comparison.
std::string StreamText(IStorage* storage, LPCTSTR name)
{
    COleStreamFile file;
    if (!file.OpenStream(storage, name, CFile::modeRead | CFile::shareExclusive))
        return "<missing>";
    CArchive ar(&file, CArchive::load);
    CString text;
    ar >> text;
    return text.GetString();
}

void WriteStreamText(IStorage* storage, LPCTSTR name, const CString& text)
{
    COleStreamFile file;
    if (!file.CreateStream(storage, name))
        AfxThrowFileException(CFileException::genericException);
    CArchive ar(&file, CArchive::store);
    ar << text;
    // Closing flushes the archive's buffer into the stream while the file object is still open.
    ar.Close();
}

// A document that keeps its data as the class library's users do: its own storages beside
// "Contents", which holds the item list.
class CTestDoc : public COleDocument {
public:
    // These documents are mostly locals, so they must not delete themselves. Compound files have
    // to be enabled before a document is created or opened, because that is when the root storage
    // is set up.
    CTestDoc()
    {
        m_bAutoDelete = FALSE;
        EnableCompoundFile();
    }

    // The document's own storages are handled before the base class reads or writes the item list.
    // On load this means m_strBase is already filled when a bad "Contents" stream raises its
    // exception.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            Store();
        else
            m_strBase = ReadChild("Base");
        COleDocument::Serialize(ar);
    }

    // Resets the loaded text but leaves m_strExtra alone, which is test input that loading never
    // sets.
    void DeleteContents() override { m_strBase.Empty(); }

    // Opens path as the document template does: the path becomes the document's once read.
    BOOL Open(LPCTSTR path)
    {
        if (!OnOpenDocument(path))
            return FALSE;
        SetPathName(path);
        return TRUE;
    }

    BOOL DoPromptFileName(CString& fileName, BOOL) override
    {
        // An empty answer stands for a cancelled prompt.
        if (m_strPromptAnswer.IsEmpty())
            return FALSE;
        fileName = m_strPromptAnswer;
        return TRUE;
    }

    void ReportSaveLoadException(LPCTSTR, CException* e, BOOL saving, UINT prompt) override
    {
        // Needs a non-null exception. It is reduced to a flag here, so the record does not depend
        // on the exception object's lifetime.
        reports.push_back({saving, prompt, e->IsKindOf(RUNTIME_CLASS(CArchiveException)) != FALSE});
    }

    struct Report {
        BOOL saving;
        UINT prompt;
        bool archiveError;
    };

    CString m_strBase;
    CString m_strExtra;          // written to "Extra" when not empty
    bool m_bFailMidway = false;  // throws after "Base" is written
    CString m_strPromptAnswer;
    std::vector<Report> reports;

private:
    // Writes "Base", then possibly fails, then writes "Extra". A midway failure therefore leaves a
    // changed child storage under the root, which is the state that must not reach the file.
    void Store()
    {
        WriteChild("Base", m_strBase);
        if (m_bFailMidway)
            AfxThrowFileException(CFileException::diskFull);
        // Skipping an empty text does not remove a stored "Extra"; one that is already in the root
        // stays as it is.
        if (!m_strExtra.IsEmpty())
            WriteChild("Extra", m_strExtra);
    }

    void WriteChild(LPCTSTR name, const CString& text)
    {
        CComPtr<IStorage> child;
        // STGM_CREATE replaces a storage of the same name, so saving repeatedly works.
        // STGM_TRANSACTED holds the child's changes back until its own Commit.
        const SCODE sc = m_lpRootStg->CreateStorage(
            StorageWideFromUtf8(name).c_str(), STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
            0, &child);
        if (FAILED(sc))
            AfxThrowOleException(sc);
        WriteStreamText(child, CString(name) + " Stream", text);
        // Hands the child's changes to the parent storage only. They reach the disk when the
        // transacted root is committed as well.
        child->Commit(STGC_OVERWRITE);
    }

    CString ReadChild(LPCTSTR name)
    {
        CComPtr<IStorage> child;
        const SCODE sc = m_lpRootStg->OpenStorage(StorageWideFromUtf8(name).c_str(), nullptr,
                                                  STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0,
                                                  &child);
        // A file without the expected storage ends the load with an exception, so opening it fails
        // instead of giving an empty text.
        if (FAILED(sc))
            AfxThrowOleException(sc);
        return StreamText(child, CString(name) + " Stream").c_str();
    }
};

STATSTG RootStat(IStorage* root)
{
    // STATFLAG_DEFAULT also returns the name, in task memory that the caller has to release with
    // CoTaskMemFree.
    STATSTG stat{};
    root->Stat(&stat, STATFLAG_DEFAULT);
    return stat;
}

class OleDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Slashes from parameterized test names would otherwise create nested folders.
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = fs::temp_directory_path() / ("oledoc-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    CString PathOf(const char* name) const { return (folder_ / name).c_str(); }

    // A file saved by a document holding base (and extra, when given).
    CString SavedFile(const char* name, const char* base, const char* extra = "")
    {
        // The document is gone when this returns, so callers open the path with no other document
        // on it. EXPECT is used because googletest's ASSERT macros cannot be used in a function
        // that returns a value.
        CTestDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        doc.m_strBase = base;
        doc.m_strExtra = extra;
        EXPECT_TRUE(doc.DoSave(PathOf(name)));
        return PathOf(name);
    }

    fs::path folder_;
};

TEST_F(OleDocumentTest, NewDocumentHasATemporaryRootThatGoesWithTheDocument)
{
    // Declared outside the block, so the path can still be checked after the document has been
    // destroyed.
    std::string temporary;
    {
        CTestDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_NE(doc.m_lpRootStg, nullptr);
        STATSTG stat = RootStat(doc.m_lpRootStg);
        temporary = StorageUtf8FromWide(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
        EXPECT_FALSE(fs::exists(temporary)) << "written before anything was saved into it";
        // Committing the root creates the file, which gives the last check something real to find
        // missing.
        ASSERT_EQ(doc.m_lpRootStg->Commit(STGC_OVERWRITE), S_OK);
        EXPECT_TRUE(fs::exists(temporary));
        // The mode is a plain member of the structure and stays readable after the name has been
        // freed.
        EXPECT_NE(stat.grfMode & STGM_TRANSACTED, 0u);
        EXPECT_TRUE(doc.GetPathName().IsEmpty());
        // With automatic deletion off, closing releases the root but leaves the object alive, so
        // its member can be read below.
        doc.OnCloseDocument();
        EXPECT_EQ(doc.m_lpRootStg, nullptr);
    }
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(OleDocumentTest, LastReleaseClosesAndDeletesTheDocument)
{
    // Documents live on the heap and end with their last reference (the sanitizer build sees a leak).
    auto* doc = new CTestDoc;
    // Undoes the constructor's setting, so that dropping the last reference deletes this heap
    // object.
    doc->m_bAutoDelete = TRUE;
    ASSERT_TRUE(doc->OnNewDocument());
    STATSTG stat = RootStat(doc->m_lpRootStg);
    // Copied now, because the name cannot be asked for once the document is gone.
    const std::string temporary = StorageUtf8FromWide(stat.pwcsName);
    CoTaskMemFree(stat.pwcsName);
    // The result 0 says this was the last reference; doc must not be used from here on.
    EXPECT_EQ(doc->InternalRelease(), 0u);
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(OleDocumentTest, WithoutCompoundFilesThereIsNoRoot)
{
    CTestDoc doc;
    // The constructor has enabled compound files, so this turns them off before the document is
    // created.
    doc.EnableCompoundFile(FALSE);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_lpRootStg, nullptr);
}

TEST_F(OleDocumentTest, SavedFileListsContentsAndTheDocumentsStorages)
{
    const CString path = SavedFile("a.cvn", "first", "extra");
    // The quotes keep the path one shell word, and 2>&1 puts the tool's own errors into the text
    // printed on failure.
    const std::string listing = RunCommand("gsf list '" + std::string(path) + "' 2>&1");
    for (const char* name : {"Contents", "Base", "Base Stream", "Extra", "Extra Stream"})
        EXPECT_NE(listing.find(name), std::string::npos) << name << " missing from\n" << listing;
}

TEST_F(OleDocumentTest, EmptyItemListIsOneZeroCount)
{
    // Uses the base class directly, so the file holds what COleDocument writes and no storages
    // from CTestDoc.
    COleDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.EnableCompoundFile();
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnSaveDocument(PathOf("plain.cvn")));
    const std::string contents = RunCommand("gsf cat '" + std::string(PathOf("plain.cvn")) +
                                            "' Contents | od -An -tx1");
    // od prints each byte as a space and two hex digits, without addresses because of -An. A
    // 32-bit count of 0 is thus four times " 00".
    EXPECT_EQ(contents, " 00 00 00 00\n");
}

TEST_F(OleDocumentTest, ItemListWithItemsIsRefusedOnLoad)
{
    const CString path = SavedFile("items.cvn", "base");
    {
        // The block releases the storage before the document opens the same file, which is held
        // here with exclusive sharing.
        CComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(StorageWideFromUtf8(path.GetString()).c_str(), nullptr,
                                 STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
                  S_OK);
        COleStreamFile file;
        ASSERT_TRUE(file.CreateStream(root, "Contents"));
        CArchive ar(&file, CArchive::store);
        // Replaces the empty list with a count of 1, so the file claims an item that does not
        // follow.
        ar << static_cast<DWORD>(1);
        ar.Close();
        // Archive, stream and root are finished in this order, so the root's commit covers the
        // complete stream.
        file.Close();
        ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    }
    CTestDoc doc;
    EXPECT_FALSE(doc.Open(path));
    ASSERT_EQ(doc.reports.size(), 1u);
    EXPECT_FALSE(doc.reports[0].saving);
    EXPECT_EQ(doc.reports[0].prompt, AFX_IDP_FAILED_TO_OPEN_DOC);
    // The report carries an archive exception, which tells a refused item list from a storage that
    // could not be opened.
    EXPECT_TRUE(doc.reports[0].archiveError);
    EXPECT_EQ(doc.m_lpRootStg, nullptr);
    // "Base" was read before the item list was refused, so an empty text shows that the partly
    // loaded data was cleared again.
    EXPECT_TRUE(doc.m_strBase.IsEmpty());
}

TEST_F(OleDocumentTest, OpenKeepsTheFileAsTransactedRoot)
{
    const CString path = SavedFile("open.cvn", "loaded");
    // Taken before opening, as the reference for a file that must not change while it is merely
    // open.
    const Bytes before = ReadFileBytes(path.GetString());
    CTestDoc doc;
    ASSERT_TRUE(doc.Open(path));
    EXPECT_STREQ(doc.m_strBase, "loaded");
    EXPECT_FALSE(doc.IsModified());
    ASSERT_NE(doc.m_lpRootStg, nullptr);
    const STATSTG stat = RootStat(doc.m_lpRootStg);
    // Releases the name, which this test does not need; only the mode is looked at.
    CoTaskMemFree(stat.pwcsName);
    EXPECT_NE(stat.grfMode & STGM_TRANSACTED, 0u);
    // Changes to the open root reach the file only with a save.
    WriteStreamText(doc.m_lpRootStg, "Scratch", "unsaved");
    EXPECT_EQ(ReadFileBytes(path.GetString()), before);
}

TEST_F(OleDocumentTest, OpenOfAMissingFileFailsAndReports)
{
    CTestDoc doc;
    EXPECT_FALSE(doc.Open(PathOf("none.cvn")));
    // Exactly one report: the operator should not be told twice about the same failure.
    ASSERT_EQ(doc.reports.size(), 1u);
    EXPECT_EQ(doc.reports[0].prompt, AFX_IDP_FAILED_TO_OPEN_DOC);
    EXPECT_EQ(doc.m_lpRootStg, nullptr);
}

TEST_F(OleDocumentTest, SavingAgainInPlaceKeepsUntouchedStoragesByteExact)
{
    const CString path = SavedFile("again.cvn", "first", "kept");
    const std::string file = "'" + std::string(path) + "'";
    // A hex dump of the stream as first saved, compared with the same dump after the second save.
    const std::string extraBefore = RunCommand("gsf cat " + file + " 'Extra/Extra Stream' | od -An -tx1");
    CTestDoc doc;
    ASSERT_TRUE(doc.Open(path));
    doc.m_strBase = "second";  // m_strExtra stays empty: "Extra" is not rewritten
    // Open has set the path, so this saves to the same file without a prompt.
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_TRUE(doc.reports.empty());
    EXPECT_EQ(RunCommand("gsf cat " + file + " 'Extra/Extra Stream' | od -An -tx1"), extraBefore);
    CTestDoc reread;
    ASSERT_TRUE(reread.Open(path));
    EXPECT_STREQ(reread.m_strBase, "second");
}

TEST_F(OleDocumentTest, SaveAsMovesTheDocumentToTheNewFile)
{
    const CString oldPath = SavedFile("old.cvn", "old");
    // Kept to show that neither the save under a new name nor the later in-place save touches the
    // file the document came from.
    const Bytes oldBytes = ReadFileBytes(oldPath.GetString());
    CTestDoc doc;
    ASSERT_TRUE(doc.Open(oldPath));
    doc.m_strBase = "new";
    ASSERT_TRUE(doc.DoSave(PathOf("new.cvn")));
    EXPECT_STREQ(doc.GetPathName(), PathOf("new.cvn"));
    EXPECT_STREQ(doc.GetTitle(), "new.cvn");
    EXPECT_EQ(ReadFileBytes(oldPath.GetString()), oldBytes);
    // The root is the new file's now: the next in-place save goes there.
    doc.m_strBase = "newer";
    // Were the root still the old file's, "newer" would turn up there and the two checks below
    // would fail.
    ASSERT_TRUE(doc.DoFileSave());
    CTestDoc reread;
    ASSERT_TRUE(reread.Open(PathOf("new.cvn")));
    EXPECT_STREQ(reread.m_strBase, "newer");
    EXPECT_EQ(ReadFileBytes(oldPath.GetString()), oldBytes);
}

TEST_F(OleDocumentTest, SaveCopyAsKeepsTheDocumentOnItsFile)
{
    const CString path = SavedFile("orig.cvn", "orig");
    CTestDoc doc;
    ASSERT_TRUE(doc.Open(path));
    doc.m_strBase = "copy";
    // Together with the FALSE passed to DoSave, this asks for a copy: the target is written, but
    // the document keeps its own path and root.
    doc.m_bRemember = FALSE;
    ASSERT_TRUE(doc.DoSave(PathOf("copy.cvn"), FALSE));
    // The request holds for one save, after which m_bRemember is TRUE again.
    EXPECT_TRUE(doc.m_bRemember);
    EXPECT_STREQ(doc.GetPathName(), path);
    doc.m_strBase = "orig2";
    // This save has to reach the original file. If the document had moved to the copy, "copy"
    // would be overwritten with "orig2".
    ASSERT_TRUE(doc.DoFileSave());
    CTestDoc copy;
    ASSERT_TRUE(copy.Open(PathOf("copy.cvn")));
    EXPECT_STREQ(copy.m_strBase, "copy");
    CTestDoc orig;
    ASSERT_TRUE(orig.Open(path));
    EXPECT_STREQ(orig.m_strBase, "orig2");
}

TEST_F(OleDocumentTest, NewDocumentSavesFromItsTemporaryRoot)
{
    CTestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Set after OnNewDocument, so the text exists just in memory until the save stores it through
    // the temporary root.
    doc.m_strBase = "fresh";
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.DoSave(PathOf("fresh.cvn")));
    EXPECT_FALSE(doc.IsModified());
    CTestDoc reread;
    ASSERT_TRUE(reread.Open(PathOf("fresh.cvn")));
    EXPECT_STREQ(reread.m_strBase, "fresh");
}

TEST_F(OleDocumentTest, SaveWithoutANameNeedsThePrompt)
{
    CTestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The document has no path and the prompt answer is still empty, so the save counts as
    // cancelled.
    EXPECT_FALSE(doc.DoFileSave());  // no dialog without windows
    doc.m_strPromptAnswer = PathOf("asked.cvn");
    EXPECT_TRUE(doc.DoFileSave());
    EXPECT_STREQ(doc.GetPathName(), PathOf("asked.cvn"));
    EXPECT_TRUE(fs::exists(PathOf("asked.cvn").GetString()));
}

// Failed saves: reported, FALSE, and the file the document came from is as it was.
struct FailedSaveCase {
    const char* name;
    const char* target;  // relative to the test folder; null saves in place
    bool failMidway;
};

class OleDocumentFailedSaveTest : public OleDocumentTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(OleDocumentFailedSaveTest, ReportsAndLeavesTheOldFileUntouched)
{
    const FailedSaveCase& c = GetParam();
    const CString path = SavedFile("kept.cvn", "kept");
    // The reference for the file's state before the failed attempt, compared byte by byte
    // afterwards.
    const Bytes before = ReadFileBytes(path.GetString());
    CTestDoc doc;
    ASSERT_TRUE(doc.Open(path));
    doc.m_strBase = "lost";
    doc.m_bFailMidway = c.failMidway;
    doc.SetModifiedFlag();
    // A null target means the document's own path, which makes DoSave write in place.
    const CString target = c.target != nullptr ? PathOf(c.target) : path;
    EXPECT_FALSE(doc.DoSave(target));
    // Stops here unless there is exactly one report, since the next checks read the first entry.
    ASSERT_EQ(doc.reports.size(), 1u);
    EXPECT_TRUE(doc.reports[0].saving);
    EXPECT_EQ(doc.reports[0].prompt, AFX_IDP_FAILED_TO_SAVE_DOC);
    EXPECT_TRUE(doc.IsModified());
    // After a failed save to another name the document must still belong to its old file, or the
    // next save would go astray.
    EXPECT_STREQ(doc.GetPathName(), path);
    EXPECT_EQ(ReadFileBytes(path.GetString()), before);
    // The document still works on its old root.
    doc.m_bFailMidway = false;
    doc.m_strBase = "saved";
    // Store creates "Base" with STGM_CREATE, so anything the failed attempt left under that name
    // is replaced and "saved" is what gets read back.
    ASSERT_TRUE(doc.DoFileSave());
    CTestDoc reread;
    ASSERT_TRUE(reread.Open(path));
    EXPECT_STREQ(reread.m_strBase, "saved");
}

// The first two fail while storing. The other two fail on the target path itself, so they need no
// failMidway: one names a folder that does not exist, the other uses the regular file kept.cvn as
// if it were a folder.
const FailedSaveCase kFailedSaves[] = {
    {"InPlaceSerializeFails", nullptr, true},
    {"NewPathSerializeFails", "other.cvn", true},
    {"NewPathInMissingFolder", "missing/other.cvn", false},
    {"NewPathUnderAFile", "kept.cvn/other.cvn", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, OleDocumentFailedSaveTest, ::testing::ValuesIn(kFailedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OleDocumentTest, FailedSaveToAnAskedNameRemovesThatFile)
{
    CTestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_bFailMidway = true;
    doc.m_strPromptAnswer = PathOf("asked.cvn");
    // A null path goes through the prompt, which answers with a name that did not exist before, so
    // the failed save must remove what it created there.
    EXPECT_FALSE(doc.DoSave(nullptr));
    EXPECT_FALSE(fs::exists(PathOf("asked.cvn").GetString()));
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
}

}  // namespace
