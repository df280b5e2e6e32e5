#include "corv/core/LoginServerDriver.h"

namespace corvane::corv {

namespace {

// The constant arguments every call passes; their meaning is the server's.
constexpr BOOL kFlag = FALSE;
constexpr LONG kReserved = 0;
constexpr LONG kMode = 2;
// The unnamed string argument: empty, which automation does not tell apart from a null BSTR.
constexpr LPCTSTR kNoText = "";

LPCTSTR TextOrEmpty(LPCTSTR text)
{
    return text != nullptr ? text : kNoText;
}

}  // namespace

SCODE CLoginServerDriver::Login(BSTR* userName, BSTR* password, SHORT* accessLevel, LONG owner, LPCTSTR caption)
{
    static const BYTE params[] = VTS_BOOL VTS_PBSTR VTS_PBSTR VTS_PI2 VTS_I4 VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
    SCODE result = E_FAIL;
    InvokeHelper(kDispidLogin, DISPATCH_METHOD, VT_ERROR, &result, params, kFlag, userName, password, accessLevel,
                 owner, kNoText, TextOrEmpty(caption), kReserved, kMode);
    return result;
}

SCODE CLoginServerDriver::UserProfile(LPCTSTR userName, LPCTSTR password, LONG owner, LPCTSTR caption)
{
    static const BYTE params[] = VTS_BOOL VTS_BSTR VTS_BSTR VTS_I4 VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
    SCODE result = E_FAIL;
    InvokeHelper(kDispidUserProfile, DISPATCH_METHOD, VT_ERROR, &result, params, kFlag, TextOrEmpty(userName),
                 TextOrEmpty(password), owner, kNoText, TextOrEmpty(caption), kReserved, kMode);
    return result;
}

}  // namespace corvane::corv
