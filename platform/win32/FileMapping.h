// File mappings backed by memory: anonymous ones on a memfd, named ones on the data part of
// a named segment. A view keeps its mapping (and so a named object's name) alive until it is
// unmapped, as on Windows.
#pragma once

#include "platform/win32/HandleTable.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>

namespace win32 {

class NamedSegment;

class FileMappingObject : public KernelObject {
public:
    // Takes ownership of the memfd.
    FileMappingObject(int memfd, std::uint64_t size, bool writable);
    FileMappingObject(std::shared_ptr<NamedSegment> segment, bool writable);
    ~FileMappingObject() override;

    // The view's address and length (bytes 0: up to the end), or null with the error set.
    void* Map(DWORD access, std::uint64_t offset, SIZE_T bytes, SIZE_T& length);

    // The memfd of an unnamed mapping, still owned by this object; -1 for a named one.
    int AnonymousDescriptor() const { return m_segment ? -1 : m_fd; }
    bool Writable() const { return m_writable; }

private:
    int m_fd;
    std::uint64_t m_size;
    off_t m_dataOffset;
    bool m_writable;
    std::shared_ptr<NamedSegment> m_segment;
};

}  // namespace win32
