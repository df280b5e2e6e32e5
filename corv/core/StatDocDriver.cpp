/*
 * Gives the status server's automation members typed C++ calls. Properties go through GetProperty
 * and SetProperty, methods through InvokeHelper with a list of argument types. The SCODE a method
 * returns is the server's own answer, carried as the call's VT_ERROR result; a call that fails
 * throws instead, so callers have both to deal with.
 */
#include "corv/core/StatDocDriver.h"

#include "shared/StatusServerDispids.h"

namespace corvane::corv {

namespace Stat = StatusServerDispid;

CString CStatDocDriver::GetEventLogPath()
{
    CString path;
    GetProperty(Stat::EventLogPath, VT_BSTR, &path);
    return path;
}

SHORT CStatDocDriver::GetInitialized()
{
    SHORT state = 0;
    GetProperty(Stat::Initialized, VT_I2, &state);
    return state;
}

SHORT CStatDocDriver::GetUserLevel()
{
    SHORT level = 0;
    GetProperty(Stat::UserLevel, VT_I2, &level);
    return level;
}

void CStatDocDriver::SetUserLevel(SHORT level)
{
    SetProperty(Stat::UserLevel, VT_I2, level);
}

BOOL CStatDocDriver::GetVisible()
{
    BOOL visible = FALSE;
    GetProperty(Stat::Visible, VT_BOOL, &visible);
    return visible;
}

void CStatDocDriver::SetVisible(BOOL visible)
{
    SetProperty(Stat::Visible, VT_BOOL, visible);
}

SCODE CStatDocDriver::Initialize(LPDISPATCH configurationDocument, LPDISPATCH hardwareDocument, BOOL flag, SHORT kind,
                                 SHORT userLevel, LPCTSTR title)
{
    // One type code for each argument, in the order passed. The arguments go through a variable
    // argument list, which the compiler does not check against these codes, so a change to one
    // needs the same change to the other.
    static const BYTE params[] = VTS_DISPATCH VTS_DISPATCH VTS_BOOL VTS_I2 VTS_I2 VTS_BSTR;
    // Starts as a failure so that a result left unset is not taken for success, S_OK being 0.
    SCODE result = E_FAIL;
    InvokeHelper(Stat::Initialize, DISPATCH_METHOD, VT_ERROR, &result, params, configurationDocument, hardwareDocument,
                 flag, kind, userLevel, title);
    return result;
}

SCODE CStatDocDriver::UnInitialize()
{
    SCODE result = E_FAIL;
    // A null type list means the method takes no arguments.
    InvokeHelper(Stat::UnInitialize, DISPATCH_METHOD, VT_ERROR, &result, nullptr);
    return result;
}

SCODE CStatDocDriver::GetEventOptions(SHORT kind, LPCTSTR title)
{
    static const BYTE params[] = VTS_I2 VTS_BSTR;
    SCODE result = E_FAIL;
    InvokeHelper(Stat::GetEventOptions, DISPATCH_METHOD, VT_ERROR, &result, params, kind, title);
    return result;
}

SCODE CStatDocDriver::LogToFile(BOOL log)
{
    static const BYTE params[] = VTS_BOOL;
    SCODE result = E_FAIL;
    InvokeHelper(Stat::LogToFile, DISPATCH_METHOD, VT_ERROR, &result, params, log);
    return result;
}

BOOL CStatDocDriver::GetLogToFile()
{
    BOOL logging = FALSE;
    // Logging is read by a method of the server, not a property, hence InvokeHelper here where
    // GetVisible uses GetProperty.
    InvokeHelper(Stat::GetLogToFile, DISPATCH_METHOD, VT_BOOL, &logging, nullptr);
    return logging;
}

SCODE CStatDocDriver::EventLoggingMessage(LPCTSTR text)
{
    static const BYTE params[] = VTS_BSTR;
    SCODE result = E_FAIL;
    InvokeHelper(Stat::EventLoggingMessage, DISPATCH_METHOD, VT_ERROR, &result, params, text);
    return result;
}

}  // namespace corvane::corv
