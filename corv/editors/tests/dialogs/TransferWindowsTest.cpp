// The windows of a table transfer: the warnings before the parameter and the lockout tables
// move, the progress window, which goes half a second after its close timer starts, or with its
// parent, and takes its object with it, and the reset offer's two answers.
#include "corv/editors/ResetRequiredDlg.h"
#include "corv/editors/TransferProgressDlg.h"
#include "corv/editors/TransferWarningDialogs.h"
#include "corv/editors/res/resource.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace std::chrono_literals;

namespace {

// What DoModal answers when the test's action did not end the dialog.
constexpr INT_PTR kNotEnded = -99;
// The close-timer test's event loop gives up after this long, so a window that stays open fails
// the checks that follow instead of hanging the run.
constexpr auto kPatience = 10s;

// The parameterized fixtures below derive from this one and inherit its suite set-up, which runs
// once for each suite, so EnsureUiApplication is called several times in one process.
class TransferWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument of 0 leaves a platform already chosen in the environment alone, so the
        // windows can still be watched on a real display. It has to come before the application is
        // made, because Qt picks its platform then.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }

    // Where pictures are kept for a person to look at after the run.
    static std::string PicturePath(const char* name)
    {
        const std::filesystem::path folder = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures";
        // A folder that already exists is no error here, so the tests can ask for a path in any
        // order.
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }
};

// The control must exist in the dialog, as its pointer is used unchecked. The text is turned into
// a QString so that it compares directly with captions read from Qt widgets.
QString TextOf(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return QString::fromLocal8Bit(text.GetString());
}

// Reads the value from the Qt widget behind the control, so it tests what the bar shows and not
// what the dialog was told.
int BarOf(CWnd& dialog)
{
    return qobject_cast<QProgressBar*>(dialog.GetDlgItem(IDC_TRANSFER_PROGRESS)->GetWidget())->value();
}

// A progress window that counts its ends.
class CCountedProgressDlg final : public CTransferProgressDlg {
public:
    explicit CCountedProgressDlg(CWnd* parent, int& ends) : CTransferProgressDlg(parent), m_nEnds(ends) {}
    // Counting in the destructor shows that the object itself was deleted, which a closed window
    // alone would not prove.
    ~CCountedProgressDlg() override { ++m_nEnds; }

private:
    // A reference to the test's own counter, which must outlive the window, since the count is
    // read after the object is gone.
    int& m_nEnds;
};

TEST_F(TransferWindowsTest, ProgressWindowShowsThePercentageAndGoesWithItsObjectAfterTheDelay)
{
    int ends = 0;
    // The unique_ptr owns the object only until Create has succeeded, so a failed creation still
    // frees it when the assertion leaves the test.
    auto made = std::make_unique<CCountedProgressDlg>(nullptr, ends);
    ASSERT_TRUE(made->Create());
    // From here the window deletes its own object when it goes. Keeping the unique_ptr as owner
    // would delete it twice.
    CTransferProgressDlg* window = made.release();
    // The handle is noted now because the pointer dangles once the window has closed, while
    // looking up a handle stays possible.
    const HWND handle = window->m_hWnd;
    EXPECT_FALSE(window->IsWindowVisible()) << "its maker places it first";
    EXPECT_EQ(TextOf(*window, IDC_TRANSFER_PERCENT), "0");
    EXPECT_EQ(BarOf(*window), 0);

    window->SetWindowText("Uploading Camera Table");
    window->ShowWindow(SW_SHOW);
    window->SetPercent(40);
    EXPECT_EQ(TextOf(*window, IDC_TRANSFER_PERCENT), "40");
    EXPECT_EQ(BarOf(*window), 40);
    EXPECT_TRUE(SaveWindowPicture(*window, PicturePath("TransferProgressDlg.png").c_str()));

    // Taken before the timer starts, so the measured time can't come out shorter than the real
    // wait.
    const auto started = std::chrono::steady_clock::now();
    window->StartCloseTimer();
    QEventLoop loop;
    QTimer poll;
    // Polls by handle every 5 ms and leaves the loop once no window answers to it.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (CWnd::FromHandle(handle) == nullptr)
            loop.quit();
    });
    // With the loop as its context, this shot is dropped when the loop is destroyed and can't fire
    // into a later test.
    QTimer::singleShot(kPatience, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
    EXPECT_EQ(ends, 1);
    // The 20 ms allow for a timer that fires slightly early: with a delay of half a second,
    // anything from 480 ms passes.
    EXPECT_GE(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(kTransferProgressCloseDelay) - 20ms);
}

TEST_F(TransferWindowsTest, AProgressWindowWhoseParentGoesFirstGoesWithItsObject)
{
    CResetRequiredDlg parent;
    ASSERT_TRUE(parent.Create(IDD_RESET_REQUIRED));
    int ends = 0;
    auto made = std::make_unique<CCountedProgressDlg>(&parent, ends);
    ASSERT_TRUE(made->Create());
    // The close timer is left pending and no event loop runs afterwards, so the one end counted
    // below can only come from the parent's DestroyWindow.
    made.release()->StartCloseTimer();
    parent.DestroyWindow();
    EXPECT_EQ(ends, 1);
}

struct ResetAnswerCase {
    const char* name;
    const char* button;
    INT_PTR result;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const ResetAnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResetAnswerTest : public TransferWindowsTest, public ::testing::WithParamInterface<ResetAnswerCase> {};

TEST_P(ResetAnswerTest, EachButtonAnswersTheOffer)
{
    const ResetAnswerCase& c = GetParam();
    CResetRequiredDlg dialog;
    QString title;
    QString text;
    // A zero timer runs only once an event loop turns, here the one inside DoModal, so the
    // dialog's widget exists by the time the action reads it.
    QTimer::singleShot(0, qApp, [&] {
        // Title and text are copied out before the click, because the click ends the dialog.
        title = dialog.GetWidget()->windowTitle();
        text = TextOf(dialog, IDC_RESET_REQUIRED_TEXT);
        // The button is found by its caption. If a caption changes, nothing is pressed, the
        // watchdog ends the dialog with kNotEnded and the result check fails.
        for (QAbstractButton* button : dialog.GetWidget()->findChildren<QAbstractButton*>())
            if (button->text() == c.button)
                button->click();
    });
    // Being local, the watchdog is destroyed with the test and can't reach a dialog that no longer
    // exists.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.EndDialog(int(kNotEnded)); });
    watchdog.start(60000);

    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(title, "Corvane System Reset Required");
    EXPECT_EQ(text, "The Corvane system must be reset for the Communication port parameters to take effect.  This "
                    "will cause the system to go offline.  Use the Online or Transfer/Communication Setup menus to go "
                    "back online.");
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResetAnswerTest,
                         ::testing::Values(ResetAnswerCase{"ResetNow", "Reset System Now", IDOK},
                                           ResetAnswerCase{"DoNotReset", "Do Not Reset System", IDCANCEL}),
                         [](const auto& info) { return std::string(info.param.name); });

// A warning, its mode, the caption of the button pressed, what the OK button reads and what
// DoModal answers.
struct WarningCase {
    const char* name;
    // True builds the lockout warning, false the parameter warning.
    bool lockouts;
    CTransferWarningDlg::Mode mode;
    const char* press;
    // Kept apart from the pressed caption because they differ when cancelling:
    // ParameterUploadCancelled presses "Cancel" while the OK button still reads "Upload".
    const char* okCaption;
    INT_PTR result;
};

void PrintTo(const WarningCase& c, std::ostream* out)
{
    *out << c.name;
}

class TransferWarningTest : public TransferWindowsTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(TransferWarningTest, TheWarningNamesTheTablesAndItsOkButtonTheDirection)
{
    const WarningCase& c = GetParam();
    std::unique_ptr<CDialog> dialog;
    if (c.lockouts)
        dialog = std::make_unique<CLockoutWarningDlg>(c.mode);
    else
        dialog = std::make_unique<CParameterTransferDlg>(c.mode);
    QString title;
    QString okCaption;
    std::vector<QString> texts;
    QTimer::singleShot(0, qApp, [&] {
        title = dialog->GetWidget()->windowTitle();
        okCaption = TextOf(*dialog, IDOK);
        // The label texts are compared as a list below, so their order among the dialog's children
        // counts as well as their wording.
        for (QLabel* label : dialog->GetWidget()->findChildren<QLabel*>())
            texts.push_back(label->text());
        // The case's name is part of the file name, so the six cases don't overwrite each other's
        // pictures.
        SaveWindowPicture(*dialog, PicturePath(("TransferWarning-" + std::string(c.name) + ".png").c_str()).c_str());
        for (QAbstractButton* button : dialog->GetWidget()->findChildren<QAbstractButton*>())
            if (button->text() == c.press)
                button->click();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog->EndDialog(int(kNotEnded)); });
    watchdog.start(60000);

    EXPECT_EQ(dialog->DoModal(), c.result);
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(okCaption, c.okCaption);
    if (c.lockouts)
        EXPECT_EQ(texts, std::vector<QString>{"All Lockout tables will be transferred"});
    else
        EXPECT_EQ(texts, (std::vector<QString>{"All Parameters will be transferred:", "Comm Port", "Miscellaneous",
                                               "Options"}));
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, TransferWarningTest,
    ::testing::Values(
        WarningCase{"ParameterDownload", false, CTransferWarningDlg::kDownload, "Download", "Download", IDOK},
        WarningCase{"ParameterUpload", false, CTransferWarningDlg::kUpload, "Upload", "Upload", IDOK},
        WarningCase{"ParameterUploadCancelled", false, CTransferWarningDlg::kUpload, "Cancel", "Upload", IDCANCEL},
        WarningCase{"LockoutDownload", true, CTransferWarningDlg::kDownload, "Download", "Download", IDOK},
        WarningCase{"LockoutUpload", true, CTransferWarningDlg::kUpload, "Upload", "Upload", IDOK},
        WarningCase{"LockoutDownloadCancelled", true, CTransferWarningDlg::kDownload, "Cancel", "Download", IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferWindowsTest, PictureOfTheResetOffer)
{
    CResetRequiredDlg dialog;
    BOOL saved = FALSE;
    // The action ends the dialog itself whether or not the picture was saved, so this test needs
    // no watchdog.
    QTimer::singleShot(0, qApp, [&] {
        saved = SaveWindowPicture(dialog, PicturePath("ResetRequiredDlg.png").c_str());
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(saved);
}

}  // namespace

}  // namespace corvane::corv
