// The serving side of calls: reads a peer's Call, invokes the real object on this (the main)
// thread and writes the reply, by-reference arguments written back.
#pragma once

#include "platform/ole/Endpoint.h"
#include "platform/ole/Marshal.h"
#include "platform/ole/ObjectTable.h"

#include <optional>

namespace ole {

// Answers a Call of peer to one of the objects peer holds. A call that cannot be read, or
// names an object peer holds no reference to, is logged and answers nothing (the caller
// ends the peer's connection) without touching any object.
std::optional<Reply> ServeCall(const ObjectTable& exports, ObjectRefMapper& mapper, const EndpointId& peer,
                               const Message& request);

}  // namespace ole
