// The heap library the configuration server routes its allocation through. The original is
// imported by ordinal; its two ordinals that the server calls are named here.
//
// The library keeps a reserve block. Once an error handler is registered, the process's new
// handler (std::set_new_handler) is the library's: when an allocation fails it builds a
// report and calls the error handler with it.
//   - While the reserve is held, the library frees it and reports kVodReserveReleased; when
//     the handler returns 0 the allocation is tried again (with the reserve's memory
//     available), any other answer fails it with std::bad_alloc.
//   - Without a reserve it reports kVodOutOfMemory. Whatever the handler throws leaves the
//     failed allocation; a handler that returns fails it with std::bad_alloc, so a failure
//     never turns into an endless retry.
//   - Without a handler the allocation fails with std::bad_alloc.
//
// Threads: any thread may allocate; registration belongs to start-up.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>

// Error codes, the first 32-bit word of every report.
inline constexpr DWORD kVodOutOfMemory = 1;
inline constexpr DWORD kVodReserveReleased = 6;

// What an error handler is given; owned by the library, valid during the call only.
struct VodErrorReport {
    DWORD code;
};

// A handler answers 0 to have the allocation tried again (see above). The library always
// passes a report.
using VodErrorHandler = int (*)(VodErrorReport* report);

// Ordinal 94: registers handler as the library's error handler (null: none) and answers the
// one registered before. Installs the library's new handler and takes a new reserve block
// when it has none. Always succeeds.
VodErrorHandler VodSetErrorHandler(VodErrorHandler handler);

// Ordinal 96: takes a new reserve block when the library has none, so that the next failure
// is again first answered from the reserve. TRUE when the library holds a reserve on return.
// Safe to call from an error handler.
BOOL VodRestoreReserve();

// The size of the reserve block, in bytes.
inline constexpr std::size_t kVodReserveSize = 256 * 1024;
