// DuplicateHandle into and out of another process of the suite, over the endpoints.
//
// Into another process: this process sends the object's descriptor in a hand-over, the
// target puts it in its own handle table and answers the handle value. Out of another
// process: this process asks the source for its handle's object; the source answers with
// the descriptor (closing its handle first when DUPLICATE_CLOSE_SOURCE is given).
// Unnamed file mappings and events go this way (HandleTransfer.h).
//
// A hand-over's payload (kHandOverLength bytes, little-endian):
//   byte 0      operation: 1 insert (one descriptor comes with it), 2 fetch
//   byte 1      insert: the object's TransferKind
//   byte 2      flags: 1 the mapping is writable (insert), 2 close the source (fetch)
//   bytes 3-7   0
//   bytes 8-15  fetch: the handle value in the source process
// The reply's payload after its HRESULT: insert, the new handle value (8 bytes); fetch, the
// TransferKind and flags (2 bytes), with the descriptor.
#pragma once

#include "platform/ole/Endpoint.h"
#include "platform/ole/Message.h"

namespace ole {

// Answers a hand-over request of a peer; runs on the endpoint's serving thread. A failure
// answers the HRESULT of the error (E_INVALIDARG for a damaged request).
Reply ServeHandOver(Message& request);

// While it exists, DuplicateHandle reaches other processes through endpoint. It then fails
// with ERROR_INVALID_THREAD_ID off the endpoint's serving thread, RPC_S_SERVER_UNAVAILABLE
// when the other process cannot be reached or ends during the hand-over, ERROR_NOT_SUPPORTED
// for objects that cannot travel, and with the other process's error otherwise.
// One at a time per process; create and destroy it on the serving thread.
class CrossProcessHandles {
public:
    explicit CrossProcessHandles(Endpoint& endpoint);
    CrossProcessHandles(const CrossProcessHandles&) = delete;
    CrossProcessHandles& operator=(const CrossProcessHandles&) = delete;
    ~CrossProcessHandles();
};

}  // namespace ole
