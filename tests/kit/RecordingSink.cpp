#include "tests/kit/RecordingSink.h"

#include "platform/ole/Bstr.h"

#include <sstream>

namespace testkit {

std::string Hex(std::uint32_t value)
{
    std::ostringstream text;
    text << std::hex << "0x" << value;
    return text.str();
}

std::string Describe(const VARIANT& arg)
{
    switch (arg.vt) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_I2:
        return "I2 " + std::to_string(arg.iVal);
    case VT_I4:
        return "I4 " + std::to_string(arg.lVal);
    case VT_ERROR:
        return "ERROR " + Hex(static_cast<std::uint32_t>(arg.scode));
    case VT_BOOL:
        return "BOOL " + std::to_string(arg.boolVal);
    case VT_BSTR:
        return "BSTR " + Utf8FromBstr(arg.bstrVal);
    case VT_DISPATCH:
        return arg.pdispVal == nullptr ? "DISPATCH null" : "DISPATCH set";
    case VT_BYREF | VT_VARIANT:
        return Describe(*arg.pvarVal);
    default:
        return "type " + std::to_string(arg.vt);
    }
}

CRecordingSink::~CRecordingSink()
{
    ReleaseObjects();
}

HRESULT CRecordingSink::QueryInterface(REFIID riid, void** ppv)
{
    if (riid != IID_IUnknown && riid != IID_IDispatch) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG CRecordingSink::AddRef()
{
    return static_cast<ULONG>(++m_references);
}

ULONG CRecordingSink::Release()
{
    return static_cast<ULONG>(--m_references);
}

HRESULT CRecordingSink::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return E_NOTIMPL;
}

HRESULT CRecordingSink::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CRecordingSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT CRecordingSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    SCall call;
    call.dispid = dispid;
    const UINT count = params->cArgs;
    if (count > 0)
        call.id = params->rgvarg[count - 1].lVal;
    if (count > 1)
        call.status = params->rgvarg[count - 2].scode;
    if (count > 2) {
        const VARIANT& value = params->rgvarg[0];
        call.value = Describe(value);
        if (value.vt == VT_DATE)
            call.date = value.date;
        if (value.vt == VT_DISPATCH && value.pdispVal) {
            call.object = value.pdispVal;
            call.object->AddRef();
        }
    }
    calls.push_back(call);
    return S_OK;
}

const SCall* CRecordingSink::Find(DISPID dispid) const
{
    for (const SCall& call : calls) {
        if (call.dispid == dispid)
            return &call;
    }
    return nullptr;
}

const SCall* CRecordingSink::WaitFor(DISPID dispid, std::chrono::milliseconds patience) const
{
    testkit::WaitFor([&] { return Find(dispid) != nullptr; }, patience);
    return Find(dispid);
}

void CRecordingSink::ReleaseObjects()
{
    for (SCall& call : calls) {
        if (call.object)
            call.object->Release();
        call.object = nullptr;
    }
}

}  // namespace testkit
