// Named kernel objects shared between the processes of one user, on POSIX shared memory.
//
// A segment holds a header (kind, the processes holding it, the object's SyncState) and, for
// a file mapping, the data from kDataOffset on. A process is a holder while it has any handle
// or view on the object. The name lives while a live holder exists: the last holder to go
// removes it, and the leftover of processes that all died (killed, say) is removed by the
// next process that looks the name up, so that it does not "already exist".
#pragma once

#include "platform/win32/SyncObjects.h"
#include "platform/win32/Types.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace win32 {

enum class NamedKind : std::uint32_t { Event = 1, Semaphore, Mutex, Mapping };

struct NamedHolder {
    std::int32_t pid;
    std::uint32_t reserved;
    std::uint64_t startTime;
};

struct NamedSegmentHeader {
    std::atomic<std::uint32_t> ready;  // kReadyMagic once the creator has set it up
    NamedKind kind;
    std::uint32_t unlinked;  // the name is gone: whoever still opens this file starts over
    std::uint32_t reserved;
    std::uint64_t mappingSize;
    NamedHolder holders[128];
    SyncState state;
};

class NamedSegment {
public:
    static constexpr off_t kDataOffset = 4096;

    struct Result {
        std::shared_ptr<NamedSegment> segment;  // null on failure
        DWORD error;                            // ERROR_SUCCESS or ERROR_ALREADY_EXISTS on success
    };

    // The object of that name; when none exists (or only dead processes held it), a new one
    // of mappingSize data bytes whose state init sets up. Fails with ERROR_INVALID_HANDLE
    // when the name belongs to an object of another kind, ERROR_INVALID_NAME for an empty or
    // too long name. Any thread.
    static Result Create(std::string_view name, NamedKind kind, std::uint64_t mappingSize,
                         const std::function<void(SyncState&)>& init);
    // The existing object of that name; ERROR_FILE_NOT_FOUND when there is none.
    static Result Open(std::string_view name, NamedKind kind);

    NamedSegment(const NamedSegment&) = delete;
    NamedSegment& operator=(const NamedSegment&) = delete;
    ~NamedSegment();  // this process stops holding the object

    SyncState& State() { return m_header->state; }
    const std::string& ShmName() const { return m_shmName; }
    int Descriptor() const { return m_fd; }
    NamedKind Kind() const { return m_header->kind; }
    std::uint64_t MappingSize() const { return m_header->mappingSize; }

    NamedSegment(std::string shmName, int fd, NamedSegmentHeader* header);

private:
    std::string m_shmName;
    int m_fd;
    NamedSegmentHeader* m_header;
};

// "/corvane.<uid>.<name>" with every byte outside [A-Za-z0-9_-] written as %XX, so that no
// name reaches outside the user's part of the shared-memory namespace. Empty when too long.
std::string SharedMemoryName(std::string_view name);

}  // namespace win32
