// Deferred deletion: memory that another thread may still touch for a moment after its
// object was destroyed is freed later on a worker thread of its own.
#pragma once

namespace corvane::corvhw {

// Frees p (operator delete, no destructor) at least 1,200 ms from now; null is ignored.
// Any thread. Whatever is still queued when the program exits is freed then, 1,200 ms after
// the worker was stopped. While the last hardware document is being destroyed
// (CDocumentCounter::IsLastDocument) p is freed at once.
void DeferredDelete(void* p);

}  // namespace corvane::corvhw
