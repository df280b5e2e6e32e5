// CLoginServerDriver: the client of the outside login server "Log.Document.1". Each use makes
// one on the stack, creates the server's object (CreateDispatch, one attempt), calls one member
// and lets the driver release it. Failures of the call itself are thrown as the driver's
// exceptions (see platform/mfc/DispatchDriver.h). UI thread.
#pragma once

#include "platform/mfc/DispatchDriver.h"

namespace corvane::corv {

inline constexpr char kLoginServerProgId[] = "Log.Document.1";

class CLoginServerDriver : public COleDispatchDriver {
public:
    static constexpr DISPID kDispidUserProfile = 0x2011;
    static constexpr DISPID kDispidLogin = 0x2012;

    using COleDispatchDriver::COleDispatchDriver;

    // Asks the operator to log in. userName and password are in and out (the caller keeps
    // ownership of whatever they hold afterwards), as is accessLevel. 0 when an operator
    // logged in; any other SCODE for a failure or a cancel.
    SCODE Login(BSTR* userName, BSTR* password, SHORT* accessLevel, LONG owner, LPCTSTR caption);
    // Lets the operator edit the profile of userName; the server's answer.
    SCODE UserProfile(LPCTSTR userName, LPCTSTR password, LONG owner, LPCTSTR caption);
};

}  // namespace corvane::corv
