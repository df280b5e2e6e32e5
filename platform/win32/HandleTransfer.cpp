/*
 * Turns kernel objects into descriptors for another process and turns received descriptors back
 * into handles here. ExportObject tries the object as a mapping, then as an event; ImportHandle
 * picks the matching builder by kind and enters the result in the handle table for the given
 * holder. The installed duplicator is kept in an atomic, so it can be set and fetched from
 * different threads.
 */
#include "platform/win32/HandleTransfer.h"

#include "platform/win32/FileMapping.h"
#include "platform/win32/Kernel.h"
#include "platform/win32/SharedSyncState.h"
#include "platform/win32/SyncObjects.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace win32 {
namespace {

std::atomic<CrossProcessDuplicator> g_duplicator{nullptr};

bool ExportMapping(const std::shared_ptr<FileMappingObject>& mapping, ExportedHandle& exported)
{
    if (mapping->AnonymousDescriptor() < 0)
        return false;
    // Storing the mapping as holder keeps it alive, and with it the descriptor, for as long as the
    // caller keeps exported.
    exported = {TransferKind::Mapping, mapping->Writable(), mapping->AnonymousDescriptor(), mapping};
    return true;
}

bool ExportEvent(const std::shared_ptr<EventObject>& event, ExportedHandle& exported)
{
    if (!event->Shared())
        return false;
    exported = {TransferKind::Event, false, event->Shared()->Descriptor(), event};
    return true;
}

HANDLE ImportMapping(bool writable, int descriptor, HandleHolder holder)
{
    // The size is the file's own: a stated one could map past its end.
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || info.st_size <= 0) {
        // Ownership came with the call, so a refused descriptor has to be closed here or it would
        // leak.
        close(descriptor);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return InsertHeldHandle(
        std::make_shared<FileMappingObject>(descriptor, static_cast<std::uint64_t>(info.st_size), writable), holder);
}

HANDLE ImportEvent(int descriptor, HandleHolder holder)
{
    std::shared_ptr<SharedSyncState> state = SharedSyncState::Adopt(descriptor);
    if (!state) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return InsertHeldHandle(std::make_shared<EventObject>(std::move(state)), holder);
}

}  // namespace

bool ExportHandle(HANDLE handle, ExportedHandle& exported)
{
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    // When the lookup fails, the short circuit leaves the ERROR_INVALID_HANDLE that LookupHandle
    // set.
    return object && ExportObject(object, exported);
}

bool ExportObject(const std::shared_ptr<KernelObject>& object, ExportedHandle& exported)
{
    if (auto mapping = std::dynamic_pointer_cast<FileMappingObject>(object);
        mapping && ExportMapping(mapping, exported))
        return true;
    if (auto event = std::dynamic_pointer_cast<EventObject>(object); event && ExportEvent(event, exported))
        return true;
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

HANDLE ImportHandle(TransferKind kind, bool writable, int descriptor, HandleHolder holder)
{
    switch (kind) {
    case TransferKind::Mapping:
        return ImportMapping(writable, descriptor, holder);
    case TransferKind::Event:
        return ImportEvent(descriptor, holder);
    }
    // Reached when kind holds a number outside the enum, which a value read from the wire can do.
    close(descriptor);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
}

void SetCrossProcessDuplicator(CrossProcessDuplicator duplicator)
{
    g_duplicator.store(duplicator);
}

CrossProcessDuplicator GetCrossProcessDuplicator()
{
    return g_duplicator.load();
}

}  // namespace win32
