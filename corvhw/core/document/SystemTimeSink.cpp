/*
 * Passes the answer to a clock put on to the document, which tells the sinks. The answer arrives
 * through Invoke, is checked for interface, member and argument count, and goes on with the caller
 * and id kept since construction.
 */
#include "corvhw/core/document/SystemTimeSink.h"

#include "shared/HardwareDocumentDispids.h"

namespace corvane::corvhw {

// The count starts at one, so the creator owns a reference and has to release it.
CSystemTimeSink::CSystemTimeSink(IStatusDocument& document, IDispatch* caller, LONG id)
    : m_document(document), m_caller(caller), m_nId(id)
{
    m_document.ExternalAddRef();
}

CSystemTimeSink::~CSystemTimeSink()
{
    m_document.ExternalRelease();
}

HRESULT CSystemTimeSink::QueryInterface(REFIID riid, void** ppv)
{
    if (riid != IID_IUnknown && riid != IID_IDispatch) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG CSystemTimeSink::AddRef()
{
    return ++m_nReferences;
}

ULONG CSystemTimeSink::Release()
{
    // The result of the atomic decrement decides, since a second read of the member could see
    // another change.
    const ULONG left = --m_nReferences;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CSystemTimeSink::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT CSystemTimeSink::Invoke(DISPID dispid, REFIID riid, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (dispid != HardwareDocumentDispid::SystemTime)
        return DISP_E_MEMBERNOTFOUND;
    if (params == nullptr || params->cArgs != 3)
        return DISP_E_BADPARAMCOUNT;
    // Arguments come last first: the time, the status, the id.
    const VARIANT& time = params->rgvarg[0];
    // The id in rgvarg[2] is not read; m_nId stands for it.
    const HRESULT status = params->rgvarg[1].scode;
    // The switcher's time answers the put: the caller hears success, everybody else the change.
    m_document.NotifyPropertyChange(m_caller, m_nId, dispid, status == kPropertyResent ? S_OK : status, time);
    return S_OK;
}

}  // namespace corvane::corvhw
