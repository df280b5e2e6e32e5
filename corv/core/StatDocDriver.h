// CStatDocDriver: the status client's driver on the status server's document
// ("Stat.Document"). Each member is one call; failures of the call itself are thrown as the
// driver's exceptions (platform/mfc/DispatchDriver.h). UI thread.
#pragma once

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/String.h"

namespace corvane::corv {

inline constexpr char kStatusServerProgId[] = "Stat.Document";

class CStatDocDriver : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;

    CString GetEventLogPath();
    // StatusServerState: 2 while initialised and running.
    SHORT GetInitialized();
    // The operator's level, 1 to 4.
    SHORT GetUserLevel();
    void SetUserLevel(SHORT level);
    // The status window's visibility.
    BOOL GetVisible();
    void SetVisible(BOOL visible);
    // Starts a status run for the two documents (no references kept by the caller's side);
    // 0, or the server's refusal (shared/StatusCodes.h).
    SCODE Initialize(LPDISPATCH configurationDocument, LPDISPATCH hardwareDocument, BOOL flag, SHORT kind,
                     SHORT userLevel, LPCTSTR title);
    SCODE UnInitialize();
    // Shows the logging options dialog: 0 accepted, kEventOptionsUnchanged, or a failure.
    SCODE GetEventOptions(SHORT kind, LPCTSTR title);
    SCODE LogToFile(BOOL log);
    BOOL GetLogToFile();
    SCODE EventLoggingMessage(LPCTSTR text);
};

}  // namespace corvane::corv
