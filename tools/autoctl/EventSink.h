// CEventSink: autoctl's own event sink. A script passes it to the operations that answer later (a go-on-line, a
// request property) or advises it on an object; it answers every call with S_OK and keeps what it heard, so that
// a script can wait for a call and read its arguments.
//
// Main thread only: the calls arrive while the apartment is served. Heap object, counted (CUnknownImpl); the
// servers it was handed to may hold it until the apartment ends, so Clear gives back the objects it holds while
// the apartment still serves.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/UnknownImpl.h"

#include <vector>

namespace corvane::autoctl {

class CEventSink final : public CUnknownImpl<IDispatch, IID_IDispatch> {
public:
    // One call heard: its DISPID and its arguments in call order (owned copies, references resolved).
    struct SHeardCall {
        DISPID dispid = DISPID_UNKNOWN;
        std::vector<VARIANT> args;
        bool taken = false;
    };

    static CComPtr<CEventSink> Create();

    // The first call under dispid that no earlier TakeNext answered, now taken, valid until the sink hears the
    // next call; null when none came.
    const SHeardCall* TakeNext(DISPID dispid);
    // Forgets every call heard and frees its arguments.
    void Clear();

    // No type information and no member names: a sink is called by DISPID.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Records the call, whatever its DISPID, and answers S_OK.
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    CEventSink() = default;
    ~CEventSink() override { Clear(); }

    std::vector<SHeardCall> m_calls;
};

}  // namespace corvane::autoctl
