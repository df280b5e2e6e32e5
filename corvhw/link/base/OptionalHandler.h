// CallOptionalHandler: a call on an object that a message may or may not name. A message
// names no object with 0 or -1.
#pragma once

#include "shared/SwallowedException.h"

#include "platform/win32/Types.h"

namespace corvane::corvhw {

// operation(handler)'s result; fallback when handler names no object or the call throws (the
// end of the thread is passed on; what else is thrown is logged with `where`).
template <typename Result, typename Operation>
Result CallOptionalHandler(const char* where, LONG handler, Operation operation, Result fallback)
{
    if (handler == 0 || handler == -1)
        return fallback;
    try {
        return operation(handler);
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, where);
    }
    return fallback;
}

}  // namespace corvane::corvhw
