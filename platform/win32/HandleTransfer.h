// Handles carried between processes of the suite: what the sending process gives of an
// object (a descriptor), what the receiving process makes of it (a handle in its own table),
// and the hook through which DuplicateHandle reaches the automation transport when either
// process is another one. The kernel layer only knows the hook; the transport installs it.
#pragma once

#include "platform/win32/HandleTable.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

namespace win32 {

// Values travel on the wire; keep them.
enum class TransferKind : std::uint8_t { Mapping = 1, Event = 2 };

struct ExportedHandle {
    TransferKind kind{};
    bool writable = false;  // for a mapping
    int descriptor = -1;    // owned by holder; valid while holder is kept
    std::shared_ptr<KernelObject> holder;
};

// What of the object can go to another process: an unnamed file mapping or an event (other
// processes open named objects by their names). False with ERROR_NOT_SUPPORTED for other
// objects. Any thread.
bool ExportObject(const std::shared_ptr<KernelObject>& object, ExportedHandle& exported);
// ExportObject of the handle's object, which this process thereby takes (HandleTable.h).
// False with ERROR_INVALID_HANDLE when the handle is not open. Any thread.
bool ExportHandle(HANDLE handle, ExportedHandle& exported);

// A new handle of this process, held for holder (HandleTable.h), to the object behind a
// descriptor that ExportHandle gave in some process. Takes ownership of descriptor, also on
// failure. Null with ERROR_INVALID_DATA when the descriptor is not such an object. Any thread.
HANDLE ImportHandle(TransferKind kind, bool writable, int descriptor, HandleHolder holder);

// Duplicates between this process and another (pids; one of them is this process's), with
// DuplicateHandle's result and last error. target is not null. options: DuplicateHandle's;
// a source in this process is closed by DuplicateHandle itself.
using CrossProcessDuplicator = BOOL (*)(std::int32_t sourcePid, HANDLE source, std::int32_t targetPid, LPHANDLE target,
                                        DWORD options);

// Installs (null: removes) the duplicator; until one is installed, duplication into or out of
// another process fails with ERROR_NOT_SUPPORTED. Any thread.
void SetCrossProcessDuplicator(CrossProcessDuplicator duplicator);
CrossProcessDuplicator GetCrossProcessDuplicator();

}  // namespace win32
