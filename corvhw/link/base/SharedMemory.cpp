/*
 * Makes a section backed by the paging file, maps it here, and duplicates handles into other
 * processes.
 */
#include "corvhw/link/base/SharedMemory.h"

namespace corvane::corvhw {

CSharedMemory::CSharedMemory(DWORD size)
    : m_dwSize(size), m_hMapping(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, nullptr))
{
    // A length of 0 maps the whole section.
    if (m_hMapping)
        m_pView = MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
}

CSharedMemory::~CSharedMemory()
{
    if (m_pView)
        UnmapViewOfFile(m_pView);
    if (m_hMapping)
        CloseHandle(m_hMapping);
}

HANDLE DuplicateHandleToProcess(HANDLE handle, DWORD processId, DWORD access)
{
    HANDLE process = OpenProcess(PROCESS_DUP_HANDLE, FALSE, processId);
    if (!process)
        return nullptr;
    HANDLE duplicate = nullptr;
    // With DUPLICATE_SAME_ACCESS the access argument is ignored, so 0 does not ask for a handle
    // without rights.
    const DWORD options = access == 0 ? DUPLICATE_SAME_ACCESS : 0;
    if (!DuplicateHandle(GetCurrentProcess(), handle, process, &duplicate, access, FALSE, options))
        duplicate = nullptr;
    // The duplicate belongs to the target process and does not depend on this process handle.
    CloseHandle(process);
    return duplicate;
}

}  // namespace corvane::corvhw
