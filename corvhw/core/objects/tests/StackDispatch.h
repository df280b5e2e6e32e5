// CStackDispatch: the base of the tests' plain automation fakes (a capacity object, a
// controller's diagnostic object): IUnknown and IDispatch without type information or
// names, and without reference counting, so that a fake lives on the test's stack. The
// derived fake answers Invoke.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/OleErrors.h"

namespace corvane::corvhw {

namespace object_test {

class CStackDispatch : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IDispatch) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IDispatch*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }

protected:
    ~CStackDispatch() = default;
};

}  // namespace object_test

}  // namespace corvane::corvhw
