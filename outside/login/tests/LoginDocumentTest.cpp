// The login object called in process through IDispatch, as the configuration server calls it.
#include "outside/login/LoginDocument.h"
#include "outside/login/UserStore.h"
#include "outside/login/tests/LoginTestSupport.h"

#include <fstream>
#include <optional>
#include <utility>

using login_test::LoginCall;
using login_test::PrivateRoot;

namespace {

// Gives a test its own account store and a login object that is reached through IDispatch alone.
// The object carries two references, the one CreateObject starts with and the one
// GetIDispatch(TRUE) adds, and TearDown gives back both.
class LoginDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        login_test::SaveTestAccounts();
        // Attach takes over the reference that GetIDispatch(TRUE) added without adding another, so
        // the single Release in TearDown balances it.
        m_login.Attach(m_document->GetIDispatch(TRUE));
    }
    void TearDown() override
    {
        m_login.Release();
        m_document->InternalRelease();
    }

    // Calls the member with eight arguments, which IDispatch wants last first: args[7] is the
    // first one and args[0] the last. The return value says whether the call went through; the
    // outcome of the check comes back in `result`.
    HRESULT UserProfile(const char* userName, const char* password, SCODE& result)
    {
        BSTR texts[] = {BstrFromUtf8(userName), BstrFromUtf8(password), BstrFromUtf8("Login test")};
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
        args[3].vt = VT_BSTR;
        args[2].vt = VT_BSTR;
        args[2].bstrVal = texts[2];
        args[1].vt = VT_I4;
        args[0].vt = VT_I4;
        args[0].lVal = 2;
        DISPPARAMS params{args, nullptr, 8, 0};
        VARIANT answer;
        VariantInit(&answer);
        const HRESULT hr = m_login->Invoke(CLoginDocument::kUserProfile, IID_NULL, 0, DISPATCH_METHOD, &params, &answer,
                                           nullptr, nullptr);
        // The object answers with an error variant that holds an SCODE, S_OK included. An answer
        // of another type becomes E_UNEXPECTED, so it can't pass for a success.
        result = answer.vt == VT_ERROR ? answer.scode : E_UNEXPECTED;
        // The strings went in by value, so they still belong to this method.
        for (BSTR text : texts)
            SysFreeString(text);
        return hr;
    }

    // Declared first so that CORVANE_ROOT is set before the object below is created and is cleared
    // after the other members are gone.
    PrivateRoot m_root;
    CLoginDocument* m_document = static_cast<CLoginDocument*>(RUNTIME_CLASS(CLoginDocument)->CreateObject());
    CComPtr<IDispatch> m_login;
};

struct LoginCase {
    const char* userName;
    const char* password;
    SCODE result;
    SHORT level;  // after the call; 4 is what the caller passed in
};

TEST_F(LoginDocumentTest, LoginAnswersTheLevelByReferenceOnlyForTheRightPassword)
{
    // The third case gives a real password of another account. Where login is refused, the level
    // must stay at the 4 the caller passed in.
    const LoginCase cases[] = {
        {"inst", "pw1", S_OK, 1},           {"oper", "pw3", S_OK, 3},
        {"inst", "pw3", E_ACCESSDENIED, 4}, {"nobody", "pw1", E_ACCESSDENIED, 4},
        {"", "", E_ACCESSDENIED, 4},
    };
    for (const LoginCase& c : cases) {
        // A new call for each case restarts level at 4 and result at E_UNEXPECTED, so nothing
        // carries over from the case before.
        LoginCall call{c.userName, c.password};
        // A refused login is still a successful Invoke; the refusal is in call.result.
        ASSERT_EQ(login_test::Login(m_login, call), S_OK) << c.userName;
        EXPECT_EQ(call.result, c.result) << c.userName << " / " << c.password;
        EXPECT_EQ(call.level, c.level) << c.userName << " / " << c.password;
        // Name and password travel by reference, so the object could replace them; they must come
        // back as they went in.
        EXPECT_EQ(call.userName, c.userName);
        EXPECT_EQ(call.password, c.password);
    }
}

TEST_F(LoginDocumentTest, UnreadableStoreFailsTheLogin)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // login. E_FAIL keeps a broken store apart from a wrong password, which gives E_ACCESSDENIED.
    std::ofstream(CUserStore::DefaultPath()) << "garbage\n";
    LoginCall call{"inst", "pw1"};
    ASSERT_EQ(login_test::Login(m_login, call), S_OK);
    EXPECT_EQ(call.result, E_FAIL);
    EXPECT_EQ(call.level, 4);
}

TEST_F(LoginDocumentTest, UserProfileChecksTheAccount)
{
    SCODE result = E_UNEXPECTED;
    ASSERT_EQ(UserProfile("inst", "pw1", result), S_OK);
    EXPECT_EQ(result, S_OK);
    ASSERT_EQ(UserProfile("inst", "wrong", result), S_OK);
    EXPECT_EQ(result, E_ACCESSDENIED);
}

struct PasswordChangeCase {
    const char* name;
    const char* userName;
    const char* oldPassword;
    const char* newPassword;
    SCODE result;
};

TEST_F(LoginDocumentTest, APasswordChangesOnlyWithTheOldOneAndKeepsTheLevel)
{
    const PasswordChangeCase cases[] = {
        {"changed", "oper", "pw3", "new secret", S_OK},
        {"emptied", "oper", "pw3", "", S_OK},
        {"wrong old password", "oper", "pw1", "new secret", E_ACCESSDENIED},
        {"unknown user", "nobody", "pw3", "new secret", E_ACCESSDENIED},
        {"unstorable", "oper", "pw3", "two\nlines", E_INVALIDARG},
    };
    for (const PasswordChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful case replaces oper's password, so the accounts are written anew; otherwise
        // "emptied" would find "new secret" where it expects "pw3".
        login_test::SaveTestAccounts();
        EXPECT_EQ(ChangePassword(c.userName, c.oldPassword, c.newPassword), c.result);
        const bool changed = c.result == S_OK;
        // A separate store loads the file, so the checks below see what was saved and not what
        // some object holds in memory.
        CUserStore store(CUserStore::DefaultPath());
        ASSERT_TRUE(store.Load());
        // Exactly one of the two passwords may work afterwards, and it must still give level 3.
        // This relies on no case using "pw3" as the new password.
        EXPECT_EQ(store.Verify("oper", c.newPassword), changed ? std::optional<SHORT>(3) : std::nullopt);
        EXPECT_EQ(store.Verify("oper", "pw3"), changed ? std::nullopt : std::optional<SHORT>(3));
        EXPECT_EQ(store.Verify("inst", "pw1"), std::optional<SHORT>(1));
    }
    std::ofstream(CUserStore::DefaultPath()) << "garbage\n";
    EXPECT_EQ(ChangePassword("oper", "pw3", "new secret"), E_FAIL);
}

TEST_F(LoginDocumentTest, MembersResolveByName)
{
    const std::pair<const char*, DISPID> members[] = {{"Login", CLoginDocument::kLogin},
                                                      {"UserProfile", CLoginDocument::kUserProfile}};
    for (const auto& [name, dispid] : members) {
        // GetIDsOfNames takes pointers to writable text, hence a local copy that lives until the
        // call returns.
        std::u16string wide = Utf16FromUtf8(name);
        LPOLESTR names[] = {wide.data()};
        DISPID found = DISPID_UNKNOWN;
        EXPECT_EQ(m_login->GetIDsOfNames(IID_NULL, names, 1, 0, &found), S_OK);
        EXPECT_EQ(found, dispid);
    }
}

}  // namespace
