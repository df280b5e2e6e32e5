/*
 * Runs two modal path warnings on a hidden Qt platform and checks their answers, their layout, a
 * second run of one dialog object and a saved picture. A test builds a dialog for kPath and passes
 * RunModal a lambda that presses a button or reads the widgets while the modal loop runs. The
 * lambda has to end the dialog; what DoModal then returns is the answer under test. Widget
 * geometry and visibility are therefore read inside the lambda, and results are compared after the
 * loop.
 */
#include "corv/editors/FileWarningDialogs.h"
#include "corv/editors/res/resource.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace corvane::corv {

namespace {

// PathLabel finds the path's label by comparing its whole text with this, so a dialog that
// shortened or wrapped the path in other words would count as having no path label.
constexpr char kPath[] = "/srv/corvane/sites/North Gate.cvn";
// What DoModal answers when the test's action did not end the dialog.
constexpr INT_PTR kNotEnded = -99;

// Lets one parameterised test body cover both dialog classes; Make turns the value into an object.
enum class Warning { Exists, Open };

// Both classes come back as their common base, which is all the parameterised tests need.
std::unique_ptr<CPathWarningDlg> Make(Warning warning)
{
    if (warning == Warning::Exists)
        return std::make_unique<CFileExistsDlg>(kPath);
    return std::make_unique<CFileOpenDlg>(kPath);
}

// Runs the dialog modally with action inside its loop; a dialog the action leaves open is
// ended after a minute, so a fault fails instead of hanging.
INT_PTR RunModal(CDialog& dialog, std::function<void(CDialog&)> action)
{
    // Both timers go with the call, so a dialog that failed to come up leaves nothing behind.
    QTimer start;
    // A repeating timer with interval 0 would run the action again on later turns of the loop and
    // press the button twice.
    start.setSingleShot(true);
    // The action is copied and the dialog captured by reference, which holds because DoModal
    // returns before this function does.
    QObject::connect(&start, &QTimer::timeout, [&dialog, action] { action(dialog); });
    // Interval 0 does not call the action here: it becomes due when an event loop next runs, which
    // is the one inside DoModal. It must be started before DoModal, since that call blocks.
    start.start(0);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // EndDialog gets kNotEnded, which differs from IDOK and IDCANCEL, so a caller that compares
    // the result fails.
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.EndDialog(int(kNotEnded)); });
    watchdog.start(60000);
    return dialog.DoModal();
}

// ASSERT_NE leaves just this function. With a button missing, the dialog therefore stays up until
// the watchdog ends it, and the test reports both the missing button and the answer -99.
void Press(CDialog& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    // A control that exists but is no button also ends as null here, so the assertion below covers
    // both cases.
    auto* button = control != nullptr ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

// Gives the first label whose text equals the path, or null when there is none; callers must check
// before using it.
QLabel* PathLabel(CDialog& dialog)
{
    for (QLabel* label : dialog.GetWidget()->findChildren<QLabel*>())
        if (label->text() == kPath)
            return label;
    return nullptr;
}

class FileWarningTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps a platform already set in the environment. The variable has to
        // be set before the application object exists, because Qt picks its platform when that is
        // created.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
};

struct AnswerCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters and digits.
    const char* name;
    Warning warning;
    int button;  // 0: Escape
    INT_PTR result;
};

// GoogleTest finds this by the argument's type and prints the case's name in failures instead of
// the struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileWarningAnswerTest : public FileWarningTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(FileWarningAnswerTest, EachButtonEndsTheDialogWithItsAnswer)
{
    const AnswerCase& c = GetParam();
    auto dialog = Make(c.warning);
    const INT_PTR result = RunModal(*dialog, [&c](CDialog& shown) {
        // Escape on a QDialog ends in reject(), so calling it stands for the key press without
        // needing keyboard focus.
        if (c.button == 0)
            static_cast<QDialog*>(shown.GetWidget())->reject();
        else
            Press(shown, c.button);
    });
    EXPECT_EQ(result, c.result);
}

// In both dialogs the button that goes on with the existing or open file answers IDOK, while the
// other button and Escape answer IDCANCEL.
INSTANTIATE_TEST_SUITE_P(Buttons, FileWarningAnswerTest,
                         ::testing::Values(AnswerCase{"LoadExistingFile", Warning::Exists, IDC_LOAD_EXISTING_FILE,
                                                      IDOK},
                                           AnswerCase{"SelectNewName", Warning::Exists, IDC_SELECT_NEW_NAME, IDCANCEL},
                                           AnswerCase{"ExistsEscape", Warning::Exists, 0, IDCANCEL},
                                           AnswerCase{"UseOpenFile", Warning::Open, IDC_USE_OPEN_FILE, IDOK},
                                           AnswerCase{"Change", Warning::Open, IDC_CHANGE, IDCANCEL},
                                           AnswerCase{"OpenEscape", Warning::Open, 0, IDCANCEL}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    Warning warning;
    const char* message;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileWarningLayoutTest : public FileWarningTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FileWarningLayoutTest, ThePathIsCentredAboveTheTextsInTheDialogsFont)
{
    const LayoutCase& c = GetParam();
    auto dialog = Make(c.warning);
    // Set at the end of the action. It catches a DoModal that answers IDCANCEL without running the
    // action, which the result alone would not show.
    bool checked = false;
    const INT_PTR result = RunModal(*dialog, [&](CDialog& shown) {
        QWidget* window = shown.GetWidget();
        EXPECT_EQ(window->windowTitle(), "WARNING");
        QLabel* path = PathLabel(shown);
        ASSERT_NE(path, nullptr);
        // The label keeps 10 pixels free on both sides: in a window 300 wide it would be 280 wide.
        // Its rows run from 15 to 54.
        EXPECT_EQ(path->geometry(), QRect(10, 15, window->width() - 20, 40));
        // Tests the one flag, so a vertical alignment set beside it does not matter.
        EXPECT_TRUE(path->alignment() & Qt::AlignHCenter);
        EXPECT_TRUE(path->isVisible());
        EXPECT_EQ(path->font(), window->font());
        bool messageFound = false;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == c.message) {
                messageFound = true;
                // 55 is 15 + 40, the first row below the path's label.
                EXPECT_GE(label->geometry().top(), 55) << "the path and the message overlap";
            }
        EXPECT_TRUE(messageFound);
        checked = true;
        shown.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileWarningLayoutTest,
                         ::testing::Values(LayoutCase{"Exists", Warning::Exists,
                                                      "A file with this name already exists."},
                                           LayoutCase{"Open", Warning::Open, "A file with this name is already open."}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The two runs end with different answers, so a result left over from the first run would fail the
// second.
TEST_F(FileWarningTest, RunsAgainAfterItEnded)
{
    CFileOpenDlg dialog(kPath);
    EXPECT_EQ(RunModal(dialog, [](CDialog& shown) { Press(shown, IDC_CHANGE); }), IDCANCEL);
    EXPECT_EQ(RunModal(dialog,
                       [](CDialog& shown) {
                           EXPECT_NE(PathLabel(shown), nullptr);
                           Press(shown, IDC_USE_OPEN_FILE);
                       }),
              IDOK);
}

// The picture also shows the dialog colours: the face colour behind the dialog and behind the path.
TEST_F(FileWarningTest, PictureOfTheExistsWarning)
{
    const std::filesystem::path folder = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "FileExistsDlg.png").string();
    // A picture from an earlier run must not pass for the one this run should write.
    std::filesystem::remove(file);
    CFileExistsDlg dialog(kPath);
    BOOL saved = FALSE;
    QSize shownSize;
    RunModal(dialog, [&](CDialog& shown) {
        // Taken while the dialog is up, to be compared with the loaded picture after it has
        // closed.
        shownSize = shown.GetWidget()->size();
        saved = SaveWindowPicture(shown, file.c_str());
        shown.EndDialog(IDOK);
    });
    ASSERT_TRUE(saved);
    const QImage picture(QString::fromStdString(file));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), shownSize);
    const QColor face(192, 192, 192);
    // The point (2, 2) lies outside the path's label, which begins at (10, 15); (12, 17) lies two
    // pixels inside its corner.
    EXPECT_EQ(picture.pixelColor(2, 2), face);
    EXPECT_EQ(picture.pixelColor(12, 17), face) << "the path's text has no background of its own";
}

}  // namespace

}  // namespace corvane::corv
