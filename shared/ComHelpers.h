// Releasing and identifying interface pointers that may belong to a failing peer: a call
// that throws must not take the caller down, but a thread being ended must still end.
#pragma once

#include "platform/ole/Unknown.h"

namespace corvane {

// Adds a reference to p when it is set and returns the new count; 0 for null or when AddRef
// threw. Every exception but CThreadExitCode is swallowed.
ULONG SafeAddRef(IUnknown* p);

// Releases p when it is set and returns the new count; 0 for null or when Release threw.
// Every exception but CThreadExitCode is swallowed.
ULONG SafeRelease(IUnknown* p);

// p's IUnknown (its identity) with one reference for the caller; null when p is null or
// QueryInterface fails or throws. CThreadExitCode is rethrown.
IUnknown* GetIdentity(IUnknown* p);

}  // namespace corvane
