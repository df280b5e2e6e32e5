// CDocument over a flat file: what a save writes, and that a failed save keeps the old file.
#include "platform/ui/Document.h"

#include "platform/mfc/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Tests saving and opening CDocument with a document that holds a single string and can be told to
// fail while storing. Each test works in a temporary folder of its own, so counting the folder's
// entries shows whether a save left anything behind. Contents are checked by opening the file with
// a second document, not by looking at the one that saved it. File prompts and error reports are
// overridden, so no test waits for an operator.
class CFlatDoc : public CDocument {
public:
    // The tests create these documents as locals, so the framework must not delete them on close.
    CFlatDoc() { m_bAutoDelete = FALSE; }

    void Serialize(CArchive& ar) override
    {
        if (!ar.IsStoring()) {
            ar >> m_strText;
            return;
        }
        ar << m_strText;
        // Thrown after the text has gone into the archive, so the failure comes in the middle of a
        // save and not before it starts.
        if (m_bFail)
            AfxThrowFileException(CFileException::diskFull);
    }

    // Replaces the message box and keeps just the prompt id; 0 in m_nReported means nothing was
    // reported.
    void ReportSaveLoadException(LPCTSTR, CException*, BOOL, UINT prompt) override { m_nReported = prompt; }

    CString m_strText;
    bool m_bFail = false;
    UINT m_nReported = 0;
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterized tests have names such as "Test/NewPath"; the slash would otherwise add a
        // folder level.
        std::replace(name.begin(), name.end(), '/', '-');
        // The test name and process id keep tests that run at the same time in separate folders.
        folder_ = fs::temp_directory_path() / ("flatdoc-" + name + "-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left, since the tests
        // count entries.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    CString PathOf(const char* name) const { return (folder_ / name).c_str(); }

    fs::path folder_;
};

TEST_F(DocumentTest, SaveThenOpenRoundTrips)
{
    CFlatDoc doc;
    doc.m_strText = "flat";
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.DoSave(PathOf("a.cfg")));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_STREQ(doc.GetTitle(), "a.cfg");
    CFlatDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(PathOf("a.cfg")));
    EXPECT_STREQ(reread.m_strText, "flat");
    EXPECT_FALSE(reread.IsModified());
}

TEST_F(DocumentTest, FailedSaveKeepsTheOldFileAndLeavesNothingBehind)
{
    CFlatDoc doc;
    doc.m_strText = "old";
    // This first save also gives the document its path, so DoFileSave below writes to a.cfg
    // without asking for a name.
    ASSERT_TRUE(doc.DoSave(PathOf("a.cfg")));
    doc.m_strText = "new";
    doc.m_bFail = true;
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(doc.m_nReported, AFX_IDP_FAILED_TO_SAVE_DOC);
    // A failed save must leave the document marked as changed, or the edit could be lost on close
    // without a question.
    EXPECT_TRUE(doc.IsModified());
    CFlatDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(PathOf("a.cfg")));
    EXPECT_STREQ(reread.m_strText, "old");
    // One entry means a.cfg alone: no temporary file stays behind after the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(DocumentTest, OpenOfAMissingFileFailsAndReports)
{
    CFlatDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(PathOf("none.cfg")));
    EXPECT_EQ(doc.m_nReported, AFX_IDP_FAILED_TO_OPEN_DOC);
}

TEST_F(DocumentTest, ProposedNameComesFromTheTitle)
{
    // Notes the name the prompt is offered and then answers FALSE, which cancels the save before
    // any file is written.
    struct Prompting : CFlatDoc {
        BOOL DoPromptFileName(CString& fileName, BOOL) override
        {
            m_strProposed = fileName;
            return FALSE;
        }
        CString m_strProposed;
    };
    // The proposal stops at a space or '#' and is at most eight characters long: "Configuration1"
    // becomes "Configur", "My config" becomes "My" and "a#b" becomes "a", while "Config" fits
    // unchanged.
    const struct {
        const char* title;
        const char* proposed;
    } cases[] = {{"Config", "Config"}, {"Configuration1", "Configur"}, {"My config", "My"}, {"a#b", "a"}};
    for (const auto& c : cases) {
        Prompting doc;
        doc.SetTitle(c.title);
        // A null path makes DoSave ask for a name, which brings the proposal to the override
        // above.
        EXPECT_FALSE(doc.DoSave(nullptr));
        EXPECT_STREQ(doc.m_strProposed, c.proposed) << c.title;
    }
}

// Save As onto a name the operator picks: what the folder holds afterwards.
struct SaveAsCase {
    const char* name;
    bool targetExists;
    bool serializeFails;
    const char* contentsAfter;  // of the chosen file; null: it must not exist
};

class SaveAsTest : public DocumentTest, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAsTest, FailureKeepsAnExistingFileAndRemovesOnlyWhatItCreated)
{
    // Answers the prompt with a fixed path, as an operator would who picks that file.
    struct Choosing : CFlatDoc {
        BOOL DoPromptFileName(CString& fileName, BOOL) override
        {
            fileName = m_strChosen;
            return TRUE;
        }
        CString m_strChosen;
    };
    const SaveAsCase& c = GetParam();
    // The existing file is written by another document, so the one under test has no path and has
    // to go through the prompt.
    if (c.targetExists) {
        CFlatDoc old;
        old.m_strText = "old";
        ASSERT_TRUE(old.OnSaveDocument(PathOf("chosen.cfg")));
    }
    Choosing doc;
    doc.m_strChosen = PathOf("chosen.cfg");
    doc.m_strText = "new";
    doc.m_bFail = c.serializeFails;
    // BOOL is turned into bool before the comparison, so any nonzero result counts as success.
    EXPECT_EQ(doc.DoSave(nullptr) != FALSE, !c.serializeFails);
    // Counts everything in the folder, so a stray temporary file fails the test just as a wrong
    // target would.
    const auto entries = std::distance(fs::directory_iterator(folder_), fs::directory_iterator());
    if (c.contentsAfter == nullptr) {
        EXPECT_EQ(entries, 0);
        return;
    }
    EXPECT_EQ(entries, 1);
    CFlatDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(PathOf("chosen.cfg")));
    EXPECT_STREQ(reread.m_strText, c.contentsAfter);
}

// The four combinations of new or existing target and working or failing store. A failure on a new
// path must leave the folder empty, while on an existing path "old" must still be readable.
INSTANTIATE_TEST_SUITE_P(Targets, SaveAsTest,
                         ::testing::Values(SaveAsCase{"NewPath", false, false, "new"},
                                           SaveAsCase{"ExistingPath", true, false, "new"},
                                           SaveAsCase{"NewPathFailingSerialize", false, true, nullptr},
                                           SaveAsCase{"ExistingPathFailingSerialize", true, true, "old"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
