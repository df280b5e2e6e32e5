// CLoginDocument: the automation object "Log.Document.1" of the login server. It checks a user name and
// password against the user store (CUserStore at its default path) and answers the account's access level.
//
// Members (methods; the result is an SCODE):
//   Login (0x2012): BOOL, BSTR* user name, BSTR* password, I2* access level, I4 owner window, string,
//     string caption, I4, I4. The operator is asked (AskOperator) when the caller names an owner window;
//     otherwise the user name and password passed are checked. S_OK when the account exists and the
//     password is its own: the user name, password and level are written back as the operator's.
//     E_ACCESSDENIED for an unknown user or a wrong password, E_FAIL when the store cannot be read,
//     kLoginCancelled when the operator cancelled; the by-reference arguments are then untouched.
//   UserProfile (0x2011): BOOL, string user name, string password, I4 owner window, string, string caption,
//     I4, I4. With an owner window the operator edits his profile (EditProfile): S_OK once his password is
//     changed, kLoginCancelled when he cancelled, E_FAIL when the store cannot be read or written. Without
//     one: S_OK for a valid account, E_ACCESSDENIED or E_FAIL as for Login, and nothing changes.
// The flag, the unnamed string and the two trailing numbers are accepted and not used.
//
// Threads: the apartment's main thread, as every automation object.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchMap.h"

#include <string>

// The answer of a login the operator cancelled: the Win32 error ERROR_CANCELLED as an HRESULT.
inline constexpr SCODE kLoginCancelled = static_cast<SCODE>(0x800704C7);

// Checks userName and password against the user store (created on first use, see CUserStore): S_OK with the
// account's level in *level, E_ACCESSDENIED for an unknown user or a wrong password, E_FAIL when the store
// cannot be read or written (*level then untouched).
SCODE CheckLogin(const std::string& userName, const std::string& password, SHORT* level);

// Gives the account of userName the password newPassword when oldPassword is its own, keeping its level:
// S_OK once saved; E_ACCESSDENIED for an unknown user or a wrong old password; E_INVALIDARG for a new
// password the store cannot keep (one with a newline or NUL); E_FAIL when the store cannot be read or
// written. Nothing changes unless S_OK.
SCODE ChangePassword(const std::string& userName, const std::string& oldPassword, const std::string& newPassword);

class CLoginDocument : public CCmdTarget {
    DECLARE_DYNCREATE(CLoginDocument)

public:
    static constexpr DISPID kLogin = 0x2012;
    static constexpr DISPID kUserProfile = 0x2011;

    CLoginDocument();

protected:
    // Asks the operator for the login of an owner window's program: userName and password come in as the
    // caller passed them and go out as the operator's, with the level, on S_OK; other answers as Login's.
    // The base asks nobody: it checks what was passed.
    virtual SCODE AskOperator(LPCTSTR caption, std::string& userName, std::string& password, SHORT& level);
    // Lets the operator of an owner window's program change the password of userName; answers as
    // UserProfile. The base asks nobody: it checks what was passed, as for a caller without a window.
    virtual SCODE EditProfile(LPCTSTR caption, const std::string& userName, const std::string& password);

    LONG Login(LONG bFlag, BSTR* pUserName, BSTR* pPassword, SHORT* pAccessLevel, LONG hOwner, LPCTSTR lpszUnused,
               LPCTSTR lpszCaption, LONG lReserved, LONG lMode);
    LONG UserProfile(LONG bFlag, LPCTSTR lpszUserName, LPCTSTR lpszPassword, LONG hOwner, LPCTSTR lpszUnused,
                     LPCTSTR lpszCaption, LONG lReserved, LONG lMode);

    DECLARE_DISPATCH_MAP()
};
