// The file dialog and the print set-up dialog, answered through their test hooks.
#include "platform/mfc/WinApp.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Runs the file and print set-up dialogs without an operator. Most tests queue answers before
// DoModal and afterwards take the records of what was shown; answers are used in the order queued,
// and one that is not used waits for the next dialog. The listing and set-up form tests instead
// let the Qt dialog appear and act on it from timers that fire inside its modal loop. Handles that
// a print dialog returns belong to the caller and are freed at the end of each test.
constexpr LPCTSTR kFilter = "Corvane files (*.cvn)|*.cvn|All files (*.*)|*.*|| ";

// A dialog that refuses one name, as a program's check of the chosen name would.
class CPickyFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    CString m_strRefused;

protected:
    // Nonzero means the name is refused and the dialog goes on; 0 accepts it. The comparison is on
    // the full path.
    BOOL OnFileNameOK() override { return GetPathName() == m_strRefused; }
};

struct FileCase {
    const char* name;
    BOOL open;
    DWORD flags;
    std::vector<std::optional<std::string>> answers;  // file names in the folder; nullopt: cancel
    int boxAnswer;                                    // to the overwrite question; 0: not asked
    INT_PTR result;
    const char* chosen;  // file name of the path taken, when IDOK
};

class FileDialogTest : public ::testing::TestWithParam<FileCase> {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        // Gives the must-exist and overwrite checks a file to find; the folder below serves the
        // case in which a folder is picked.
        std::ofstream(m_root.Path() / "existing.cvn") << "x";
        std::filesystem::create_directory(m_root.Path() / "folder");
    }
    void TearDown() override
    {
        // Takes the records a test has not read, so that they are not counted in the next one.
        TakeShownFileDialogs();
        TakeShownMessageBoxes();
    }

    ScopedCorvaneRoot m_root{"ui-filedialog"};
};

TEST_P(FileDialogTest, AnswersPassTheDialogsChecks)
{
    const FileCase& c = GetParam();
    CPickyFileDialog dialog(c.open, "cvn", nullptr, c.flags, kFilter);
    // Set for each case, but it matters only where an answer names refused.cvn.
    dialog.m_strRefused = (m_root.Path() / "refused.cvn").c_str();
    for (const auto& answer : c.answers) {
        if (answer)
            QueueFileDialogAnswer((m_root.Path() / *answer).c_str());
        else
            QueueFileDialogCancel();
    }
    if (c.boxAnswer)
        QueueMessageBoxAnswer(c.boxAnswer);
    // Each name that fails a check makes the dialog use the next queued answer; when none is left,
    // the result is IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), c.result);
    if (c.result == IDOK) {
        EXPECT_EQ(std::string(dialog.GetPathName()), (m_root.Path() / c.chosen).string());
    }
    // Also proves the negative: cases without a box answer must not have shown a message box.
    EXPECT_EQ(TakeShownMessageBoxes().size(), c.boxAnswer ? 1u : 0u);
}

// In OverwriteDeclined, "existing.cvn" raises the question, IDNO rejects it and "other.cvn" is
// taken without a second question because it does not exist. DefaultExtensionAdded turns "new"
// into "new.cvn". Cancelled stops at the first answer although a usable name is queued behind it.
const FileCase kFileCases[] = {
    {"OpenExisting", TRUE, OFN_FILEMUSTEXIST, {"existing.cvn"}, 0, IDOK, "existing.cvn"},
    {"OpenMissingTakesTheNextAnswer",
     TRUE,
     OFN_FILEMUSTEXIST,
     {"missing.cvn", "existing.cvn"},
     0,
     IDOK,
     "existing.cvn"},
    {"OpenMissingAndNothingElse", TRUE, OFN_FILEMUSTEXIST, {"missing.cvn"}, 0, IDCANCEL, nullptr},
    {"MissingFolder", FALSE, OFN_PATHMUSTEXIST, {"nowhere/new.cvn"}, 0, IDCANCEL, nullptr},
    {"DefaultExtensionAdded", FALSE, OFN_PATHMUSTEXIST, {"new"}, 0, IDOK, "new.cvn"},
    {"OverwriteConfirmed", FALSE, OFN_OVERWRITEPROMPT, {"existing.cvn"}, IDYES, IDOK, "existing.cvn"},
    {"OverwriteDeclined", FALSE, OFN_OVERWRITEPROMPT, {"existing.cvn", "other.cvn"}, IDNO, IDOK, "other.cvn"},
    {"RefusedByTheProgram", FALSE, 0, {"refused.cvn", "other.cvn"}, 0, IDOK, "other.cvn"},
    {"AFolderIsNoFileName", TRUE, 0, {"folder", "existing.cvn"}, 0, IDOK, "existing.cvn"},
    {"Cancelled", TRUE, 0, {std::nullopt, "existing.cvn"}, 0, IDCANCEL, nullptr},
};

INSTANTIATE_TEST_SUITE_P(FileDialogs, FileDialogTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileDialogRecordTest, ShowsTheCallersSettings)
{
    EnsureUiApplication();
    CFileDialog dialog(FALSE, "cvn", "proposed.cvn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       kFilter);
    // Changes made to m_ofn after construction and before DoModal have to reach the dialog.
    dialog.m_ofn.lpstrTitle = "Save As";
    dialog.m_ofn.lpstrInitialDir = "/tmp/";
    QueueFileDialogCancel();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto shown = TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].open);
    EXPECT_EQ(shown[0].title, "Save As");
    EXPECT_EQ(shown[0].initialDir, "/tmp/");
    EXPECT_EQ(shown[0].fileName, "proposed.cvn");
    // The filter is recorded exactly as passed, including the space after the closing bars.
    EXPECT_EQ(shown[0].filter, kFilter);
    EXPECT_EQ(shown[0].defaultExt, "cvn");
    // The sum of the three flags given above: 0x4 for OFN_HIDEREADONLY, 0x2 for
    // OFN_OVERWRITEPROMPT and 0x800 for OFN_PATHMUSTEXIST.
    EXPECT_EQ(shown[0].flags, 0x806u);
}

// Listing a folder reads none of its files: some (the kernel's message file) keep a reader
// waiting for ever, and the dialog with it.
TEST(FileDialogListingTest, AFolderOfFilesThatBlockWhenReadIsListedAtOnce)
{
    // The test is meaningful only where this process may read the kernel's message file; elsewhere
    // it is skipped.
    if (::access("/proc/kmsg", R_OK) != 0)
        GTEST_SKIP() << "no file here blocks its reader";
    EnsureUiApplication();
    CFileDialog dialog(TRUE, "cvn", nullptr, 0, kFilter);
    dialog.m_ofn.lpstrInitialDir = "/proc";
    // Fires inside the dialog's own event loop, half a second after it was armed, and cancels
    // whatever modal dialog is up by then.
    QTimer::singleShot(500, [] {
        if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            shown->reject();
    });
    // A dialog stuck reading never sees the Cancel above; the alarm then ends the program.
    alarm(60);
    // No answer is queued here, so the dialog really opens and lists the folder.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
}

class PrintSetupTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    void TearDown() override { TakeShownPrintDialogs(); }
};

TEST_F(PrintSetupTest, ApplicationKeepsThePrinterChosen)
{
    CWinApp app("PrintTest");
    QueuePrintDialogAnswer(IDOK);
    app.OnFilePrintSetup();
    ASSERT_NE(app.m_hDevMode, nullptr);
    // Both handles must be kept, since the device names identify the printer and the device mode
    // holds its settings.
    ASSERT_NE(app.m_hDevNames, nullptr);
    EXPECT_EQ(TakeShownPrintDialogs(), std::vector<DWORD>{0x14000C | PD_PRINTSETUP});

    // The next set-up starts from the printer chosen; a cancel keeps it.
    const HGLOBAL devMode = app.m_hDevMode;
    QueuePrintDialogAnswer(IDCANCEL);
    app.OnFilePrintSetup();
    // Compares the handles themselves: a cancel must not even replace the block with an equal
    // copy.
    EXPECT_EQ(app.m_hDevMode, devMode);

    CPrintDialog dialog(TRUE);
    // Starts the dialog from the application's printer, so the checks below read back what the
    // set-up stored.
    dialog.m_pd.hDevMode = app.m_hDevMode;
    dialog.m_pd.hDevNames = app.m_hDevNames;
    QueuePrintDialogAnswer(IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.GetDeviceName().IsEmpty());
    EXPECT_EQ(dialog.GetDriverName(), "qt");
    LPDEVMODE mode = dialog.GetDevMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(CString(mode->dmDeviceName), dialog.GetDeviceName());
    EXPECT_EQ(mode->dmCopies, 1);
    // GetDevMode returns a locked block, so it is unlocked before it is freed.
    GlobalUnlock(dialog.m_pd.hDevMode);
    GlobalFree(dialog.m_pd.hDevMode);
    GlobalFree(dialog.m_pd.hDevNames);
    // These handles were passed to the dialog and the dialog's have just been freed, so the
    // application must not keep them.
    app.m_hDevMode = app.m_hDevNames = nullptr;
}

TEST_F(PrintSetupTest, DeviceNamesOfAPrinterThatIsGoneFail)
{
    CPrintDialog dialog(TRUE);
    // Three strings in one block, each with its terminator: 3 bytes for the driver, 16 for the
    // device and 8 for the output.
    const char names[] = "qt\0No Such Printer\0nowhere";
    // GHND gives movable, zeroed memory, which has to be locked before it can be written.
    dialog.m_pd.hDevNames = GlobalAlloc(GHND, sizeof(DEVNAMES) + sizeof names);
    auto* devNames = static_cast<DEVNAMES*>(GlobalLock(dialog.m_pd.hDevNames));
    std::copy(names, names + sizeof names, reinterpret_cast<char*>(devNames + 1));
    // Offsets count from the start of the structure, and the strings begin right behind it. The
    // device therefore starts 3 bytes past the header and the output 3 + 16 = 19 bytes past it.
    devNames->wDriverOffset = sizeof(DEVNAMES);
    devNames->wDeviceOffset = sizeof(DEVNAMES) + 3;
    devNames->wOutputOffset = sizeof(DEVNAMES) + 3 + sizeof "No Such Printer";
    GlobalUnlock(dialog.m_pd.hDevNames);

    QueuePrintDialogAnswer(IDOK);
    // 0 is a failure and differs from IDCANCEL; CommDlgExtendedError tells the reason.
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);
    EXPECT_TRUE(TakeShownPrintDialogs().empty());
    // A failed DoModal leaves the block with the caller, who still has to free it.
    GlobalFree(dialog.m_pd.hDevNames);

    // The answer is left for the next dialog that shows.
    CPrintDialog next(TRUE);
    // Nothing new was queued, so IDOK here is the answer the failed dialog never used.
    EXPECT_EQ(next.DoModal(), IDOK);
    EXPECT_EQ(TakeShownPrintDialogs().size(), 1U);
    GlobalFree(next.m_pd.hDevMode);
    GlobalFree(next.m_pd.hDevNames);
}

// The set-up form as the operator meets it: what it offers, and what OK or Cancel leaves.
struct SetUpFormCase {
    const char* name;
    bool ok;
    short paperSize;
    bool landscape;
};

class PrintSetupFormTest : public PrintSetupTest, public ::testing::WithParamInterface<SetUpFormCase> {};

TEST_P(PrintSetupFormTest, TheFormSetsUpThePrinterPaperAndOrientationAndPrintsNothing)
{
    const SetUpFormCase& c = GetParam();
    CPrintDialog dialog(TRUE);
    QStringList buttons;
    // The timer cannot fire before an event loop runs, so the lambda executes within DoModal, once
    // the form is up.
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        // A fatal failure inside the lambda leaves only the lambda. The form then stays open until
        // the watchdog closes it.
        ASSERT_NE(form, nullptr);
        for (QPushButton* button : form->findChildren<QPushButton*>())
            buttons << button->text().remove('&');
        auto* printer = form->findChild<QComboBox*>("printer");
        auto* paper = form->findChild<QComboBox*>("paper");
        auto* orientation = form->findChild<QRadioButton*>(c.landscape ? "landscape" : "portrait");
        ASSERT_TRUE(printer && paper && orientation);
        printer->setCurrentText("PDF");
        // Looks the paper up by the size code stored with the entry, not by its label. A size that
        // is not offered gives index -1 and selects nothing.
        paper->setCurrentIndex(paper->findData(int(c.paperSize)));
        orientation->setChecked(true);
        const std::filesystem::path folder = std::filesystem::path(CORVANE_BINARY_DIR) / "artefacts";
        std::filesystem::create_directories(folder);
        // Saves a picture of the form for people to look at; no check depends on it.
        form->grab().save(QString::fromStdString((folder / "print-setup.png").string()));
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            if (button->text().remove('&') == (c.ok ? "OK" : "Cancel"))
                button->click();
        }
    });
    // Closes a form that nobody has answered after 60 seconds, so a failure in the lambda above
    // ends the test instead of hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            form->done(-1);
    });
    watchdog.start(60000);

    const INT_PTR result = dialog.DoModal();

    // The full list is compared, so an additional button, such as one that prints, would fail
    // here.
    EXPECT_EQ(buttons, QStringList({"OK", "Cancel"}));
    ASSERT_EQ(result, c.ok ? IDOK : IDCANCEL);
    if (!c.ok) {
        // Cancel must return no settings at all, although the form was changed first; there is
        // then nothing to free.
        EXPECT_EQ(dialog.m_pd.hDevMode, nullptr);
        return;
    }
    EXPECT_EQ(dialog.GetDeviceName(), "PDF");
    LPDEVMODE mode = dialog.GetDevMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->dmPaperSize, c.paperSize);
    EXPECT_EQ(mode->dmOrientation, c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    EXPECT_EQ(mode->dmCopies, 1);
    // Undoes the lock taken by GetDevMode before both blocks are released.
    GlobalUnlock(dialog.m_pd.hDevMode);
    GlobalFree(dialog.m_pd.hDevMode);
    GlobalFree(dialog.m_pd.hDevNames);
}

// The cancelled case also picks a paper and an orientation, so it checks that choices made in the
// form are dropped.
INSTANTIATE_TEST_SUITE_P(Choices, PrintSetupFormTest,
                         ::testing::Values(SetUpFormCase{"LetterLandscape", true, DMPAPER_LETTER, true},
                                           SetUpFormCase{"A3Portrait", true, DMPAPER_A3, false},
                                           SetUpFormCase{"Cancelled", false, DMPAPER_LEGAL, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
