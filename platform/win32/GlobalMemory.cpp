/*
 * Keeps each memory block as a zero-filled byte vector inside an object of the handle table. Every
 * call finds the block through its handle; locking only counts and returns the vector's address.
 */
#include "platform/win32/GlobalMemory.h"

#include "platform/win32/Errors.h"
#include "platform/win32/HandleTable.h"
#include "platform/win32/Kernel.h"

#include <vector>

namespace {

class GlobalBlock final : public win32::KernelObject {
public:
    // Parentheses matter: braces would make a list of two bytes instead of a block of the given
    // size.
    explicit GlobalBlock(SIZE_T bytes) : m_bytes(bytes, 0) {}

    std::vector<BYTE> m_bytes;
    int m_nLocks = 0;
};

std::shared_ptr<GlobalBlock> LookupBlock(HGLOBAL block)
{
    return win32::LookupHandleAs<GlobalBlock>(block);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    return win32::InsertHandle(std::make_shared<GlobalBlock>(bytes));
}

LPVOID GlobalLock(HGLOBAL block)
{
    const auto found = LookupBlock(block);
    if (!found)
        return nullptr;
    ++found->m_nLocks;
    // The vector is never resized, so the address holds as long as the block exists.
    return found->m_bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block)
{
    const auto found = LookupBlock(block);
    if (!found)
        return FALSE;
    // The count stops at 0. After two locks, the first unlock returns TRUE and the second FALSE.
    if (found->m_nLocks > 0)
        --found->m_nLocks;
    SetLastError(ERROR_SUCCESS);
    return found->m_nLocks > 0;
}

SIZE_T GlobalSize(HGLOBAL block)
{
    const auto found = LookupBlock(block);
    return found ? found->m_bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    // Looking the block up by type first keeps a handle of another kind from being removed.
    if (!LookupBlock(block))
        return block;
    win32::RemoveHandle(block);
    return nullptr;
}
