// CallOptionalHandler: a call on an object that a message may or may not name. A message
// names no object with 0 or -1.
#pragma once

#include "shared/ThreadExitCode.h"

#include "platform/mfc/Exceptions.h"
#include "platform/win32/Types.h"

// operation(handler)'s result; fallback when handler names no object or the call throws (the
// end of the thread is passed on).
template <typename Result, typename Operation>
Result CallOptionalHandler(LONG handler, Operation operation, Result fallback)
{
    if (handler == 0 || handler == -1)
        return fallback;
    try {
        return operation(handler);
    } catch (const CThreadExitCode&) {
        throw;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return fallback;
}
