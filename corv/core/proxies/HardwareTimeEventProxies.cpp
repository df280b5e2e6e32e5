/*
 * Asks the twin to run its time event, passing only sink and id.
 */
#include "corv/core/proxies/HardwareTimeEventProxies.h"

#include "shared/TimeEventDispids.h"

namespace corvane::corv {

void CHardwareTimeEventProxy::Execute(LPDISPATCH sink, LONG id)
{
    CallWithSink(TimeEventDispid::Execute, sink, id);
}

}  // namespace corvane::corv
