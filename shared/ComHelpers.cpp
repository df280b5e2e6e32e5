#include "shared/ComHelpers.h"

#include "shared/ThreadExitCode.h"

ULONG SafeAddRef(IUnknown* p)
{
    if (p == nullptr)
        return 0;
    try {
        return p->AddRef();
    } catch (const CThreadExitCode&) {
        throw;
    } catch (...) {
        return 0;
    }
}

ULONG SafeRelease(IUnknown* p)
{
    if (p == nullptr)
        return 0;
    try {
        return p->Release();
    } catch (const CThreadExitCode&) {
        throw;
    } catch (...) {
        return 0;
    }
}

IUnknown* GetIdentity(IUnknown* p)
{
    if (p == nullptr)
        return nullptr;
    void* identity = nullptr;
    try {
        if (FAILED(p->QueryInterface(IID_IUnknown, &identity)))
            return nullptr;
    } catch (const CThreadExitCode&) {
        throw;
    } catch (...) {
        return nullptr;
    }
    return static_cast<IUnknown*>(identity);
}
