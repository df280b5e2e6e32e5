// The operator's login at start-up and the User Profile command: the application's side of
// the login server.
#include "corv/core/CorvApp.h"

#include "corv/core/LoginServerDriver.h"
#include "corv/res/resource.h"

#include "shared/SwallowedException.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Bstr.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

namespace {

// The two strings the login server fills in, freed whatever happens.
class CLoginStrings {
public:
    CLoginStrings(const CString& userName, const CString& password)
        : m_userName(BstrFromUtf8(userName.GetString())), m_password(BstrFromUtf8(password.GetString()))
    {
    }
    CLoginStrings(const CLoginStrings&) = delete;
    CLoginStrings& operator=(const CLoginStrings&) = delete;
    ~CLoginStrings()
    {
        SysFreeString(m_userName);
        SysFreeString(m_password);
    }

    BSTR m_userName;
    BSTR m_password;
};

CString FromBstr(BSTR text)
{
    return CString(Utf8FromBstr(text).c_str());
}

}  // namespace

BOOL CCorvApp::LogIn(CLoginServerDriver& loginServer)
{
    CLoginStrings strings(m_strUserName, m_strPassword);
    SHORT level = m_nAccessLevel;
    try {
        while (level > kHighestConfiguringLevel) {
            if (loginServer.Login(&strings.m_userName, &strings.m_password, &level, MainWindowHandle(), m_pszAppName) !=
                S_OK)
                return FALSE;
            if (level > kHighestConfiguringLevel)
                AfxMessageBox(IDS_INVALID_ACCESS_LEVEL);
        }
    } catch (CException*) {
        // A server that fails the call lets no one in.
        SwallowCurrentException(LogCategory::Automation, "login");
        return FALSE;
    }
    m_nAccessLevel = level;
    m_strUserName = FromBstr(strings.m_userName);
    m_strPassword = FromBstr(strings.m_password);
    m_bLoggedIn = TRUE;
    return TRUE;
}

void CCorvApp::OnUserProfile()
{
    CLoginServerDriver loginServer;
    if (!loginServer.CreateDispatch(kLoginServerProgId)) {
        AfxMessageBox(IDS_NO_LOGIN_SERVER_REGISTERED);
        return;
    }
    try {
        loginServer.UserProfile(m_strUserName, m_strPassword, MainWindowHandle(), m_pszAppName);
    } catch (CException*) {
        // The profile editor's answer is not looked at, and neither is its failure.
        SwallowCurrentException(LogCategory::Automation, "user profile");
    }
}

}  // namespace corvane::corv
