/*
 * Wraps three IUnknown calls so that a null pointer or a throwing peer yields 0 or null instead of
 * an exception.
 */
#include "shared/ComHelpers.h"

#include "shared/SwallowedException.h"

namespace corvane {

ULONG SafeAddRef(IUnknown* p)
{
    if (p == nullptr)
        return 0;
    try {
        return p->AddRef();
    } catch (...) {
        // CThreadExitCode leaves from here by rethrow, so the return below serves only swallowed
        // exceptions.
        SwallowCurrentException(LogCategory::Automation, "AddRef");
    }
    return 0;
}

ULONG SafeRelease(IUnknown* p)
{
    if (p == nullptr)
        return 0;
    try {
        return p->Release();
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "Release");
    }
    return 0;
}

IUnknown* GetIdentity(IUnknown* p)
{
    if (p == nullptr)
        return nullptr;
    void* identity = nullptr;
    try {
        if (FAILED(p->QueryInterface(IID_IUnknown, &identity)))
            return nullptr;
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "QueryInterface for the identity");
        return nullptr;
    }
    // QueryInterface has already added the caller's reference, so no AddRef is needed.
    return static_cast<IUnknown*>(identity);
}

}  // namespace corvane
