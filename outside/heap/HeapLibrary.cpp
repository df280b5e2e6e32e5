/*
 * Turns a failed operator new into a call of the registered error handler, first giving up a spare
 * block so that one retry has memory to work with; handler and reserve are process-wide atomics.
 */
#include "outside/heap/HeapLibrary.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<VodErrorHandler> g_handler{nullptr};
std::atomic<void*> g_reserve{nullptr};

// The library's new handler: returning makes operator new try again.
void OnAllocationFailure()
{
    const VodErrorHandler handler = g_handler.load();
    if (handler == nullptr)
        throw std::bad_alloc();
    // The exchange hands the block to one failing thread alone, so it cannot be freed twice.
    void* reserve = g_reserve.exchange(nullptr);
    const DWORD code = reserve != nullptr ? kVodReserveReleased : kVodOutOfMemory;
    std::free(reserve);
    VodErrorReport report{code};
    const int answer = handler(&report);
    if (code != kVodReserveReleased || answer != 0)
        throw std::bad_alloc();
}

}  // namespace

VodErrorHandler VodSetErrorHandler(VodErrorHandler handler)
{
    VodRestoreReserve();
    std::set_new_handler(OnAllocationFailure);
    return g_handler.exchange(handler);
}

BOOL VodRestoreReserve()
{
    if (g_reserve.load() != nullptr)
        return TRUE;
    void* block = std::malloc(kVodReserveSize);
    if (block == nullptr)
        return FALSE;
    // Another thread may have stored a block since the check above; this one is then surplus.
    void* expected = nullptr;
    if (!g_reserve.compare_exchange_strong(expected, block))
        std::free(block);
    return TRUE;
}
