/*
 * Makes or adopts a sync state that lives in a memfd and keeps it mapped for the life of the
 * object. Create sizes, maps and initialises a new one; Adopt maps one that exists already and
 * leaves its contents alone. Both derive the identity from the file itself, so processes holding
 * the same memfd get the same text.
 */
#include "platform/win32/SharedSyncState.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

SyncState* MapState(int fd)
{
    void* address = mmap(nullptr, sizeof(SyncState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : static_cast<SyncState*>(address);
}

// Device and inode name the memfd alike in every process that holds it.
std::string IdentityOf(const struct stat& info)
{
    return "memfd:" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

}  // namespace

std::shared_ptr<SharedSyncState> SharedSyncState::Create(const std::function<void(SyncState&)>& init)
{
    const int fd = memfd_create("corvane-sync", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    SyncState* state = nullptr;
    // A new memfd is empty, so it gets its size before the state is touched.
    if (ftruncate(fd, sizeof(SyncState)) != 0 || fstat(fd, &info) != 0 || !(state = MapState(fd))) {
        close(fd);
        return nullptr;
    }
    // Must come before init, since it builds the whole state anew and would wipe what init sets.
    InitSyncState(*state, true);
    init(*state);
    return std::make_shared<SharedSyncState>(fd, state, IdentityOf(info));
}

std::shared_ptr<SharedSyncState> SharedSyncState::Adopt(int fd)
{
    struct stat info {};
    // A shorter file would fault on first touch of the state.
    if (fstat(fd, &info) != 0 || static_cast<std::size_t>(info.st_size) < sizeof(SyncState)) {
        close(fd);
        return nullptr;
    }
    SyncState* state = MapState(fd);
    if (!state) {
        close(fd);
        return nullptr;
    }
    return std::make_shared<SharedSyncState>(fd, state, IdentityOf(info));
}

SharedSyncState::SharedSyncState(int fd, SyncState* state, std::string identity)
    : m_fd(fd), m_state(state), m_identity(std::move(identity))
{
}

SharedSyncState::~SharedSyncState()
{
    // Mappings and descriptors in other processes keep the memfd alive.
    munmap(m_state, sizeof(SyncState));
    close(m_fd);
}

}  // namespace win32
