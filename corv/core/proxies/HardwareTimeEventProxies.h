// CHardwareTimeEventsProxy: the proxy of the hardware server's time event table.
//
// CHardwareTimeEventProxy: the proxy of a time event. Arguments as for every row proxy
// (HardwareRowProxy.h).
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareRowProxy.h"
#include "corv/core/proxies/HardwareTableProxy.h"

namespace corvane::corv {

class CHardwareTimeEventsProxy final : public CHardwareCollectionProxy {};

class CHardwareTimeEventProxy final : public CHardwareRowProxy {
public:
    // Runs the event's action now.
    void Execute(LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
