// CCorvCommandLineInfo: the configuration server's command line. Besides the class library's
// switches it knows that "/RegServer" and "/Register" (after "/" or "-", any case) ask the
// program only to register itself and end.
#pragma once

#include "platform/mfc/CommandLineInfo.h"

namespace corvane::corv {

class CCorvCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override;

    // TRUE once a register switch was seen.
    BOOL m_bRegisterOnly = FALSE;
};

}  // namespace corvane::corv
