/*
 * Forwards each member through InvokeHelper by its dispatch identifier, with the argument types
 * given by a VTS string, and returns the status that the wizard answers.
 */
#include "corv/core/AlarmGuideDriver.h"

#include "shared/AlarmGuideDispids.h"

namespace corvane::corv {

SCODE CAlarmGuideDriver::ExecuteWizard(SHORT page)
{
    static const BYTE params[] = VTS_I2;
    // Starts as a failure, so a call that leaves the result unwritten does not pass for success.
    SCODE result = E_FAIL;
    InvokeHelper(AlarmGuideDispid::ExecuteWizard, DISPATCH_METHOD, VT_ERROR, &result, params, page);
    return result;
}

SCODE CAlarmGuideDriver::Initialize(LPDISPATCH configurationDocument)
{
    static const BYTE params[] = VTS_DISPATCH;
    SCODE result = E_FAIL;
    InvokeHelper(AlarmGuideDispid::Initialize, DISPATCH_METHOD, VT_ERROR, &result, params, configurationDocument);
    return result;
}

SCODE CAlarmGuideDriver::Uninitialize()
{
    SCODE result = E_FAIL;
    InvokeHelper(AlarmGuideDispid::Uninitialize, DISPATCH_METHOD, VT_ERROR, &result, nullptr);
    return result;
}

}  // namespace corvane::corv
