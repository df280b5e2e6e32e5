/*
 * Answers automation calls for login and user profile by checking names and passwords against the
 * user store. Both methods take one of two ways: with an owner window they go through the virtual
 * AskOperator or EditProfile, which a derived class can replace with a dialog, and without one
 * they call CheckLogin directly. The store's exceptions are turned into SCODEs in CheckLogin and
 * ChangePassword.
 */
#include "outside/login/LoginDocument.h"

#include "outside/login/UserStore.h"
#include "platform/ole/Bstr.h"

#include <exception>
#include <optional>
#include <stdexcept>

IMPLEMENT_DYNCREATE(CLoginDocument, CCmdTarget)

BEGIN_DISPATCH_MAP(CLoginDocument, CCmdTarget)
    DISP_FUNCTION_ID(CLoginDocument, "UserProfile", CLoginDocument::kUserProfile, UserProfile, VT_ERROR,
                     VTS_BOOL VTS_BSTR VTS_BSTR VTS_I4 VTS_BSTR VTS_BSTR VTS_I4 VTS_I4)
    DISP_FUNCTION_ID(CLoginDocument, "Login", CLoginDocument::kLogin, Login, VT_ERROR,
                     VTS_BOOL VTS_PBSTR VTS_PBSTR VTS_PI2 VTS_I4 VTS_BSTR VTS_BSTR VTS_I4 VTS_I4)
END_DISPATCH_MAP()

namespace {

// The account's level, nullopt when the name or password is wrong; throws when the store cannot be read.
std::optional<SHORT> Check(const std::string& userName, const std::string& password)
{
    // The store is read anew for each check, so a password changed elsewhere counts from the next
    // login on.
    CUserStore store(CUserStore::DefaultPath());
    store.LoadOrCreate();
    return store.Verify(userName, password);
}

void Replace(BSTR* target, const std::string& text)
{
    // The caller's string is freed before its pointer is overwritten, as by-reference BSTR
    // arguments require; otherwise it would leak.
    SysFreeString(*target);
    *target = BstrFromUtf8(text);
}

}  // namespace

SCODE CheckLogin(const std::string& userName, const std::string& password, SHORT* level)
{
    try {
        const std::optional<SHORT> found = Check(userName, password);
        if (!found)
            return E_ACCESSDENIED;
        *level = *found;
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

SCODE ChangePassword(const std::string& userName, const std::string& oldPassword, const std::string& newPassword)
{
    try {
        CUserStore store(CUserStore::DefaultPath());
        store.LoadOrCreate();
        const std::optional<SHORT> level = store.Verify(userName, oldPassword);
        if (!level)
            return E_ACCESSDENIED;
        // SetAccount replaces the whole account, so the level just verified has to be passed along
        // to be kept.
        store.SetAccount(userName, newPassword, *level);
        store.Save();
        return S_OK;
    } catch (const std::invalid_argument&) {
        // Must come before the std::exception handler, which would also catch this derived type
        // and answer E_FAIL.
        return E_INVALIDARG;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

CLoginDocument::CLoginDocument()
{
    EnableAutomation();
}

SCODE CLoginDocument::AskOperator(LPCTSTR, std::string& userName, std::string& password, SHORT& level)
{
    return CheckLogin(userName, password, &level);
}

LONG CLoginDocument::Login(LONG, BSTR* pUserName, BSTR* pPassword, SHORT* pAccessLevel, LONG hOwner, LPCTSTR,
                           LPCTSTR lpszCaption, LONG, LONG)
{
    // AskOperator may change these copies freely; the caller's arguments are written only after
    // S_OK.
    std::string userName = Utf8FromBstr(*pUserName);
    std::string password = Utf8FromBstr(*pPassword);
    SHORT level = 0;
    const SCODE result = hOwner != 0 ? AskOperator(lpszCaption, userName, password, level)
                                     : CheckLogin(userName, password, &level);
    if (result != S_OK)
        return result;
    Replace(pUserName, userName);
    Replace(pPassword, password);
    *pAccessLevel = level;
    return result;
}

SCODE CLoginDocument::EditProfile(LPCTSTR, const std::string& userName, const std::string& password)
{
    SHORT level = 0;
    return CheckLogin(userName, password, &level);
}

LONG CLoginDocument::UserProfile(LONG, LPCTSTR lpszUserName, LPCTSTR lpszPassword, LONG hOwner, LPCTSTR,
                                 LPCTSTR lpszCaption, LONG, LONG)
{
    // A null argument counts as an empty string, because std::string cannot be built from a null
    // pointer.
    const std::string userName = lpszUserName ? lpszUserName : "";
    const std::string password = lpszPassword ? lpszPassword : "";
    if (hOwner != 0)
        return EditProfile(lpszCaption, userName, password);
    SHORT level = 0;
    return CheckLogin(userName, password, &level);
}
