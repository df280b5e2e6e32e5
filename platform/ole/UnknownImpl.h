// The reference count and QueryInterface of a heap object that implements `Interface`: it
// answers IID_IUnknown and each of `Iids` with its `Interface` pointer. The count starts at
// one, the creator's reference; the last Release deletes the object. Any thread.
#pragma once

#include "platform/ole/Unknown.h"

#include <atomic>

template <class Interface, const IID&... Iids>
class CUnknownImpl : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (riid != IID_IUnknown && ((riid != Iids) && ...)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *ppv = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // For diagnostics and tests only: the count may change at once on another thread.
    ULONG ReferenceCount() const { return m_references; }

protected:
    CUnknownImpl() = default;
    virtual ~CUnknownImpl() = default;

private:
    std::atomic<ULONG> m_references{1};
};
