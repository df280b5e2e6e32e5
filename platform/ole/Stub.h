// The serving side of calls: reads a peer's Call, invokes the real object on this (the main)
// thread and writes the reply, by-reference arguments written back.
#pragma once

#include "platform/ole/Endpoint.h"
#include "platform/ole/Marshal.h"
#include "platform/ole/ObjectTable.h"

namespace ole {

// Answers a Call of peer to one of the objects peer holds. A call that cannot be read, or
// names an object peer holds no reference to, is logged and answered RPC_E_INVALID_DATA
// without touching any object.
Reply ServeCall(const ObjectTable& exports, ObjectRefMapper& mapper, const EndpointId& peer, const Message& request);

}  // namespace ole
