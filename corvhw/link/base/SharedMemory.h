// CSharedMemory: an anonymous shared-memory section that the hardware server hands to
// client processes, and the handle duplication that hands it over.
#pragma once

#include "platform/win32/Kernel.h"

namespace corvane::corvhw {

class CSharedMemory {
public:
    // A read-write section of size bytes, mapped with full access. When it cannot be made,
    // GetView is null (and GetHandle may be too).
    explicit CSharedMemory(DWORD size);
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;
    // Unmaps the view and closes the handle; duplicates given to others keep the section.
    ~CSharedMemory();

    DWORD GetSize() const { return m_dwSize; }
    HANDLE GetHandle() const { return m_hMapping; }
    void* GetView() const { return m_pView; }

private:
    DWORD m_dwSize;
    HANDLE m_hMapping;
    void* m_pView = nullptr;
};

// Duplicates handle into process processId with access (the source's access when 0). The
// handle in that process, or null when anything failed (no such process, no right).
HANDLE DuplicateHandleToProcess(HANDLE handle, DWORD processId, DWORD access);

}  // namespace corvane::corvhw
