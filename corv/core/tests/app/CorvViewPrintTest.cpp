// The document window's File > Print... and File > Print Preview, into a PDF file and the
// preview window.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/editors/res/resource.h"
#include "corv/gridkit/res/PrintSelectionIds.h"
#include "corv/tables/ServiceRequests.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PrintPreview.h"
#include "tests/kit/Process.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace corvane::corv {

namespace {

namespace fs = std::filesystem;

// The system model of the documents File New makes here.
constexpr LONG kZvt6100 = 7;
// Two command lines parted by CR LF. The script test looks for each of them separately in the
// printed text, so a change here needs the same change in that test's expected strings.
constexpr LPCTSTR kScript = "SET MONITOR 1\r\nCALL CAMERA 12";

// The tests run inside an application that is already started, with its main window up. Each test
// makes its own document through NewDocumentView and drives the view's print handlers directly,
// not through the menu.
class CorvViewPrintTest : public ::testing::Test {
protected:
    // A failed ASSERT here is fatal, so gtest skips the test body and no document is opened
    // without a main window or a registered hardware server.
    void SetUp() override
    {
        ASSERT_NE(App().m_pMainWnd, nullptr);
        ASSERT_EQ(testkit::RunProgram(testkit::kHardwareServer, {"/RegServer"}), 0);
        TakeShownMessageBoxes();
    }
    // The qualified call runs the CWinApp version even if CCorvApp overrides it. gtest calls
    // TearDown after a failed body too, so a test that stops at an ASSERT still has its document
    // closed.
    void TearDown() override { App().CWinApp::CloseAllDocuments(TRUE); }

    static CCorvApp& App() { return *CCorvApp::GetApp(); }

    // A new document with a command script, as File New makes it, and its view.
    static CCorvView& NewDocumentView()
    {
        // The model has to be in place before OpenDocumentFile, since the new document is made
        // inside that call; the null path asks for a new document instead of a stored one.
        App().m_nNewDocumentModel = kZvt6100;
        auto* document = dynamic_cast<CCorvDoc*>(App().m_pDocTemplate->OpenDocumentFile(nullptr));
        document->GetScript()->SetScriptData(kScript);
        // The reference form of dynamic_cast throws std::bad_cast for a view of another class, so
        // callers get a view they need not test for null.
        return dynamic_cast<CCorvView&>(*document->GetFirstView());
    }
};

// Null when the window found is not a CDialog. The tests use this as their ready condition and
// dereference the result only after it was seen to be non-null.
CDialog* ActiveDialog()
{
    return dynamic_cast<CDialog*>(CWnd::FromWidget(QApplication::activeModalWidget()));
}

// The control must exist in the dialog. The ASSERT leaves only this helper, not the calling test,
// and prints the id of a control that is no button. click() runs the connected handlers before it
// returns, and does nothing on a disabled button.
void Click(CWnd& dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Runs action once the condition holds, looking again every few milliseconds.
void WhenReady(std::function<bool()> ready, std::function<void()> action)
{
    // The single-shot timer is armed anew after each false answer, so action runs once and polling
    // then ends. Both functions are captured by value because the parameters are gone when the
    // timer fires; locals that they capture by reference must still be alive then. Nothing fires
    // until an event loop runs, which here is the one of the modal window under test.
    QTimer::singleShot(5, qApp, [ready, action] {
        if (ready())
            action();
        else
            WhenReady(ready, action);
    });
}

// The "-" makes pdftotext write to standard output, which the pipe reads. With -layout the cells
// of a table row stay on one text line, which the baud rate check of the parameter test relies on.
// Its error output is dropped, so an unreadable file gives an empty string and the callers'
// searches fail.
std::string PdfText(const fs::path& file)
{
    std::string output;
    FILE* pipe = popen(("pdftotext -layout '" + file.string() + "' - 2>/dev/null").c_str(), "r");
    char buffer[4096];
    while (pipe != nullptr) {
        const std::size_t read = fread(buffer, 1, sizeof buffer, pipe);
        if (read == 0)
            break;
        // The buffer has no terminating zero, so the count from fread decides how much is taken.
        // An output of 5000 bytes arrives as 4096 and then 904.
        output.append(buffer, read);
    }
    if (pipe != nullptr)
        pclose(pipe);
    return output;
}

TEST_F(CorvViewPrintTest, PrintingTheCommandScriptWritesItsLinesUnderItsTitle)
{
    CCorvView& view = NewDocumentView();
    // The process id keeps test processes running side by side from writing the same file, and the
    // other tests use different name prefixes.
    const fs::path file = fs::temp_directory_path() / ("corv-print-" + std::to_string(::getpid()) + ".pdf");
    // Armed before the print call, because that call is still running while the dialog is up; the
    // action is run from the dialog's event loop.
    WhenReady([] { return ActiveDialog() != nullptr; },
              [] {
                  CDialog& transfer = *ActiveDialog();
                  transfer.CheckDlgButton(IDC_COMMAND_SCRIPT, BST_CHECKED);
                  Click(transfer, IDC_TRANSFER_ACTION);
              });
    // Both answers are queued ahead, as the test gets no turn between the transfer dialog and the
    // end of OnFilePrintTables. The file dialog's answer decides where the PDF is written.
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    view.OnFilePrintTables();
    const std::string text = PdfText(file);
    // Removed before the expectations, so a failed one leaves no file in the temporary directory;
    // the text is already in memory.
    fs::remove(file);
    for (const char* printed : {"Corvane Command Script", "Page:   1", "SET MONITOR 1", "CALL CAMERA 12"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in\n" << text;
}

TEST_F(CorvViewPrintTest, PrintingTheCameraTableWritesEveryShownColumnAndTheCameras)
{
    CCorvView& view = NewDocumentView();
    const fs::path file = fs::temp_directory_path() / ("corv-print-cameras-" + std::to_string(::getpid()) + ".pdf");
    WhenReady([] { return ActiveDialog() != nullptr; },
              [] {
                  CDialog& transfer = *ActiveDialog();
                  transfer.CheckDlgButton(IDC_CAMERA_TABLE, BST_CHECKED);
                  Click(transfer, IDC_TRANSFER_ACTION);
              });
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    view.OnFilePrintTables();
    const std::string text = PdfText(file);
    fs::remove(file);
    // The test sets no camera data itself, so "Camera 1" and "Local" have to come from what a new
    // document holds.
    for (const char* printed : {"Input", "Camera Number", "Camera Title", "Installation", "Camera 1", "Local"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in\n" << text;
}

TEST_F(CorvViewPrintTest, PrintingTheParameterTablesWritesTheCommPortAndOptionsTables)
{
    CCorvView& view = NewDocumentView();
    CCorvDoc& document = dynamic_cast<CCorvDoc&>(*view.GetDocument());
    // A rate chosen for the keyboard port alone, so that the test can look for it in that port's
    // row.
    document.GetCommunicationPortSetup()->GetKeyboardPort().SetBaud(19200);
    const fs::path file = fs::temp_directory_path() / ("corv-print-ports-" + std::to_string(::getpid()) + ".pdf");
    WhenReady([] { return ActiveDialog() != nullptr; },
              [] {
                  CDialog& transfer = *ActiveDialog();
                  transfer.CheckDlgButton(IDC_PARAMETER_TABLES, BST_CHECKED);
                  Click(transfer, IDC_TRANSFER_ACTION);
              });
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    view.OnFilePrintTables();
    const std::string text = PdfText(file);
    fs::remove(file);
    for (const char* printed : {"Parameter Comm Port Table", "Baud", "Handshake", "Console"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in\n" << text;
    const std::size_t keyboard = text.find("Keyboard");
    // Must be fatal: substr throws std::out_of_range when its start is npos.
    ASSERT_NE(keyboard, std::string::npos) << text;
    // Cuts out the rest of the line from the first "Keyboard". With the word at 100 and the line
    // end at 180, 80 characters are searched, so a 19200 in another row does not count. Without a
    // line end the length is larger than what is left, and substr stops at the end of the text.
    EXPECT_NE(text.substr(keyboard, text.find('\n', keyboard) - keyboard).find("19200"), std::string::npos) << text;
    // The model 6100 has no general ports: their rows do not print.
    EXPECT_EQ(text.find("Com1"), std::string::npos) << text;
    for (const char* printed : {"Parameter Options Table", "Miscellaneous Configuration Parameters", "Enable"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in\n" << text;
}

TEST_F(CorvViewPrintTest, PrintingTheLockoutTablesWritesTheSevenRightsTables)
{
    CCorvView& view = NewDocumentView();
    CCorvDoc& document = dynamic_cast<CCorvDoc&>(*view.GetDocument());
    document.GetCameras()->GetAt(1)->SetCameraType(2);
    const fs::path file = fs::temp_directory_path() / ("corv-print-lockouts-" + std::to_string(::getpid()) + ".pdf");
    WhenReady([] { return ActiveDialog() != nullptr; },
              [] {
                  CDialog& transfer = *ActiveDialog();
                  transfer.CheckDlgButton(IDC_LOCKOUT_TABLES, BST_CHECKED);
                  Click(transfer, IDC_TRANSFER_ACTION);
              });
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    view.OnFilePrintTables();
    const std::string text = PdfText(file);
    fs::remove(file);
    // The failure message shows only the first 3000 characters of the text, though the search
    // covers all of it.
    for (const char* printed :
         {"User Camera Lockout Table", "User Remote Lockout Table", "User Monitor Lockout Table",
          "User Keyboard Lockout Table", "Keyboard Camera Lockout Table", "Keyboard Remote Lockout Table",
          "Keyboard Monitor Lockout Table", "User #1", "Keyboard #1", "Monitor ID", "Keyboard ID", "Trunk 1"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in\n" << text.substr(0, 3000);
}

TEST_F(CorvViewPrintTest, PrintingTheAlarmTablesWritesTheTypesAndTheTablesOfTheTypesInUse)
{
    CCorvView& view = NewDocumentView();
    CCorvDoc& document = dynamic_cast<CCorvDoc&>(*view.GetDocument());
    // Alarms 2 and 3 get different types, so that two types are in use and the tables of both are
    // expected below.
    document.GetAlarms()->GetAt(2)->SetAlarmType(1);
    document.GetAlarms()->GetAt(3)->SetAlarmType(2);
    document.GetAlarms()->GetAt(3)->SetActivationAction("CALL 77");
    const fs::path file = fs::temp_directory_path() / ("corv-print-alarms-" + std::to_string(::getpid()) + ".pdf");
    WhenReady([] { return ActiveDialog() != nullptr; },
              [] {
                  CDialog& transfer = *ActiveDialog();
                  transfer.CheckDlgButton(IDC_ALARM_TABLES, BST_CHECKED);
                  Click(transfer, IDC_TRANSFER_ACTION);
              });
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    view.OnFilePrintTables();
    const std::string text = PdfText(file);
    fs::remove(file);
    // The type table, each type's own tables, and the normal alarm sheet's Groups, Monitors
    // and Alarms grids with their columns.
    for (const char* printed : {"Alarm Type Table", "Switch", "Custom", "Switch Alarm Table", "Receiver/Driver",
                                "Monitor 1", "Custom Alarm Table", "Activation Action", "CALL 77",
                                "Armed Step Monitors", "Capture Time", "Monitor #", "Instruction File", "Camera 1"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in\n" << text;
}

TEST_F(CorvViewPrintTest, ThePreviewShowsTheTableChosenAndACancelledChoiceShowsNone)
{
    CCorvView& view = NewDocumentView();
    // Zero pages and false are values the expectations reject, so the test fails if the preview's
    // action never ran.
    UINT lastPage = 0;
    bool previewed = false;
    WhenReady([] { return ActiveDialog() != nullptr; },
              [] {
                  CDialog& choice = *ActiveDialog();
                  auto* list = qobject_cast<QListWidget*>(choice.GetDlgItem(IDC_PREVIEW_TABLES)->GetWidget());
                  const auto found = list->findItems("QSL Command Script", Qt::MatchExactly);
                  ASSERT_EQ(found.size(), 1);
                  // The entry has to be current before OK is clicked, as the dialog's choice is
                  // read from the list. The size check above also guards front(), which needs a
                  // non-empty result.
                  list->setCurrentItem(found.front());
                  Click(choice, IDOK);
              });
    // Armed together with the first wait, since both windows come up within the one
    // OnFilePrintPreview call. It keeps polling while the choice dialog is worked, and captures
    // the test's locals by reference, which outlive that call.
    WhenReady([] { return CPrintPreview::GetActive() != nullptr; },
              [&] {
                  CPrintPreview& preview = *CPrintPreview::GetActive();
                  previewed = !preview.GetPageImage().isNull();
                  lastPage = preview.GetMaxPage();
                  // Closed last, after the image and the page count are read from the preview.
                  // Closing it lets OnFilePrintPreview return to the expectations.
                  preview.Close();
              });
    view.OnFilePrintPreview();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(lastPage, 1u);

    WhenReady([] { return ActiveDialog() != nullptr; }, [] { Click(*ActiveDialog(), IDCANCEL); });
    view.OnFilePrintPreview();
    EXPECT_EQ(CPrintPreview::GetActive(), nullptr);
}

TEST_F(CorvViewPrintTest, PrintingTheDuocomActionsWritesEachCamerasActions)
{
    CCorvView& view = NewDocumentView();
    CCorvDoc& document = dynamic_cast<CCorvDoc&>(*view.GetDocument());
    // Only "+CAM 42" is put in by the test; the "+ALARM 0m1" expected below has to come from the
    // new document itself.
    document.GetServiceRequests()->GetAt(2)->GetActions().GetAction(1)->SetActivationAction("+CAM 42");
    const fs::path file = fs::temp_directory_path() / ("corv-print-duocom-" + std::to_string(::getpid()) + ".pdf");
    WhenReady([] { return ActiveDialog() != nullptr; },
              [] {
                  CDialog& transfer = *ActiveDialog();
                  transfer.CheckDlgButton(IDC_DUOCOM_ACTIONS_TABLE, BST_CHECKED);
                  Click(transfer, IDC_TRANSFER_ACTION);
              });
    QueuePrintDialogAnswer(IDOK);
    QueueFileDialogAnswer(file.c_str());
    view.OnFilePrintTables();
    const std::string text = PdfText(file);
    fs::remove(file);
    for (const char* printed : {"Duocom Actions Table", "Camera", "+ALARM 0m1", "+CAM 42"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in\n" << text;
}

}  // namespace

}  // namespace corvane::corv
