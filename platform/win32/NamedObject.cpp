/*
 * Finds or creates one shared-memory segment per object name and records in its header which
 * processes hold it. CreateOrOpen looks in the process-wide cache first, then tries an exclusive
 * create and an open in turn until one of them settles it; the segment it gets is cached as a weak
 * pointer. The ready field tells openers that the header may be used, and the mutex inside the
 * SyncState guards the holder table and the unlinked flag between processes. The destructor gives
 * up the holder entry and removes the name when no live holder is left. Where both locks are held,
 * the cache's is taken first.
 */
#include "platform/win32/NamedObject.h"

#include "platform/win32/Kernel.h"
#include "platform/win32/Process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <new>
#include <thread>

namespace win32 {
namespace {

constexpr std::uint32_t kReadyMagic = 0x4E4F424A;
constexpr std::size_t kMaxShmName = 255;
constexpr int kMaxAttempts = 64;
// A creator sets a segment up in microseconds; one that has not after this long died doing it.
constexpr auto kSetupGrace = std::chrono::seconds(5);
static_assert(sizeof(NamedSegmentHeader) <= NamedSegment::kDataOffset);

// Segments of this process by shm name: one segment (one holder entry) per object however
// many handles the process opens.
struct SegmentCache {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<NamedSegment>> segments;
};

// Built by placement new and never destroyed, so a segment released by a static object's
// destructor at exit still finds a working mutex.
SegmentCache& Cache()
{
    alignas(SegmentCache) static unsigned char storage[sizeof(SegmentCache)];
    static SegmentCache* cache = ::new (storage) SegmentCache;  // outlives every segment
    return *cache;
}

// Holds the object's own mutex for a scope. EOWNERDEAD means that the previous owner died with it:
// the lock is taken all the same, but it must be marked consistent before the unlock, or later
// locks fail with ENOTRECOVERABLE.
class HeaderLock {
public:
    explicit HeaderLock(NamedSegmentHeader& header) : m_header(header)
    {
        if (pthread_mutex_lock(&header.state.lock) == EOWNERDEAD)
            pthread_mutex_consistent(&header.state.lock);
    }
    ~HeaderLock() { pthread_mutex_unlock(&m_header.state.lock); }
    HeaderLock(const HeaderLock&) = delete;
    HeaderLock& operator=(const HeaderLock&) = delete;

private:
    NamedSegmentHeader& m_header;
};

// Goes through the whole table even after a live entry is found, because it also clears the
// entries of dead processes, which frees slots for AddHolder. The header must be locked.
bool HasLiveHolder(NamedSegmentHeader& header)
{
    bool live = false;
    for (NamedHolder& holder : header.holders) {
        if (holder.pid == 0)
            continue;
        if (ProcessIsAlive(holder.pid, holder.startTime))
            live = true;
        else
            holder = NamedHolder{};
    }
    return live;
}

// Takes the first free slot (pid 0); false when all 128 are in use. It does not look for an entry
// this process already has: two threads opening one name at once may hold two for a moment, and
// each segment's destructor removes one.
bool AddHolder(NamedSegmentHeader& header)
{
    for (NamedHolder& holder : header.holders) {
        if (holder.pid == 0) {
            holder = NamedHolder{getpid(), 0, OwnStartTime()};
            return true;
        }
    }
    return false;
}

void RemoveHolder(NamedSegmentHeader& header)
{
    for (NamedHolder& holder : header.holders) {
        if (holder.pid == getpid()) {
            holder = NamedHolder{};
            return;
        }
    }
}

// Marks the segment dead and removes its name; with the header locked.
void Unlink(NamedSegmentHeader& header, const std::string& shmName)
{
    // Set under the header's lock, so that a process which opened the file earlier sees the flag
    // once it gets the lock.
    header.unlinked = 1;
    shm_unlink(shmName.c_str());
}

// Maps the header page only; data bytes from kDataOffset on are not mapped here.
NamedSegmentHeader* MapHeader(int fd)
{
    void* address = mmap(nullptr, NamedSegment::kDataOffset, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : static_cast<NamedSegmentHeader*>(address);
}

void UnmapHeader(NamedSegmentHeader* header)
{
    munmap(header, NamedSegment::kDataOffset);
}

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case ENOMEM:
    case ENOSPC:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// What one try came to. Done and Failed carry the result to return; Retry passes from the create
// to the open, and from the open to the next round of the loop.
struct Attempt {
    enum class Outcome { Done, Retry, Failed } outcome;
    NamedSegment::Result result;
};

Attempt Failed(DWORD error)
{
    return {Attempt::Outcome::Failed, {nullptr, error}};
}
Attempt Retry()
{
    return {Attempt::Outcome::Retry, {nullptr, ERROR_SUCCESS}};
}

// O_EXCL lets exactly one creator win. The others see EEXIST, which becomes a Retry and so an
// open.
Attempt CreateFresh(const std::string& shmName, NamedKind kind, std::uint64_t mappingSize,
                    const std::function<void(SyncState&)>& init)
{
    const int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? Retry() : Failed(ErrorFromErrno(errno));
    NamedSegmentHeader* header = nullptr;
    // The file grows from empty with zero bytes, which is why the holder slots start free (pid 0)
    // and ready starts unset.
    if (ftruncate(fd, static_cast<off_t>(NamedSegment::kDataOffset + mappingSize)) != 0 || !(header = MapHeader(fd))) {
        // errno is read before the clean-up calls, which may overwrite it.
        const DWORD error = ErrorFromErrno(errno);
        shm_unlink(shmName.c_str());
        close(fd);
        return Failed(error);
    }
    header->kind = kind;
    header->mappingSize = mappingSize;
    InitSyncState(header->state, true);
    init(header->state);
    // No lock is needed yet, as openers look at nothing but ready until it is set. The entry must
    // be there by then, or an opener would find no live holder and unlink the new segment.
    AddHolder(*header);
    // This release store pairs with the acquire load in AwaitSetup: whoever sees the value also
    // sees the finished header.
    header->ready.store(kReadyMagic, std::memory_order_release);
    return {Attempt::Outcome::Done, {std::make_shared<NamedSegment>(shmName, fd, header), ERROR_SUCCESS}};
}

// Waits for the creator to size the file and set the header up. False when it never did.
bool AwaitSetup(int fd, NamedSegmentHeader*& header)
{
    // One deadline covers both waits, for the size and for ready. When the second one fails the
    // header is already mapped, so the caller has to unmap it.
    const auto giveUp = std::chrono::steady_clock::now() + kSetupGrace;
    for (;;) {
        struct stat info {};
        if (fstat(fd, &info) != 0)
            return false;
        if (info.st_size >= NamedSegment::kDataOffset)
            break;  // mapping it before would fault on touch
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    header = MapHeader(fd);
    if (!header)
        return false;
    while (header->ready.load(std::memory_order_acquire) != kReadyMagic) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Attempt OpenExisting(const std::string& shmName, NamedKind kind, bool mayCreate)
{
    const int fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // With mayCreate the name vanished after CreateFresh met it, so another round can create
        // it.
        if (errno == ENOENT)
            return mayCreate ? Retry() : Failed(ERROR_FILE_NOT_FOUND);
        return Failed(ErrorFromErrno(errno));
    }
    NamedSegmentHeader* header = nullptr;
    if (!AwaitSetup(fd, header)) {
        // Its creator died half-way: nobody can ever use it.
        shm_unlink(shmName.c_str());
        if (header)
            UnmapHeader(header);
        close(fd);
        return Retry();
    }
    // ERROR_ALREADY_EXISTS stands for success until one of the checks below replaces it.
    DWORD error = ERROR_ALREADY_EXISTS;
    bool retry = false;
    {
        HeaderLock lock(*header);
        // The file may have lost its name between shm_open and this lock. Joining it anyway would
        // split the object, since later callers get a new segment under the same name.
        if (header->unlinked) {
            retry = true;
        } else if (!HasLiveHolder(*header)) {
            // Dead holders are dealt with before the kind is compared, so a leftover of another
            // kind does not block the name.
            Unlink(*header, shmName);
            retry = true;
        } else if (header->kind != kind) {
            error = ERROR_INVALID_HANDLE;
        } else if (!AddHolder(*header)) {
            error = ERROR_NO_SYSTEM_RESOURCES;
        }
    }
    if (retry || error != ERROR_ALREADY_EXISTS) {
        UnmapHeader(header);
        close(fd);
        return retry ? Retry() : Failed(error);
    }
    return {Attempt::Outcome::Done, {std::make_shared<NamedSegment>(shmName, fd, header), ERROR_ALREADY_EXISTS}};
}

// A segment this process already has under shmName, or null; under the cache's lock.
std::shared_ptr<NamedSegment> Cached(SegmentCache& cache, const std::string& shmName)
{
    const auto cached = cache.segments.find(shmName);
    return cached == cache.segments.end() ? nullptr : cached->second.lock();
}

// Creating and opening may wait for another creator to set its segment up, so they run
// outside the cache's lock; the segment's header protocol already copes with other
// processes doing the same at the same time, and so with this process's other threads.
NamedSegment::Result CreateOrOpen(std::string_view name, NamedKind kind, bool mayCreate, std::uint64_t mappingSize,
                                  const std::function<void(SyncState&)>& init)
{
    const std::string shmName = SharedMemoryName(name);
    if (shmName.empty())
        return {nullptr, ERROR_INVALID_NAME};
    SegmentCache& cache = Cache();
    // Segments are dropped after the guards: one may be the last holder, and its end takes the lock.
    std::shared_ptr<NamedSegment> known;
    {
        std::lock_guard guard(cache.lock);
        known = Cached(cache, shmName);
    }
    // The kind is not written again once ready is set, so it can be read without the header's
    // lock.
    if (known)
        return known->Kind() == kind ? NamedSegment::Result{known, ERROR_ALREADY_EXISTS}
                                     : NamedSegment::Result{nullptr, ERROR_INVALID_HANDLE};
    // A leftover of dead processes takes two rounds: the first unlinks it, the second creates a
    // new segment or, for Open, ends with ERROR_FILE_NOT_FOUND. The limit ends a contest with
    // processes that keep making and dropping the name.
    for (int i = 0; i < kMaxAttempts; ++i) {
        Attempt attempt = mayCreate ? CreateFresh(shmName, kind, mappingSize, init) : Retry();
        if (attempt.outcome == Attempt::Outcome::Retry)
            attempt = OpenExisting(shmName, kind, mayCreate);
        if (attempt.outcome == Attempt::Outcome::Failed)
            return attempt.result;
        if (attempt.outcome == Attempt::Outcome::Done) {
            std::lock_guard guard(cache.lock);
            // Another thread got the same segment meanwhile: the process keeps one.
            if ((known = Cached(cache, shmName)))
                std::swap(known, attempt.result.segment);
            else
                cache.segments[shmName] = attempt.result.segment;
            return attempt.result;
        }
    }
    return {nullptr, ERROR_GEN_FAILURE};
}

}  // namespace

// For uid 1000 the name "My App" gives "1000.My%20App" after the fixed prefix. A '%' in the name
// becomes %25, so two different names cannot give the same result.
std::string SharedMemoryName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result = "/corvane." + std::to_string(getuid()) + ".";
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 0xF];
        }
    }
    // The leading slash is not counted, as the limit applies to the file name behind it.
    if (name.empty() || result.size() - 1 > kMaxShmName)
        return {};
    return result;
}

NamedSegment::Result NamedSegment::Create(std::string_view name, NamedKind kind, std::uint64_t mappingSize,
                                          const std::function<void(SyncState&)>& init)
{
    return CreateOrOpen(name, kind, true, mappingSize, init);
}

NamedSegment::Result NamedSegment::Open(std::string_view name, NamedKind kind)
{
    return CreateOrOpen(name, kind, false, 0, [](SyncState&) {});
}

NamedSegment::NamedSegment(std::string shmName, int fd, NamedSegmentHeader* header)
    : m_shmName(std::move(shmName)), m_fd(fd), m_header(header)
{
}

NamedSegment::~NamedSegment()
{
    SegmentCache& cache = Cache();
    std::lock_guard guard(cache.lock);
    // Only an expired entry is erased. Another thread may have cached a new segment under this
    // name by now, and a duplicate dropped by CreateOrOpen must leave the kept one in place.
    auto it = cache.segments.find(m_shmName);
    if (it != cache.segments.end() && it->second.expired())
        cache.segments.erase(it);
    {
        HeaderLock lock(*m_header);
        RemoveHolder(*m_header);
        // Checked after RemoveHolder, so this process counts here only if another of its segments
        // still has an entry.
        if (!m_header->unlinked && !HasLiveHolder(*m_header))
            Unlink(*m_header, m_shmName);
    }
    UnmapHeader(m_header);
    close(m_fd);
}

}  // namespace win32
