// A fake event sink that records every call as text ("dispid(arg, ...)", DISPID in hex, the
// arguments in call order) and answers DISP_E_MEMBERNOTFOUND for the DISPIDs it is told it
// lacks, and answer to every other call (S_OK unless told otherwise, so that it can stand
// for a sink whose process is gone); onInvoke runs inside each call (to unadvise itself, say). Its own identity; counted
// without ever deleting itself, so it lives on the test's stack.
#pragma once

#include "platform/ole/Dispatch.h"
#include "tests/kit/RecordingSink.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace object_test {

using testkit::Describe;
using testkit::Hex;

class RecordingSink final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IDispatch) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        std::string call = Hex(static_cast<std::uint32_t>(dispid)) + "(";
        for (UINT i = params->cArgs; i-- > 0;)
            call += Describe(params->rgvarg[i]) + (i == 0 ? "" : ", ");
        calls.push_back(call + ")");
        if (onInvoke)
            onInvoke();
        return lacking.contains(dispid) ? DISP_E_MEMBERNOTFOUND : answer;
    }

    LONG references = 1;
    std::vector<std::string> calls;
    std::set<DISPID> lacking;
    HRESULT answer = S_OK;
    std::function<void()> onInvoke;
};

}  // namespace object_test

}  // namespace corvane::corvhw
