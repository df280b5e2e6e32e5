/*
 * Stores open objects in one process-wide table of slots and converts between slots and handle
 * values. The free functions at the end forward to the single HandleTable; most of them add the
 * last error, which the table's methods do not set themselves. The table's public operations hold
 * m_lock while they touch the slots and pass objects out as shared pointers, so a last reference
 * is dropped in the caller after the lock is released. A slot goes from Insert to Free and back,
 * and its generation changes on each Free.
 */
#include "platform/win32/HandleTable.h"

#include "platform/win32/Kernel.h"

#include <deque>
#include <mutex>
#include <new>
#include <vector>

namespace win32 {
namespace {

// Handle value = ((generation << kIndexBits) | (index + 1)) << 2: multiples of four as on
// Windows, small enough for a 32-bit field, and a reused slot gives a different value for
// the next 255 reuses, so a stale handle is caught instead of reaching the new object.
constexpr unsigned kIndexBits = 20;
constexpr unsigned kGenerationBits = 8;
constexpr unsigned kHandleBits = kIndexBits + kGenerationBits + 2;
// One less than 2^20, so that index + 1 still fits in kIndexBits. The value is all ones in binary,
// and Find also uses it as the mask for the index part.
constexpr std::size_t kMaxSlots = (std::size_t{1} << kIndexBits) - 1;
constexpr std::uintptr_t kGenerationMask = (std::uintptr_t{1} << kGenerationBits) - 1;

struct Slot {
    std::shared_ptr<KernelObject> object;
    std::uintptr_t generation = 0;
    HandleHolder holder = kThisProcess;
};

class HandleTable {
public:
    static HandleTable& Instance()
    {
        // Never destroyed: threads still running at exit may look handles up.
        alignas(HandleTable) static unsigned char storage[sizeof(HandleTable)];
        // Initialisation of a local static is thread-safe, so the first caller builds the table
        // and concurrent callers wait for it.
        static HandleTable* table = ::new (storage) HandleTable;
        return *table;
    }

    HANDLE Insert(std::shared_ptr<KernelObject> object, HandleHolder holder)
    {
        std::lock_guard lock(m_lock);
        std::size_t index;
        if (!m_free.empty()) {
            index = m_free.front();
            m_free.pop_front();
        } else if (m_slots.size() < kMaxSlots) {
            index = m_slots.size();
            // Growing may move the slots, so a Slot pointer or reference is good only while m_lock
            // is held.
            m_slots.emplace_back();
        } else {
            return nullptr;
        }
        Slot& slot = m_slots[index];
        slot.object = std::move(object);
        slot.holder = holder;
        return Encode(index, slot.generation);
    }

    std::shared_ptr<KernelObject> Take(HANDLE handle)
    {
        std::lock_guard lock(m_lock);
        Slot* slot = Find(handle);
        if (!slot)
            return nullptr;
        // Clearing the holder is what takes the handle: RemoveHeld and RemoveAllHeld no longer
        // match it afterwards.
        slot->holder = kThisProcess;
        return slot->object;
    }

    std::shared_ptr<KernelObject> Peek(HANDLE handle, HandleHolder& holder)
    {
        std::lock_guard lock(m_lock);
        Slot* slot = Find(handle);
        if (!slot)
            return nullptr;
        holder = slot->holder;
        return slot->object;
    }

    std::shared_ptr<KernelObject> Remove(HANDLE handle)
    {
        std::lock_guard lock(m_lock);
        Slot* slot = Find(handle);
        return slot ? Free(*slot) : nullptr;
    }

    std::shared_ptr<KernelObject> RemoveHeld(HANDLE handle, HandleHolder holder)
    {
        std::lock_guard lock(m_lock);
        Slot* slot = Find(handle);
        // Own handles carry kThisProcess as their holder, so without the explicit test a caller
        // passing that value could remove them.
        if (!slot || holder == kThisProcess || slot->holder != holder)
            return nullptr;
        return Free(*slot);
    }

    std::vector<std::shared_ptr<KernelObject>> RemoveAllHeld(HandleHolder holder)
    {
        std::vector<std::shared_ptr<KernelObject>> objects;
        if (holder == kThisProcess)
            return objects;
        std::lock_guard lock(m_lock);
        // Free empties a slot in place and appends only to m_free, so the walk over m_slots stays
        // valid.
        for (Slot& slot : m_slots) {
            if (slot.object && slot.holder == holder)
                objects.push_back(Free(slot));
        }
        return objects;
    }

private:
    // Needs m_lock held and a slot in use that is an element of m_slots, since the index comes
    // from its address. Moving the generation on makes the old handle value fail in Find; after
    // 255 it wraps to 0.
    std::shared_ptr<KernelObject> Free(Slot& slot)
    {
        std::shared_ptr<KernelObject> object = std::move(slot.object);
        slot.object.reset();
        slot.holder = kThisProcess;
        slot.generation = (slot.generation + 1) & kGenerationMask;
        m_free.push_back(static_cast<std::size_t>(&slot - m_slots.data()));
        return object;
    }

    static HANDLE Encode(std::size_t index, std::uintptr_t generation)
    {
        // Index 0 gives 4 at generation 0 and ((1 << 20) | 1) << 2 = 4194308 at generation 1. The
        // + 1 keeps the first slot from encoding to null.
        return reinterpret_cast<HANDLE>(((generation << kIndexBits) | (index + 1)) << 2);
    }

    Slot* Find(HANDLE handle)
    {
        const auto value = reinterpret_cast<std::uintptr_t>(handle);
        // Refuses values Encode cannot produce: those with either low bit set, such as
        // INVALID_HANDLE_VALUE, and those with bits above the 30 in use.
        if ((value & 3) != 0 || (value >> kHandleBits) != 0)
            return nullptr;
        const std::uintptr_t raw = value >> 2;
        const std::uintptr_t indexPlusOne = raw & kMaxSlots;
        if (indexPlusOne == 0 || indexPlusOne > m_slots.size())
            return nullptr;
        Slot& slot = m_slots[indexPlusOne - 1];
        // The object test matters for a freed slot: it already has its next generation, so a value
        // with that generation would match before Insert has issued it.
        if (!slot.object || slot.generation != (raw >> kIndexBits))
            return nullptr;
        return &slot;
    }

    std::mutex m_lock;
    std::vector<Slot> m_slots;
    std::deque<std::size_t> m_free;  // oldest first, so a freed slot rests before reuse
};

}  // namespace

void SetInvalidHandleError()
{
    SetLastError(ERROR_INVALID_HANDLE);
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object)
{
    return InsertHeldHandle(std::move(object), kThisProcess);
}

HANDLE InsertHeldHandle(std::shared_ptr<KernelObject> object, HandleHolder holder)
{
    HANDLE handle = HandleTable::Instance().Insert(std::move(object), holder);
    if (!handle)
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return handle;
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> object = HandleTable::Instance().Take(handle);
    if (!object)
        SetInvalidHandleError();
    return object;
}

std::shared_ptr<KernelObject> PeekHandle(HANDLE handle, HandleHolder& holder)
{
    std::shared_ptr<KernelObject> object = HandleTable::Instance().Peek(handle, holder);
    if (!object)
        SetInvalidHandleError();
    return object;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> object = HandleTable::Instance().Remove(handle);
    if (!object)
        SetInvalidHandleError();
    return object;
}

std::shared_ptr<KernelObject> RemoveHeldHandle(HANDLE handle, HandleHolder holder)
{
    std::shared_ptr<KernelObject> object = HandleTable::Instance().RemoveHeld(handle, holder);
    // One error covers a handle that is not open, one already taken and one held for somebody
    // else.
    if (!object)
        SetLastError(ERROR_ACCESS_DENIED);
    return object;
}

std::vector<std::shared_ptr<KernelObject>> RemoveHeldHandles(HandleHolder holder)
{
    return HandleTable::Instance().RemoveAllHeld(holder);
}

}  // namespace win32

BOOL CloseHandle(HANDLE handle)
{
    if (handle == GetCurrentProcess() || handle == GetCurrentThread())
        return TRUE;  // pseudo handles are not in the table; closing them does nothing
    // If this was the last reference, the object is destroyed when this function returns, outside
    // the table's lock.
    std::shared_ptr<win32::KernelObject> object = win32::RemoveHandle(handle);
    return object ? TRUE : FALSE;
}
