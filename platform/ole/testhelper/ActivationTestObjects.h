// The class of the activation tests: an automation object that tells which process it lives in
// (Pid) and adds (Add), and its class factory, which counts the live objects of the process.
#pragma once

#include "platform/ole/ClassFactory.h"
#include "platform/ole/OleErrors.h"
#include "platform/ole/testhelper/MarshalTestObjects.h"

#include <unistd.h>

#include <atomic>

namespace activation_test {

constexpr DISPID kPid = 1;
constexpr DISPID kAdd = 2;

// Objects alive in this process, and whether any was ever made.
inline std::atomic<int> g_live{0};
inline std::atomic<bool> g_made{false};

class Counter final : public marshal_test::SimpleDispatch {
public:
    Counter() : SimpleDispatch({{"Pid", kPid}, {"Add", kAdd}})
    {
        ++g_live;
        g_made = true;
    }

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (result == nullptr)
            return E_POINTER;
        switch (id) {
        case kPid:
            result->vt = VT_I4;
            result->lVal = getpid();
            return S_OK;
        case kAdd:
            if (params == nullptr || params->cArgs != 2)
                return DISP_E_BADPARAMCOUNT;
            result->vt = VT_I4;
            result->lVal = params->rgvarg[0].lVal + params->rgvarg[1].lVal;
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    ~Counter() override { --g_live; }
};

class CounterFactory final : public CUnknownImpl<IClassFactory, IID_IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        Counter* counter = new Counter;
        const HRESULT hr = counter->QueryInterface(riid, ppv);
        counter->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ~CounterFactory() override = default;
};

}  // namespace activation_test
