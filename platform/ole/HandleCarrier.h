// DuplicateHandle into and out of another process of the suite, over the endpoints.
//
// Into another process: this process sends the object's descriptor in a hand-over, the
// target puts it in its own handle table and answers the handle value. Out of another
// process: this process asks the source for its handle's object; the source answers with
// the descriptor (closing its handle first when DUPLICATE_CLOSE_SOURCE is given).
// Unnamed file mappings and events go this way (HandleTransfer.h).
//
// Whose handles are whose, on the side that serves hand-overs:
// - A handle made here for a peer's insert is held for that peer (HandleTable.h) until this
//   process takes it by using it. When the peer goes (its last connection ends, or the
//   endpoint does), every handle still held for it is closed; a taken one stays.
// - A peer may fetch a copy of any mapping or event of this process by its handle value (the
//   hardware server fetches the handles its clients made).
// - A peer may close a handle of this process (fetch with close-source) only while it is
//   held for that peer: one it handed over itself and that this process has not taken.
//   Asked for any other handle, the fetch is refused whole with ERROR_ACCESS_DENIED: nothing
//   copied, nothing closed.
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

#include "platform/ole/EndpointId.h"
#include "platform/ole/Message.h"
#include "platform/win32/HandleTable.h"

#include <utility>
#include <vector>

namespace ole {

class Endpoint;
struct Reply;

// The serving side of hand-overs, one per endpoint, and the handles held for its peers.
// Only the endpoint's serving thread uses it.
class HandOvers {
public:
    HandOvers() = default;
    HandOvers(const HandOvers&) = delete;
    HandOvers& operator=(const HandOvers&) = delete;
    // Closes the handles still held for any peer: with the endpoint, every peer is gone.
    ~HandOvers();

    // Answers peer's hand-over request. A failure answers the HRESULT of the error
    // (E_INVALIDARG for a damaged request).
    Reply Serve(const EndpointId& peer, Message& request);
    // Closes the handles still held for peer.
    void PeerGone(const EndpointId& peer);

private:
    Reply ServeInsert(const EndpointId& peer, Message& request);
    Reply ServeFetch(const EndpointId& peer, const Message& request);
    // The peer's holder, made on its first insert.
    win32::HandleHolder HolderOf(const EndpointId& peer);
    // True when holder is the one of peer's hand-overs.
    bool HeldFor(const EndpointId& peer, win32::HandleHolder holder) const;

    std::vector<std::pair<EndpointId, win32::HandleHolder>> m_holders;
};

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
