#include "outside/login/LoginDocument.h"

#include "outside/login/UserStore.h"
#include "platform/ole/Bstr.h"

#include <exception>
#include <optional>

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
    CUserStore store(CUserStore::DefaultPath());
    store.LoadOrCreate();
    return store.Verify(userName, password);
}

// Check as an SCODE, with the level in *level on success.
SCODE CheckedLogin(const std::string& userName, const std::string& password, SHORT* level)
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

}  // namespace

CLoginDocument::CLoginDocument()
{
    EnableAutomation();
}

LONG CLoginDocument::Login(LONG, BSTR* pUserName, BSTR* pPassword, SHORT* pAccessLevel, LONG, LPCTSTR, LPCTSTR,
                           LONG, LONG)
{
    const std::string userName = Utf8FromBstr(*pUserName);
    const std::string password = Utf8FromBstr(*pPassword);
    SHORT level = 0;
    const SCODE result = CheckedLogin(userName, password, &level);
    if (result == S_OK)
        *pAccessLevel = level;
    return result;
}

LONG CLoginDocument::UserProfile(LONG, LPCTSTR lpszUserName, LPCTSTR lpszPassword, LONG, LPCTSTR, LPCTSTR, LONG,
                                 LONG)
{
    SHORT level = 0;
    return CheckedLogin(lpszUserName ? lpszUserName : "", lpszPassword ? lpszPassword : "", &level);
}
