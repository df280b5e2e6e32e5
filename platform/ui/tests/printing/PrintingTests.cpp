/*
 * Drives a three-page view through printing and print preview without a display, then checks the
 * calls the view received, the files left on disk and the text of the PDF. Dialogs take their
 * answers from queues, so a test queues them before it starts the job. Preview tests act from a
 * zero-delay timer, because the preview is open only while OnFilePrintPreview runs. Each test
 * works in a temporary folder of its own.
 */
#include "platform/ui/DC.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/PrintSurface.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/View.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PrintingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before the application object is made, since Qt chooses its platform plugin
        // then. The final 0 keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }

    void SetUp() override
    {
        // Process id and test name keep parallel runs apart; clearing the folder first removes
        // leftovers of an earlier process that had the same id.
        m_folder = fs::temp_directory_path() / ("printing-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::vector<std::string> FilesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path m_folder;
};

// Returns what the command writes to standard output. A pipe that cannot be opened gives an empty
// string, and the exit status is not looked at, so a failed command shows up only as missing
// output.
std::string Run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    while (std::size_t read = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    pclose(pipe);
    return output;
}

// The text of each page of a PDF file.
std::vector<std::string> PdfPages(const fs::path& file)
{
    std::vector<std::string> pages;
    const std::string text = Run("pdftotext -layout '" + file.string() + "' - 2>/dev/null");
    std::size_t start = 0;
    // pdftotext ends each page with a form feed, so "A\fB\f" gives two pages, "A" and "B". Text
    // after the last feed is dropped, and empty output gives no pages.
    for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
        pages.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return pages;
}

// A view of three pages, each with its number in the middle and a frame around the area.
class PagesView : public CView {
public:
    using CView::OnFilePrint;
    // The printing callbacks in the order they came, with the page number for each page drawn; the
    // tests compare the whole sequence.
    std::vector<std::string> calls;

protected:
    void OnBeginPrinting(CDC*, CPrintInfo* info) override
    {
        // The tests rely on this limit: a job stops after page 3, and the preview refuses to move
        // to a fourth page.
        info->SetMaxPage(3);
        calls.push_back("begin");
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        const RECT& area = info->m_rectDraw;
        dc->Rectangle(area.left, area.top, area.right, area.bottom);
        CString text;
        text.Format("Page %u of three", info->m_nCurPage);
        dc->TextOut(area.right / 3, area.bottom / 2, text);
        calls.push_back("print " + std::to_string(info->m_nCurPage));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
};

TEST_F(PrintingTest, AJobWithoutAPrinterGoesToThePdfFileChosen)
{
    const fs::path file = m_folder / "pages.pdf";
    auto* view = new PagesView;  // a view without a window is deleted by hand
    // The job asks twice, first with the print dialog and then for the name of the PDF, so both
    // answers have to be waiting.
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    view->OnFilePrint();
    EXPECT_EQ(view->calls, (std::vector<std::string>{"begin", "print 1", "print 2", "print 3", "end"}));
    const std::vector<std::string> pages = PdfPages(file);
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + " of three"), std::string::npos) << pages[i];
    // Looks at the whole folder, so a temporary file left beside the PDF would fail the test too.
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"pages.pdf"});
    delete view;
}

TEST_F(PrintingTest, CancelInThePrintDialogPrintsNothing)
{
    auto* view = new PagesView;
    QueuePrintDialogAnswer(IDCANCEL);
    view->OnFilePrint();
    // Not even "begin" may appear: cancelling ends the job before the view hears of it.
    EXPECT_TRUE(view->calls.empty());
    delete view;
}

TEST_F(PrintingTest, AJobToAFolderThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    const fs::path readOnly = m_folder / "read-only";
    fs::create_directory(readOnly);
    // Without the write bit an ordinary user can enter and list the folder but not create a file
    // in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes into any folder of its own, but not into the kernel's.
    const fs::path folders[] = {::geteuid() == 0 ? fs::path("/sys") : readOnly, readOnly};
    for (const fs::path& folder : folders) {
        const fs::path target = folder / "out.pdf";
        auto* view = new PagesView;
        QueuePrintDialogAnswer(IDOK);
        QueueFileDialogAnswer(target.c_str());
        QueueMessageBoxAnswer(IDOK);
        view->OnFilePrint();
        const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
        delete view;
        // For the superuser the write bit does not count, so a job into this folder may succeed
        // and there is no error to check. For anyone else both entries name the same folder and
        // the failure is checked twice.
        if (::geteuid() == 0 && folder == readOnly)
            continue;
        ASSERT_EQ(shown.size(), 1u) << target;
        const std::string text = shown[0].text.GetString();
        // The message has to say what failed, for which path, and the system's reason.
        EXPECT_NE(text.find("Could not start print job."), std::string::npos) << text;
        EXPECT_NE(text.find(target.string()), std::string::npos) << text;
        EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(target));
    }
    // Gives the write bit back so that TearDown can delete whatever the folder holds.
    fs::permissions(readOnly, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(readOnly) || ::geteuid() == 0);
}

TEST_F(PrintingTest, AnAbortedJobLeavesNoFile)
{
    CPrinterDC dc(GetPrinterSettings(nullptr, nullptr));
    const fs::path file = m_folder / "aborted.pdf";
    const DOCINFO doc{sizeof(DOCINFO), "Aborted", file.c_str()};
    ASSERT_GT(dc.StartDoc(&doc), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.TextOut(10, 10, CString("half a job"));
    // The job is dropped with a page still open and something drawn on it; afterwards the folder
    // must hold neither the target nor a partial file.
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(PrintingTest, TheFontMeasuresAlikeOnPaperAndInThePreview)
{
    const PrinterSettings settings = GetPrinterSettings(nullptr, nullptr);
    CPrinterDC paper(settings);
    CPreviewDC preview(settings, 100);
    RECT paperArea{};
    RECT previewArea{};
    paper.GetClipBox(&paperArea);
    preview.GetClipBox(&previewArea);
    // Both contexts come from the same settings, so their areas must agree exactly. For the width
    // checked below: A4 is 210 mm, about 4961 dots at 600 per inch, and 4661 leaves 300 dots, half
    // an inch, for the two side margins together.
    EXPECT_EQ(paperArea.right, previewArea.right);
    EXPECT_EQ(paperArea.bottom, previewArea.bottom);
    // A4 less the margins at 600 dots per inch.
    EXPECT_NEAR(paperArea.right, 4661, 5);
    CFont font;
    font.CreateFont(100, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_MODERN, "Courier New");
    for (CDC* dc : {static_cast<CDC*>(&paper), static_cast<CDC*>(&preview)}) {
        dc->SelectObject(&font);
        TEXTMETRIC metrics{};
        dc->GetTextMetrics(&metrics);
        // Courier's cell: 0.6 of the height wide, the same for every character.
        EXPECT_EQ(metrics.tmAveCharWidth, 60);
        // The text has 13 characters, the space included, so a font of height 100 gives 13 * 60 =
        // 780 on either context.
        EXPECT_EQ(dc->GetTextExtent(CString("Camera Number")).cx, 13 * 60);
    }
}

TEST_F(PrintingTest, ThePreviewDrawsTheSamePagesAndKnowsTheLast)
{
    auto* view = new PagesView;
    std::vector<UINT> shownPages;
    std::vector<bool> moves;
    bool inked = false;
    // The results are read as soon as OnFilePrintPreview returns, so these steps must run inside
    // that call; the timer fires once its event loop turns. A failed ASSERT in the lambda leaves
    // only the lambda, not the test.
    QTimer::singleShot(0, [&] {
        CPrintPreview* preview = CPrintPreview::GetActive();
        ASSERT_NE(preview, nullptr);
        shownPages.push_back(preview->GetCurrentPage());
        moves.push_back(preview->NextPage());
        moves.push_back(preview->NextPage());
        // Two moves lead from page 1 to page 3, so this third one must return false and stay
        // there; the step back then lands on page 2.
        moves.push_back(preview->NextPage());
        shownPages.push_back(preview->GetCurrentPage());
        moves.push_back(preview->PrevPage());
        shownPages.push_back(preview->GetCurrentPage());
        const QImage& page = preview->GetPageImage();
        // The middle third of the height holds the page's text and the sides of its frame, so one
        // pixel darker than mid-grey shows that the page was really drawn.
        for (int y = page.height() / 3; y < page.height() * 2 / 3 && !inked; ++y) {
            for (int x = 0; x < page.width() && !inked; ++x)
                inked = qGray(page.pixel(x, y)) < 128;
        }
        preview->Close();
    });
    view->OnFilePrintPreview();
    EXPECT_EQ(shownPages, (std::vector<UINT>{1, 3, 2}));
    EXPECT_EQ(moves, (std::vector<bool>{true, true, false, true}));
    EXPECT_TRUE(inked);
    // Page 2 is drawn again on the way back, while the refused move past page 3 draws nothing. One
    // "begin" and one "end" enclose the whole preview.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"begin", "print 1", "print 2", "print 3", "print 2", "end"}));
    delete view;
}

TEST_F(PrintingTest, PrintInThePreviewPrintsThePagesShown)
{
    const fs::path file = m_folder / "from-preview.pdf";
    auto* view = new PagesView;
    QTimer::singleShot(0, [] {
        ASSERT_NE(CPrintPreview::GetActive(), nullptr);
        CPrintPreview::GetActive()->Print();
    });
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    view->OnFilePrintPreview();
    // The preview's own cycle ends before the job begins, so the view sees two separate runs
    // rather than one nested in the other. Only page 1 was previewed, yet the job prints all
    // three.
    EXPECT_EQ(view->calls,
              (std::vector<std::string>{"begin", "print 1", "end", "begin", "print 1", "print 2", "print 3", "end"}));
    EXPECT_EQ(PdfPages(file).size(), 3u);
    delete view;
}

}  // namespace
