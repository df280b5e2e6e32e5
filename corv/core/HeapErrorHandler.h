// The configuration server's answer to the heap library's error reports: a released reserve
// lets the allocation try again; any other failure restores the reserve and surfaces as the
// class library's memory exception (CMemoryException*), which the commands turn into the Out
// of Memory dialog. Called by the heap library on the allocating thread.
#pragma once

#include "outside/heap/HeapLibrary.h"

namespace corvane::corv {

// 0 for a report of kVodReserveReleased; otherwise throws CMemoryException* (after
// VodRestoreReserve when there is a report).
int CorvHeapErrorHandler(VodErrorReport* report);

// Makes CorvHeapErrorHandler the heap library's error handler. Always succeeds.
void InstallHeapErrorHandler();

}  // namespace corvane::corv
