// One wait of the main thread for any of a set of kernel handles or for input in its message
// queue. The set has no size limit, and the outcome names the handle by its index whatever
// the set's size (the WAIT_OBJECT_0 + i codes of the Win32-shaped calls overlap
// WAIT_ABANDONED_0 and WAIT_TIMEOUT once a set holds 128 handles or more).
#pragma once

#include "platform/win32/Types.h"

#include <span>

namespace corvane::corvhw {

struct HandleWaitResult {
    enum Kind {
        Signalled,  // handle `index` was signalled (and taken: an auto-reset event is reset)
        Abandoned,  // handle `index` is a mutex whose owner ended without releasing it
        Input,      // a message of any kind waits in the calling thread's queue
        Timeout,
        Failed,  // a handle is not open or not waitable; the last error is set
    };
    Kind kind;
    DWORD index;  // for Signalled and Abandoned
};

// Waits up to milliseconds (INFINITE: no limit). When several are ready, the lowest index
// wins; a handle ready at the same time as input wins over the input.
HandleWaitResult WaitForHandlesOrInput(std::span<const HANDLE> handles, DWORD milliseconds);

// Whether the handle is open and can be waited on; changes nothing (an event stays set).
bool IsWaitableHandle(HANDLE handle);

}  // namespace corvane::corvhw
