/*
 * Sends the set-up table's second transfer pair through the inherited Transfer, which differs from
 * Download and Upload only in the DISPID.
 */
#include "corv/core/proxies/HardwareSetupProxies.h"

#include "shared/TableDispids.h"

namespace corvane::corv {

void CHardwareMiscellaneousSetupProxy::DownloadOther(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(TableDispid::DownloadOther, table, sink, id);
}

void CHardwareMiscellaneousSetupProxy::UploadOther(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(TableDispid::UploadOther, table, sink, id);
}

}  // namespace corvane::corv
