// CLoginDocument: the automation object "Log.Document.1" of the login server. It checks the user name and
// password it is given against the user store (CUserStore at its default path) and answers the account's
// access level; it shows no dialog.
//
// Members (methods; the result is an SCODE):
//   Login (0x2012): BOOL, BSTR* user name, BSTR* password, I2* access level, I4 owner window, string,
//     string caption, I4, I4. S_OK when the account exists and the password is its own: the level is written
//     back as the account's; the user name and password, already the operator's, stay as they are. E_ACCESSDENIED for an unknown user or a
//     wrong password, E_FAIL when the store cannot be read; the by-reference arguments are then untouched.
//   UserProfile (0x2011): BOOL, string user name, string password, I4 owner window, string, string caption,
//     I4, I4. S_OK for a valid account, E_ACCESSDENIED or E_FAIL as for Login; changes nothing.
// The flag, owner window, the unnamed string and the two trailing numbers are accepted and not used.
//
// Threads: the apartment's main thread, as every automation object.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchMap.h"

class CLoginDocument : public CCmdTarget {
    DECLARE_DYNCREATE(CLoginDocument)

public:
    static constexpr DISPID kLogin = 0x2012;
    static constexpr DISPID kUserProfile = 0x2011;

    CLoginDocument();

protected:
    LONG Login(LONG bFlag, BSTR* pUserName, BSTR* pPassword, SHORT* pAccessLevel, LONG hOwner, LPCTSTR lpszUnused,
               LPCTSTR lpszCaption, LONG lReserved, LONG lMode);
    LONG UserProfile(LONG bFlag, LPCTSTR lpszUserName, LPCTSTR lpszPassword, LONG hOwner, LPCTSTR lpszUnused,
                     LPCTSTR lpszCaption, LONG lReserved, LONG lMode);

    DECLARE_DISPATCH_MAP()
};
