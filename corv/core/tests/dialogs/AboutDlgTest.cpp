// The About dialog and its link, with a stand-in for the desktop's address handler that
// writes down the arguments it was given.
#include "corv/core/AboutDlg.h"
#include "corv/core/CorvApp.h"
#include "corv/core/HyperlinkStatic.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/res/resource.h"

#include "platform/ui/Brush.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace corvane::corv {

using corv_test::RunModal;

namespace {

// Runs the About dialog and its link with a small shell script in place of the desktop's address
// handler. The suite puts the script's folder at the front of PATH before the first link is made,
// because the check for a handler is made once per process. A test then opens an address and reads
// back the arguments file that the script wrote. That file is shared by the tests, so it is
// removed before each of them and before each address of a loop.
class AboutDlgTest : public ::testing::Test {
protected:
    // Every link of this program sees the stand-in handler: the check is made once.
    static void SetUpTestSuite()
    {
        corv_test::StartUi();
        // The process id keeps test programs running at the same time out of each other's folder.
        s_folder = std::filesystem::temp_directory_path() / ("corv-about-" + std::to_string(getpid()));
        std::filesystem::create_directories(s_folder);
        const std::filesystem::path handler = s_folder / kAddressHandler;
        // The script writes the argument count and then each argument on its own line. It writes
        // to a .part file and renames it, so the waiting reader, which only checks that the file
        // exists, can't read it half written.
        std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << Arguments().string()
                               << ".part\" && mv \"" << Arguments().string() << ".part\" \"" << Arguments().string()
                               << "\"\n";
        std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
        // Kept for TearDownTestSuite and for the tests that change PATH for a while.
        s_path = std::getenv("PATH");
        setenv("PATH", (s_folder.string() + ":" + s_path).c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        setenv("PATH", s_path.c_str(), 1);
        std::filesystem::remove_all(s_folder);
    }

    // An arguments file left by an earlier test would be taken for this test's result.
    void SetUp() override { std::filesystem::remove(Arguments()); }

    static std::filesystem::path Arguments() { return s_folder / "arguments"; }

    // The lines the handler wrote (its argument count first); empty when it did not run
    // within ten seconds.
    static std::string HandlerArguments()
    {
        for (int wait = 0; wait < 1000 && !std::filesystem::exists(Arguments()); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(Arguments());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void PressLeft(QWidget& widget)
    {
        // The event is sent straight to the widget and handled before sendEvent returns, so
        // neither the pointer's place nor the window's focus matters.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), widget.mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }

    static inline std::filesystem::path s_folder;
    static inline std::string s_path;
};

TEST_F(AboutDlgTest, TheLinkClosesTheDialogAndOpensItsAddress)
{
    CAboutDlg dialog;
    QLabel* link = nullptr;
    // The action runs while the dialog is modal; an ASSERT in it leaves only the lambda, not the
    // test.
    const INT_PTR result = RunModal(dialog, [&] {
        CWnd* control = dialog.GetDlgItem(IDC_ABOUT_LINK);
        ASSERT_NE(control, nullptr);
        link = qobject_cast<QLabel*>(control->GetWidget());
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), kAboutAddress);
        // The control is shrunk to its text, so the empty space beside the address is not part of
        // the link.
        EXPECT_EQ(link->size(), link->fontMetrics().size(Qt::TextSingleLine, link->text()));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(corv_test::KeepPicture(dialog, "about-dialog.png").empty());
        // The press alone ends the dialog, with IDOK as its result; no button is clicked.
        PressLeft(*link);
    });
    EXPECT_EQ(result, IDOK);
    // For one argument the script writes "1", then the address, each with a line end.
    EXPECT_EQ(HandlerArguments(), std::string("1\n") + kAboutAddress + "\n");
}

COLORREF PixelAt(const QImage& picture, QPoint point)
{
    const QRgb pixel = picture.pixel(point);
    // Drops the alpha value and reorders the channels, so the pixel compares directly with
    // GetSysColor and RGB values.
    return RGB(BYTE(qRed(pixel)), BYTE(qGreen(pixel)), BYTE(qBlue(pixel)));
}

struct AboutColoursCase {
    const char* name;
    bool application;
};

TEST_F(AboutDlgTest, TheTextsLieOnTheApplicationsFaceBrushAndTheLinkOnItsOwn)
{
    // A face brush unlike any desktop colour shows that the texts take the application's.
    constexpr COLORREF kFaceBrush = RGB(10, 200, 120);
    const AboutColoursCase cases[] = {{"with the application", true}, {"without one", false}};
    for (const AboutColoursCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog so that it is destroyed after it, as the dialog's texts use
        // its brush.
        std::unique_ptr<CCorvApp> app;
        if (c.application) {
            app = std::make_unique<CCorvApp>();
            app->m_brushFace.CreateSolidBrush(kFaceBrush);
        }
        CAboutDlg dialog;
        RunModal(dialog, [&] {
            const QWidget* link = dialog.GetDlgItem(IDC_ABOUT_LINK)->GetWidget();
            const QList<QLabel*> texts = dialog.GetWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            const QImage picture = dialog.GetWidget()->grab().toImage();
            // Ends the dialog before the checks: a failed ASSERT would leave the lambda early and
            // the modal loop would go on running. The picture has already been taken.
            dialog.EndDialog(IDOK);
            // The link is one of the four labels, so three texts are compared below.
            ASSERT_EQ(texts.size(), 4);
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            for (const QLabel* text : texts) {
                if (text == link)
                    continue;
                // The bottom right corner of a label is taken as a spot that shows its background
                // and not its letters.
                EXPECT_EQ(PixelAt(picture, text->geometry().bottomRight()), c.application ? kFaceBrush : face)
                    << text->text().toStdString();
            }
            // The dialog's own surface keeps the desktop's face colour even when the application
            // supplies a brush for the texts.
            EXPECT_EQ(PixelAt(picture, QPoint(2, picture.height() - 3)), face);
            // Below the baseline of the link's first letter.
            EXPECT_EQ(PixelAt(picture, link->geometry().bottomLeft()), GetSysColor(COLOR_SCROLLBAR));
            EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        });
    }
}

TEST_F(AboutDlgTest, TheCheckIsNotRepeatedForALaterLink)
{
    // Makes sure the one check has been made, and succeeded, before PATH is spoilt.
    ASSERT_TRUE(CHyperlinkStatic().IsLinkEnabled());
    setenv("PATH", "/nonexistent", 1);
    const BOOL later = CHyperlinkStatic().IsLinkEnabled();
    // Restored before the expectation, so the tests that follow find the handler whatever the
    // result.
    setenv("PATH", (s_folder.string() + ":" + s_path).c_str(), 1);
    EXPECT_TRUE(later);
}

TEST_F(AboutDlgTest, AnAddressReachesTheHandlerAsOneArgumentWhateverItHolds)
{
    // Spaces, shell characters and a leading dash would be split, run or taken as an option if the
    // address went through a shell or was parsed on the way.
    const char* const addresses[] = {
        "https://corvane.example.org/a b",
        "https://corvane.example.org/?x=1&y=$(touch gone);z|w`id`",
        "-n",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        std::filesystem::remove(Arguments());
        ASSERT_TRUE(OpenAddress(address));
        EXPECT_EQ(HandlerArguments(), std::string("1\n") + address + "\n");
    }
}

struct PathCase {
    const char* name;
    const char* searchPath;  // "<f>" stands for the folder of the stand-in handler
    bool found;
};

TEST_F(AboutDlgTest, TheHandlerIsFoundOnlyAsAnExecutableFileInAFolderOfThePath)
{
    const std::filesystem::path plain = s_folder / "plain";
    std::filesystem::create_directories(plain);
    // Has the right name but no execute permission, so the name alone must not count.
    std::ofstream(plain / kAddressHandler) << "not a program";
    const PathCase cases[] = {
        {"only folder", "<f>", true},
        {"later folder", "/nonexistent:<f>", true},
        {"not executable", "<f>/plain", false},
        {"absent", "/nonexistent:/also-absent", false},
        {"empty", "", false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string searchPath = c.searchPath;
        for (std::size_t at = searchPath.find("<f>"); at != std::string::npos; at = searchPath.find("<f>"))
            searchPath.replace(at, 3, s_folder.string());
        EXPECT_EQ(IsProgramOnPath(kAddressHandler, searchPath.c_str()), c.found);
    }
    // A null search path, as getenv gives for an unset PATH, counts as not found.
    EXPECT_FALSE(IsProgramOnPath(kAddressHandler, nullptr));
}

}  // namespace

}  // namespace corvane::corv
