// The question whether changed serial settings are kept: the report it shows and the answer
// of each button.
#include "corv/editors/SettingsChangedDlg.h"
#include "corv/editors/res/resource.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <ostream>
#include <string>

namespace corvane::corv {

namespace {

// What DoModal answers when the test's click did not end the dialog.
constexpr int kNotEnded = -99;
// The padding and the blank line matter: the text read from the control is compared with this
// whole string, so trimming or reflowing it in the dialog fails the check.
constexpr char kReport[] = "Header \n\n9600 Baud  * \n8 Data Bits    \n";

struct AnswerCase {
    const char* name;
    const char* button;
    INT_PTR result;
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsChangedDlgTest : public ::testing::TestWithParam<AnswerCase> {
protected:
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps a platform already set in the environment. It has to come
        // before the application is made, because Qt picks its platform plugin then.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
};

TEST_P(SettingsChangedDlgTest, ShowsTheReportAndEachButtonAnswers)
{
    const AnswerCase& c = GetParam();
    CSettingsChangedDlg dialog(nullptr, kReport);
    QString title;
    CString text;
    // Queued before DoModal, this runs once the modal loop handles events. Title and text are
    // copied out here, while the dialog is up, and compared after it has closed.
    QTimer::singleShot(0, qApp, [&] {
        title = dialog.GetWidget()->windowTitle();
        dialog.GetDlgItem(IDC_SETTINGS_CHANGED_TEXT)->GetWindowText(text);
        for (QAbstractButton* button : dialog.GetWidget()->findChildren<QAbstractButton*>())
            if (button->text() == c.button)
                button->click();
    });
    // Without a button of the wanted text nothing would end the modal loop. After 60 seconds this
    // ends it with -99, which is neither IDYES nor IDNO, so the test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.EndDialog(kNotEnded); });
    watchdog.start(60000);

    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(title, "/Transfer/Communication Setup... Settings Have Changed");
    EXPECT_STREQ(text.GetString(), kReport);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SettingsChangedDlgTest,
                         ::testing::Values(AnswerCase{"Yes", "Yes", IDYES}, AnswerCase{"No", "No", IDNO}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
