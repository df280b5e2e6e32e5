#include "corv/core/proxies/HardwareTimeEventProxies.h"

#include "shared/TimeEventDispids.h"

void CHardwareTimeEventProxy::Execute(LPDISPATCH sink, LONG id)
{
    CallWithSink(TimeEventDispid::Execute, sink, id);
}
