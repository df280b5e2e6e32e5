/*
 * Creates shared memory mappings and hands out views of them. CreateFileMapping and
 * OpenFileMapping wrap a memfd or a named segment in a FileMappingObject behind a handle;
 * MapViewOfFile maps part of it and records the address in a process-wide table. That record holds
 * a reference to the mapping, so a view stays usable after the handle is closed. UnmapViewOfFile
 * needs the record, because it is given only an address while munmap also wants the length.
 */
#include "platform/win32/FileMapping.h"

#include "platform/win32/Kernel.h"
#include "platform/win32/NamedObject.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace win32 {
namespace {

// Views must start on Windows' allocation granularity.
constexpr std::uint64_t kAllocationGranularity = 65536;

struct View {
    SIZE_T length;
    std::shared_ptr<FileMappingObject> mapping;
};

struct ViewTable {
    std::mutex lock;
    std::map<const void*, View> views;
};

// Placement new into static bytes means no destructor runs at exit. The static pointer is
// initialised once, even when several threads make the first call together.
ViewTable& Views()
{
    alignas(ViewTable) static unsigned char storage[sizeof(ViewTable)];
    static ViewTable* table = ::new (storage) ViewTable;  // views may outlive static destruction
    return *table;
}

}  // namespace

FileMappingObject::FileMappingObject(int memfd, std::uint64_t size, bool writable)
    : m_fd(memfd), m_size(size), m_dataOffset(0), m_writable(writable)
{
}

// Members are initialised in declaration order, and m_segment is declared last. The descriptor and
// size are therefore read before the segment is moved away; declaring m_segment earlier would make
// them dereference a null pointer.
FileMappingObject::FileMappingObject(std::shared_ptr<NamedSegment> segment, bool writable)
    : m_fd(segment->Descriptor()), m_size(segment->MappingSize()), m_dataOffset(NamedSegment::kDataOffset),
      m_writable(writable), m_segment(std::move(segment))
{
}

FileMappingObject::~FileMappingObject()
{
    // The descriptor of a named mapping is the segment's, so only a memfd is closed here.
    if (!m_segment)
        close(m_fd);
}

void* FileMappingObject::Map(DWORD access, std::uint64_t offset, SIZE_T bytes, SIZE_T& length)
{
    const bool write = (access & FILE_MAP_WRITE) != 0;
    if (!write && (access & FILE_MAP_READ) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (write && !m_writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (offset % kAllocationGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // Testing the offset first keeps the subtraction from wrapping. With a size of 100000 and an
    // offset of 65536, 34464 bytes remain: asking for 34464 passes, 34465 is refused, and 0 yields
    // a length of 34464.
    if (offset >= m_size || bytes > m_size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    length = bytes == 0 ? static_cast<SIZE_T>(m_size - offset) : bytes;
    const int protection = write ? PROT_READ | PROT_WRITE : PROT_READ;
    // Offsets were checked against the caller's data alone; m_dataOffset then skips what precedes
    // it in a named segment. mmap demands a page-aligned sum, so the data offset must itself be a
    // multiple of the page size.
    void* address = mmap(nullptr, length, protection, MAP_SHARED, m_fd, m_dataOffset + static_cast<off_t>(offset));
    if (address == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return address;
}

namespace {

HANDLE CreateAnonymousMapping(std::uint64_t size, bool writable)
{
    const int fd = memfd_create("corvane-mapping", MFD_CLOEXEC);
    // A new memfd is empty; ftruncate gives it its size, and the added bytes read as zero.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        if (fd >= 0)
            close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return InsertHandle(std::make_shared<FileMappingObject>(fd, size, writable));
}

void RegisterView(void* address, SIZE_T length, std::shared_ptr<FileMappingObject> mapping)
{
    ViewTable& table = Views();
    std::lock_guard lock(table.lock);
    table.views[address] = View{length, std::move(mapping)};
}

}  // namespace
}  // namespace win32

HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                         LPCSTR name)
{
    if (file != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 make 4 GiB.
    const std::uint64_t size = (std::uint64_t{maximumSizeHigh} << 32) | maximumSizeLow;
    const bool writable = protect == PAGE_READWRITE;
    if (size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty name counts as no name, so such a mapping cannot be opened by OpenFileMapping.
    if (!name || !*name)
        return win32::CreateAnonymousMapping(size, writable);
    win32::NamedSegment::Result result = win32::NamedSegment::Create(name, win32::NamedKind::Mapping, size,
                                                                     [](win32::SyncState&) {});
    if (!result.segment) {
        SetLastError(result.error);
        return nullptr;
    }
    HANDLE handle = win32::InsertHandle(
        std::make_shared<win32::FileMappingObject>(std::move(result.segment), writable));
    // Create can deliver an error value along with a segment. It is set after InsertHandle so that
    // the caller finds it beside a valid handle.
    if (handle)
        SetLastError(result.error);
    return handle;
}

HANDLE OpenFileMapping(DWORD access, BOOL, LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    win32::NamedSegment::Result result = win32::NamedSegment::Open(name, win32::NamedKind::Mapping);
    if (!result.segment) {
        SetLastError(result.error);
        return nullptr;
    }
    // The access asked for here limits later views: a mapping opened without FILE_MAP_WRITE
    // refuses a writable view in Map with ERROR_ACCESS_DENIED.
    const bool writable = (access & FILE_MAP_WRITE) != 0;
    return win32::InsertHandle(std::make_shared<win32::FileMappingObject>(std::move(result.segment), writable));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    std::shared_ptr<win32::FileMappingObject> object = win32::LookupHandleAs<win32::FileMappingObject>(mapping);
    if (!object)
        return nullptr;
    const std::uint64_t offset = (std::uint64_t{offsetHigh} << 32) | offsetLow;
    SIZE_T length = 0;
    void* address = object->Map(access, offset, bytes, length);
    if (address)
        win32::RegisterView(address, length, std::move(object));
    return address;
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    win32::View removed;
    {
        win32::ViewTable& table = win32::Views();
        std::lock_guard lock(table.lock);
        auto it = table.views.find(view);
        if (it == table.views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        removed = std::move(it->second);
        // The entry must go before munmap. Once the range is free, another thread's mmap may
        // receive the same address and register it, and a later erase would remove that new view's
        // record.
        table.views.erase(it);
    }
    munmap(const_cast<void*>(view), removed.length);
    return TRUE;  // the mapping goes, if this was its last holder, outside the table's lock
}
