/*
 * Keeps the calls made on the sink in m_calls, in order of arrival, until Clear frees them.
 * TakeNext only marks a call as taken, so its pointer holds until the next push_back or Clear.
 */
#include "tools/autoctl/EventSink.h"

namespace corvane::autoctl {

CComPtr<CEventSink> CEventSink::Create()
{
    CComPtr<CEventSink> sink;
    sink.Attach(new CEventSink);
    return sink;
}

const CEventSink::SHeardCall* CEventSink::TakeNext(DISPID dispid)
{
    for (SHeardCall& call : m_calls) {
        if (call.dispid == dispid && !call.taken) {
            call.taken = true;
            return &call;
        }
    }
    return nullptr;
}

void CEventSink::Clear()
{
    for (SHeardCall& call : m_calls)
        for (VARIANT& arg : call.args)
            VariantClear(&arg);
    m_calls.clear();
}

HRESULT CEventSink::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    if (params == nullptr)
        return E_POINTER;
    SHeardCall call;
    call.dispid = dispid;
    // DISPPARAMS holds its arguments last first, so walking down restores call order; the test
    // before the decrement also copes with no arguments.
    for (UINT i = params->cArgs; i-- > 0;) {
        VARIANT& copy = call.args.emplace_back();
        VariantInit(&copy);
        VariantCopyInd(&copy, &params->rgvarg[i]);
    }
    m_calls.push_back(std::move(call));
    return S_OK;
}

}  // namespace corvane::autoctl
