// A fake IDispatch for tests of outgoing calls: it records every Invoke (arguments deep-copied
// in call order, named DISPIDs, flags) and answers what the test set: an HRESULT, a result
// VARIANT, an EXCEPINFO, or a thrown exception. Counted like a COM object, starting at 1.
#pragma once

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Dispatch.h"

#include <functional>
#include <vector>

namespace corvane {

class RecordedVariant {
public:
    RecordedVariant() { VariantInit(&value); }
    explicit RecordedVariant(const VARIANT& v)
    {
        VariantInit(&value);
        VariantCopy(&value, &v);
    }
    RecordedVariant(const RecordedVariant& other) : RecordedVariant(other.value) {}
    RecordedVariant& operator=(const RecordedVariant& other)
    {
        VariantCopy(&value, &other.value);
        return *this;
    }
    ~RecordedVariant() { VariantClear(&value); }

    VARIANT value;
};

struct RecordedCall {
    DISPID dispid = 0;
    WORD flags = 0;
    std::vector<RecordedVariant> args;  // in call order
    std::vector<DISPID> named;
    bool resultWanted = false;
};

class RecordingDispatch final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   UINT*) override
    {
        RecordedCall call{dispid, flags, {}, {}, result != nullptr};
        for (UINT i = params->cArgs; i-- > 0;)
            call.args.emplace_back(params->rgvarg[i]);
        call.named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
        calls.push_back(call);
        if (onInvoke)
            onInvoke(*params);
        if (result != nullptr)
            VariantCopy(result, &answer.value);
        if (answerException != nullptr)
            *info = *answerException;
        return answerHresult;
    }

    LONG references = 1;
    std::vector<RecordedCall> calls;
    RecordedVariant answer;
    HRESULT answerHresult = S_OK;
    const EXCEPINFO* answerException = nullptr;
    // Runs inside Invoke, e.g. to throw or to write through by-reference arguments.
    std::function<void(DISPPARAMS&)> onInvoke;
};

}  // namespace corvane
