/*
 * Gets a supervisor object in a bounded number of attempts and passes it the two documents through
 * a late-bound dispatch call.
 */
#include "corv/core/SupervisorDriver.h"

#include "corv/res/resource.h"
#include "shared/SupervisorDispids.h"

#include "platform/log/Log.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

std::unique_ptr<CSupervisorDriver> CSupervisorDriver::Create()
{
    auto driver = std::make_unique<CSupervisorDriver>();
    for (int attempt = 1; attempt <= kSupervisorAttempts; ++attempt) {
        COleException error;
        // Given an exception object, CreateDispatch fills it and returns FALSE instead of
        // throwing, so the loop can log the code and go on.
        if (driver->CreateDispatch(kSupervisorProgId, &error))
            return driver;
        Log(LogCategory::Automation, LogLevel::Warning, "SystemSupervisorDoc fail {}, SCode: 0x{:08X}", attempt,
            static_cast<unsigned>(error.m_sc));
    }
    AfxMessageBox(IDS_SUPERVISOR_NOT_STARTED);
    return nullptr;
}

SCODE CSupervisorDriver::Initialize(LPDISPATCH configurationDocument, LPDISPATCH hardwareDocument)
{
    static const BYTE params[] = VTS_DISPATCH VTS_DISPATCH;
    SCODE result = E_FAIL;
    // Whatever the supervisor answers, or if the call fails, it has been asked once.
    m_bInitialized = TRUE;
    // InvokeHelper throws when the call itself fails, while a refusal comes back in result; hence
    // the flag is set before this line.
    InvokeHelper(SupervisorDispid::Initialize, DISPATCH_METHOD, VT_ERROR, &result, params, configurationDocument,
                 hardwareDocument);
    return result;
}

}  // namespace corvane::corv
