// CSystemTimeSink: the sink of a SystemTime put's request. The switcher answers a set clock
// with its time, which reaches this sink as (id, status, time) under SystemTime: a time the
// switcher took goes to the caller's sink as the put's success and to every other sink of the
// document as the change; a failure goes to the caller alone.
//
// Counted (it lives while its request holds it); holds the document and the caller's sink.
// Main thread only.
#pragma once

#include "corvhw/link/document/PropertyReporter.h"
#include "corvhw/link/document/StatusDocument.h"

#include "platform/ole/Dispatch.h"
#include "platform/ole/Unknown.h"

#include <atomic>

namespace corvane::corvhw {

class CSystemTimeSink final : public IDispatch {
public:
    // document outlives every reference it is given here: the sink holds one on it.
    CSystemTimeSink(IStatusDocument& document, IDispatch* caller, LONG id);
    ~CSystemTimeSink();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // SystemTime (id, status, time); any other member is missing.
    HRESULT Invoke(DISPID dispid, REFIID riid, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    IStatusDocument& m_document;
    CComPtr<IDispatch> m_caller;
    LONG m_nId;
    std::atomic<ULONG> m_nReferences{1};
};

}  // namespace corvane::corvhw
