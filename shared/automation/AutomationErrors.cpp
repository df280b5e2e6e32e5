/*
 * Builds the exception information and the HRESULT with which an automation call reports a
 * failure.
 */
#include "shared/automation/AutomationErrors.h"

#include "shared/SwallowedException.h"

#include "platform/mfc/WinApp.h"

namespace corvane {

HRESULT FillExceptionInfo(EXCEPINFO* info, HRESULT code)
{
    if (info == nullptr)
        return DISP_E_EXCEPTION;
    *info = {};
    info->wCode = kServerExceptionCode;
    info->scode = code;
    // wCode and scode are already set, so a failure to make the name costs only bstrSource, which
    // stays null.
    CallSwallowingExceptions(LogCategory::Automation, "exception information: the application's name", [info] {
        const LPCTSTR name = AfxGetAppName();
        if (name != nullptr)
            info->bstrSource = BstrFromUtf8(name);
    });
    return DISP_E_EXCEPTION;
}

}  // namespace corvane
