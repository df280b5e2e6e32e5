// The login object of logserver asking the operator, driven through the dialog's controls.
#include "outside/login/UserStore.h"
#include "outside/login/dialog/PromptingLoginDocument.h"
#include "outside/login/tests/LoginTestSupport.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using login_test::LoginCall;
using login_test::PrivateRoot;

namespace {

// What the operator does in the dialog: fills the fields (null leaves one as it is) and presses a button
// ("OK", "Cancel", or "" for Escape).
struct OperatorStep {
    const char* userName;
    const char* password;
    const char* button;
};

struct Controls {
    QLineEdit* userName = nullptr;
    QLineEdit* password = nullptr;
};

// Tells the two edits apart by echo mode: the one that masks its text is the password, the other
// the user name. This needs a dialog with exactly one of each.
Controls ControlsOf(QWidget* dialog)
{
    Controls controls;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        (edit->echoMode() == QLineEdit::Password ? controls.password : controls.userName) = edit;
    return controls;
}

// Finds the button by its exact label. A missing one fails the test but lets the step runner go
// on, which then cancels the dialog.
void Press(QWidget* dialog, const char* text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) {
            // click() runs the button's handler before it returns, message boxes included, so the
            // dialog may have ended by the next line.
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << text;
}

// What the dialog showed when it came up, for the test to look at afterwards.
struct Shown {
    bool dialog = false;
    std::string caption;
    std::string userName;
};

// Runs a login object in this process against a private store. The dialog blocks the thread inside
// Login, so a timer set beforehand plays the operator from within the dialog's own event loop.
class LoginDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps a platform already chosen in the environment. This must come
        // before the application is made, since Qt reads the variable then.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    void SetUp() override
    {
        login_test::SaveTestAccounts();
        // GetIDispatch(TRUE) adds a reference and Attach takes it over without adding another, so
        // m_login owns exactly that one.
        m_login.Attach(m_document->GetIDispatch(TRUE));
    }
    void TearDown() override
    {
        m_login.Release();
        // Gives back the reference the object was created with. It comes after m_login's release
        // because the object may delete itself here.
        m_document->InternalRelease();
        TakeShownMessageBoxes();
    }

    // Calls Login while the steps run in the dialog it shows; a dialog still open after them is cancelled, so
    // that a fault fails the test instead of hanging it.
    Shown LoginWith(LoginCall& call, std::vector<OperatorStep> steps)
    {
        Shown shown;
        // The timer goes with the call: a call that shows no dialog must not leave it to the next one.
        QTimer operatorTimer;
        operatorTimer.setSingleShot(true);
        // shown is captured by reference, which holds because the timer fires while Login is still
        // running below; the steps are copied.
        QObject::connect(&operatorTimer, &QTimer::timeout, [&shown, steps] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr)
                return;
            // Read before any step runs, so it records what the dialog was opened with and not
            // what the steps typed.
            shown = {true, dialog->windowTitle().toStdString(), ControlsOf(dialog).userName->text().toStdString()};
            for (const OperatorStep& step : steps) {
                // An earlier step may have ended the dialog. The pointer is only compared here,
                // not followed, as the widget may be gone.
                if (QApplication::activeModalWidget() != dialog)
                    return;
                const Controls controls = ControlsOf(dialog);
                if (step.userName != nullptr)
                    controls.userName->setText(step.userName);
                if (step.password != nullptr)
                    controls.password->setText(step.password);
                // reject() is what QDialog itself does on Escape.
                if (*step.button == '\0')
                    static_cast<QDialog*>(dialog)->reject();
                else
                    Press(dialog, step.button);
            }
            if (QApplication::activeModalWidget() == dialog)
                static_cast<QDialog*>(dialog)->reject();
        });
        // A timeout of 0 fires as soon as an event loop runs, here that of the dialog. It has to
        // be started first because Login does not return until the dialog ends.
        operatorTimer.start(0);
        EXPECT_EQ(login_test::Login(m_login, call), S_OK);
        return shown;
    }

    PrivateRoot m_root;
    CPromptingLoginDocument* m_document = static_cast<CPromptingLoginDocument*>(
        RUNTIME_CLASS(CPromptingLoginDocument)->CreateObject());
    CComPtr<IDispatch> m_login;
};

// One run of the dialog with what must come back. Where no login succeeds, the cases expect level
// 4 and the name and password that were passed in.
struct DialogCase {
    const char* name;
    const char* passedUserName;
    std::vector<OperatorStep> steps;
    int refusals;  // message boxes that said the name or password was wrong
    SCODE result;
    SHORT level;
    const char* userName;  // after the call
    const char* password;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoginDialogCaseTest : public LoginDialogTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(LoginDialogCaseTest, TheOperatorsAnswerComesBackByReference)
{
    const DialogCase& c = GetParam();
    // Queued before the call, one answer for each expected refusal, because the boxes come up
    // inside Login where the test body cannot answer them.
    for (int i = 0; i < c.refusals; ++i)
        QueueMessageBoxAnswer(IDOK);
    // No account has this password, so its return after a cancelled call shows that nothing was
    // written back.
    LoginCall call{c.passedUserName, "last password"};
    // With an owner window the operator is asked; the test without one sees no dialog.
    call.owner = 0x4711;
    const Shown shown = LoginWith(call, c.steps);
    EXPECT_TRUE(shown.dialog);
    EXPECT_EQ(shown.caption, "Login test");
    EXPECT_EQ(shown.userName, c.passedUserName) << "the user name passed is filled in";
    EXPECT_EQ(call.result, c.result);
    EXPECT_EQ(call.level, c.level);
    EXPECT_EQ(call.userName, c.userName);
    EXPECT_EQ(call.password, c.password);
    const std::vector<ShownMessageBox> boxes = TakeShownMessageBoxes();
    // Stops here on a wrong count, so the loop below cannot pass merely because no box was shown.
    ASSERT_EQ(boxes.size(), std::size_t(c.refusals));
    for (const ShownMessageBox& box : boxes) {
        EXPECT_STREQ(box.text, "Unknown user name or wrong password.");
        EXPECT_STREQ(box.caption, "Login Server") << "the server's own title";
    }
}

// WrongThenRight opens for inst and tries pw3, which is oper's password: one refusal, the field is
// emptied, and pw1 then gives level 1. AnotherUser opens for oper but logs in as inst, so the name
// that comes back is the typed one. EscapeAfterARefusal shows that a refused try leaves no trace
// in the values returned.
INSTANTIATE_TEST_SUITE_P(
    Operator, LoginDialogCaseTest,
    ::testing::Values(
        DialogCase{"RightPassword", "oper", {{nullptr, "pw3", "OK"}}, 0, S_OK, 3, "oper", "pw3"},
        DialogCase{
            "WrongThenRight", "inst", {{nullptr, "pw3", "OK"}, {nullptr, "pw1", "OK"}}, 1, S_OK, 1, "inst", "pw1"},
        DialogCase{"AnotherUser", "oper", {{"inst", "pw1", "OK"}}, 0, S_OK, 1, "inst", "pw1"},
        DialogCase{"UnknownUser", "", {{"nobody", "pw1", "OK"}, {"inst", "pw1", "OK"}}, 1, S_OK, 1, "inst", "pw1"},
        DialogCase{"Cancel", "oper", {{nullptr, "pw3", "Cancel"}}, 0, kLoginCancelled, 4, "oper", "last password"},
        DialogCase{"EscapeAfterARefusal",
                   "oper",
                   {{nullptr, "bad", "OK"}, {nullptr, nullptr, ""}},
                   1,
                   kLoginCancelled,
                   4,
                   "oper",
                   "last password"}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

TEST_F(LoginDialogTest, AnUnreadableStoreEndsTheDialogWithAFailure)
{
    // Replaces the store saved in SetUp with a line that has no tabs, which Load rejects as
    // malformed. The temporary stream closes at the end of the statement, so the text is on disk
    // before the login.
    std::ofstream(CUserStore::DefaultPath()) << "garbage\n";
    QueueMessageBoxAnswer(IDOK);
    LoginCall call{"inst", ""};
    call.owner = 0x4711;
    // The password is the right one for inst, so the failure can come only from the store.
    LoginWith(call, {{nullptr, "pw1", "OK"}});
    EXPECT_EQ(call.result, E_FAIL);
    EXPECT_EQ(call.level, 4);
    const std::vector<ShownMessageBox> boxes = TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, "The user store cannot be read.");
}

TEST_F(LoginDialogTest, ACallerWithoutAWindowIsCheckedWithoutADialog)
{
    LoginCall call{"oper", "pw3"};
    // No steps are needed: with no modal dialog the timer's handler returns at once, if it fires
    // at all, and shown keeps its false.
    const Shown shown = LoginWith(call, {});
    EXPECT_FALSE(shown.dialog);
    EXPECT_EQ(call.result, S_OK);
    EXPECT_EQ(call.level, 3);
}

// Takes the screen settings away while it lives.
class NoScreen {
public:
    NoScreen()
    {
        for (Setting& setting : m_settings)
            if (const char* value = std::getenv(setting.name)) {
                // Copied before unsetenv, because the pointer from getenv need not stay valid once
                // the environment changes.
                setting.value = value;
                setting.wasSet = true;
                unsetenv(setting.name);
            }
    }
    // A copy would restore the settings a second time when it is destroyed, perhaps while the
    // other still hides them.
    NoScreen(const NoScreen&) = delete;
    NoScreen& operator=(const NoScreen&) = delete;
    ~NoScreen()
    {
        for (const Setting& setting : m_settings)
            if (setting.wasSet)
                setenv(setting.name, setting.value.c_str(), 1);
    }

private:
    struct Setting {
        const char* name;
        std::string value;
        // Tells a variable that was set to an empty text from one that was not set, so that each
        // goes back to what it was.
        bool wasSet = false;
    };
    // The same three names that CanShowWindows looks for; one left in place would let the dialog
    // appear.
    Setting m_settings[3] = {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"QT_QPA_PLATFORM", {}}};
};

TEST_F(LoginDialogTest, WithoutAScreenWhatWasPassedIsChecked)
{
    // Only the variables go; the Qt application made for the suite keeps running. CanShowWindows
    // reads the environment on each call, so it sees the change at once.
    const NoScreen noScreen;
    LoginCall call{"inst", "pw1"};
    call.owner = 0x4711;
    const Shown shown = LoginWith(call, {});
    EXPECT_FALSE(shown.dialog);
    EXPECT_EQ(call.result, S_OK);
    EXPECT_EQ(call.level, 1);
}

// The profile editor: the operator's steps fill the old password, the new one and its confirmation
// (null leaves a field as it is) and press a button ("OK", "Cancel", or "" for Escape).
struct ProfileStep {
    const char* oldPassword;
    const char* newPassword;
    const char* confirmation;
    const char* button;
};

// The password is what the store must accept for oper at the end: the new one after a change,
// still pw3 after a cancelled edit.
struct ProfileCase {
    const char* name;
    std::vector<ProfileStep> steps;
    std::vector<std::string> messages;  // the message boxes shown, in order
    SCODE result;
    const char* password;  // oper's password afterwards
};

void PrintTo(const ProfileCase& c, std::ostream* out)
{
    *out << c.name;
}

// The password fields of the profile editor, in the order of the template.
std::vector<QLineEdit*> PasswordFieldsOf(QWidget* dialog)
{
    std::vector<QLineEdit*> fields;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (edit->echoMode() == QLineEdit::Password)
            fields.push_back(edit);
    // Sorted from top to bottom, because findChildren gives no promise about the order on screen.
    // The steps rely on old, new, confirmation.
    std::sort(fields.begin(), fields.end(), [](QLineEdit* a, QLineEdit* b) { return a->y() < b->y(); });
    return fields;
}

// Calls UserProfile for oper (password pw3) from an owner window, the steps run in the editor it shows.
SCODE EditProfileWith(IDispatch* login, const std::vector<ProfileStep>& steps, std::string& caption)
{
    QTimer operatorTimer;
    operatorTimer.setSingleShot(true);
    QObject::connect(&operatorTimer, &QTimer::timeout, [&caption, steps] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        caption = dialog->windowTitle().toStdString();
        // Saves a picture of the editor before the steps change it. Without a window for the
        // handle the picture is skipped and the steps still run.
        const QVariant handle = dialog->property("corvaneHwnd");
        if (CWnd* window = CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>()))) {
            const std::filesystem::path folder = std::filesystem::path(CORVANE_BINARY_DIR) / "artefacts";
            std::filesystem::create_directories(folder);
            SaveWindowPicture(*window, (folder / "profile-editor.png").c_str());
        }
        for (const ProfileStep& step : steps) {
            if (QApplication::activeModalWidget() != dialog)
                return;
            const std::vector<QLineEdit*> fields = PasswordFieldsOf(dialog);
            ASSERT_EQ(fields.size(), 3u);
            const char* texts[] = {step.oldPassword, step.newPassword, step.confirmation};
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (texts[i] != nullptr)
                    fields[i]->setText(texts[i]);
            if (*step.button == '\0')
                static_cast<QDialog*>(dialog)->reject();
            else
                Press(dialog, step.button);
        }
        if (QApplication::activeModalWidget() == dialog)
            static_cast<QDialog*>(dialog)->reject();
    });
    operatorTimer.start(0);
    BSTR texts[] = {BstrFromUtf8("oper"), BstrFromUtf8("pw3"), BstrFromUtf8("Profile test")};
    // DISPPARAMS holds the arguments last to first, so args[7] is the first parameter and args[0]
    // the eighth.
    VARIANT args[8];
    for (VARIANT& arg : args)
        VariantInit(&arg);
    args[7].vt = VT_BOOL;
    args[7].boolVal = VARIANT_FALSE;
    args[6].vt = VT_BSTR;
    args[6].bstrVal = texts[0];
    args[5].vt = VT_BSTR;
    args[5].bstrVal = texts[1];
    args[4].vt = VT_I4;
    args[4].lVal = 0x4711;
    args[3].vt = VT_BSTR;
    args[2].vt = VT_BSTR;
    args[2].bstrVal = texts[2];
    args[1].vt = VT_I4;
    args[0].vt = VT_I4;
    DISPPARAMS params{args, nullptr, 8, 0};
    VARIANT answer;
    VariantInit(&answer);
    const HRESULT hr = login->Invoke(CLoginDocument::kUserProfile, IID_NULL, 0, DISPATCH_METHOD, &params, &answer,
                                     nullptr, nullptr);
    // Arguments passed by value stay the caller's, so they are freed here once Invoke has
    // returned.
    for (BSTR text : texts)
        SysFreeString(text);
    EXPECT_EQ(hr, S_OK);
    // The result comes back as an error variant. Any other type becomes E_UNEXPECTED, which no
    // case expects, so it fails the comparison.
    return answer.vt == VT_ERROR ? answer.scode : E_UNEXPECTED;
}

class ProfileEditorTest : public LoginDialogTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileEditorTest, TheOperatorChangesHisOwnPasswordWithTheOldOneAndTheNewOneTwice)
{
    const ProfileCase& c = GetParam();
    for (std::size_t i = 0; i < c.messages.size(); ++i)
        QueueMessageBoxAnswer(IDOK);
    std::string caption;
    EXPECT_EQ(EditProfileWith(m_login, c.steps, caption), c.result);
    EXPECT_EQ(caption, "Profile test");
    std::vector<std::string> messages;
    for (const ShownMessageBox& box : TakeShownMessageBoxes())
        messages.emplace_back(box.text);
    EXPECT_EQ(messages, c.messages);
    // A fresh store object reads the file again, so the checks see what was really saved. Level 3
    // must survive the change of password, and inst's account must be untouched by it.
    CUserStore store(CUserStore::DefaultPath());
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.Verify("oper", c.password), std::optional<SHORT>(3));
    EXPECT_EQ(store.Verify("inst", "pw1"), std::optional<SHORT>(1));
    std::ifstream file(CUserStore::DefaultPath());
    const std::string contents((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(contents.find("new secret"), std::string::npos) << "kept as a hash only";
}

// In WrongOldPasswordThenRight the first try uses pw1, which is inst's password and not oper's;
// the second try changes it. In ConfirmationDiffersThenCancel the old password is right and the
// confirmation has two letters swapped, so the comparison alone stops it. Escape fills all three
// fields correctly and still must leave pw3 in force.
INSTANTIATE_TEST_SUITE_P(
    Operator, ProfileEditorTest,
    ::testing::Values(ProfileCase{"Changed", {{"pw3", "new secret", "new secret", "OK"}}, {}, S_OK, "new secret"},
                      ProfileCase{
                          "WrongOldPasswordThenRight",
                          {{"pw1", "new secret", "new secret", "OK"}, {"pw3", "new secret", "new secret", "OK"}},
                          {"The old password is wrong."},
                          S_OK,
                          "new secret"},
                      ProfileCase{"ConfirmationDiffersThenCancel",
                                  {{"pw3", "new secret", "new secert", "OK"}, {nullptr, nullptr, nullptr, "Cancel"}},
                                  {"The new password and its confirmation differ."},
                                  kLoginCancelled,
                                  "pw3"},
                      ProfileCase{"Escape", {{"pw3", "new secret", "new secret", ""}}, {}, kLoginCancelled, "pw3"}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

TEST_F(LoginDialogTest, WithoutAScreenAProfileIsOnlyChecked)
{
    const NoScreen noScreen;
    std::string caption;
    // The name and password passed, oper and pw3, are right, so the check alone answers S_OK; the
    // missing steps are never asked for.
    EXPECT_EQ(EditProfileWith(m_login, {}, caption), S_OK);
    EXPECT_TRUE(caption.empty()) << "no editor shows";
}

}  // namespace
