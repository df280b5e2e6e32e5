/*
 * The base class parses every parameter first; then a flag such as "RegServer" is upper-cased and
 * sets m_bRegisterOnly.
 */
#include "corv/core/CorvCommandLineInfo.h"

namespace corvane::corv {

void CCorvCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast)
{
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    if (!bFlag)
        return;
    CString param(pszParam);
    param.MakeUpper();
    if (param == "REGSERVER" || param == "REGISTER")
        m_bRegisterOnly = TRUE;
}

}  // namespace corvane::corv
