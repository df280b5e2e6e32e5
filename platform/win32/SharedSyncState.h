// The state of an unnamed event kept in a memfd page instead of the object, so that another
// process of the suite that receives the descriptor (DuplicateHandle across processes) waits
// on and signals the very same state.
#pragma once

#include "platform/win32/SyncObjects.h"

#include <memory>
#include <string>

namespace win32 {

class SharedSyncState {
public:
    // A new state set up by init. Null when the memfd cannot be made or mapped.
    static std::shared_ptr<SharedSyncState> Create(const std::function<void(SyncState&)>& init);
    // The state behind a descriptor that Create made in some process; takes ownership of fd
    // (closed on failure too). Null when fd is no such state.
    static std::shared_ptr<SharedSyncState> Adopt(int fd);

    SharedSyncState(int fd, SyncState* state, std::string identity);
    SharedSyncState(const SharedSyncState&) = delete;
    SharedSyncState& operator=(const SharedSyncState&) = delete;
    ~SharedSyncState();

    SyncState& State() { return *m_state; }
    // Stays owned by this object.
    int Descriptor() const { return m_fd; }
    // The same text in every process that maps this state; orders wait-all locking.
    const std::string& Identity() const { return m_identity; }

private:
    int m_fd;
    SyncState* m_state;
    std::string m_identity;
};

}  // namespace win32
