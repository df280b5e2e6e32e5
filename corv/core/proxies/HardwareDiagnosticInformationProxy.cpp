/*
 * Reads a controller's status by plain property gets and requests its configuration digest by a
 * method call with a sink.
 */
#include "corv/core/proxies/HardwareDiagnosticInformationProxy.h"

#include "shared/ControllerDispids.h"

namespace corvane::corv {

BOOL CHardwareDiagnosticInformationProxy::GetControllerOperational()
{
    return GetBool(DiagnosticInformationDispid::ControllerOperational);
}

BOOL CHardwareDiagnosticInformationProxy::GetControllerOnLine()
{
    return GetBool(DiagnosticInformationDispid::ControllerOnLine);
}

// VT_ERROR carries a 32-bit SCODE, which the LONG holds with its sign: E_FAIL, 0x80004005, reads
// as -2147467259, so failures are the negative values.
LONG CHardwareDiagnosticInformationProxy::GetControllerGoOnLineResult()
{
    return Get<LONG>(DiagnosticInformationDispid::ControllerGoOnLineResult, VT_ERROR, VTS_NONE);
}

LONG CHardwareDiagnosticInformationProxy::TableConfigurationDigest(LPDISPATCH sink, LONG id)
{
    return CallFor<LONG>(DiagnosticInformationDispid::TableConfigurationDigest, VT_I4, VTS_DISPATCH VTS_I4, sink, id);
}

}  // namespace corvane::corv
