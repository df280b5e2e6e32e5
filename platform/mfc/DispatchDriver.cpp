/*
 * Calls automation objects through IDispatch on behalf of typed C++ wrappers. Each call describes
 * its parameters as a string of type bytes followed by C variable arguments. GetProperty and
 * SetProperty build such a call, and InvokeHelperV does the work: it packs the arguments into
 * VARIANTs, invokes the member, converts the result and stores it through an untyped pointer.
 * Failures leave as exceptions, except in CreateDispatch, which returns FALSE. The driver holds
 * one interface pointer and releases it only when m_bAutoRelease is set.
 */
#include "platform/mfc/DispatchDriver.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

// Owns the arguments built for one call, in DISPPARAMS order.
class CallArgs {
public:
    explicit CallArgs(size_t count) : m_args(count)
    {
        for (VARIANT& v : m_args)
            VariantInit(&v);
    }
    ~CallArgs()
    {
        for (VARIANT& v : m_args)
            VariantClear(&v);
    }
    CallArgs(const CallArgs&) = delete;
    CallArgs& operator=(const CallArgs&) = delete;

    // Gives null for a call without arguments, which is what DISPPARAMS carries when cArgs is 0.
    VARIANT* Data() { return m_args.empty() ? nullptr : m_args.data(); }
    VARIANT& operator[](size_t i) { return m_args[i]; }

private:
    std::vector<VARIANT> m_args;
};

// The type byte must match what the caller really passed, as va_arg cannot check it. Each case
// reads the promoted type: a short or a byte arrives as int and a float as double, then is
// narrowed.
void ReadArgument(VARTYPE type, va_list& ap, VARIANT* arg)
{
    switch (type) {
    case VT_I2:
        arg->iVal = static_cast<SHORT>(va_arg(ap, int));
        break;
    case VT_I4:
        arg->lVal = va_arg(ap, LONG);
        break;
    case VT_UI1:
        arg->bVal = static_cast<BYTE>(va_arg(ap, int));
        break;
    case VT_R4:
        arg->fltVal = static_cast<FLOAT>(va_arg(ap, double));
        break;
    case VT_R8:
        arg->dblVal = va_arg(ap, double);
        break;
    case VT_DATE:
        arg->date = va_arg(ap, double);
        break;
    case VT_ERROR:
        arg->scode = va_arg(ap, SCODE);
        break;
    case VT_BOOL:
        // Automation's true is -1, not 1, so a BOOL cannot be copied straight across.
        arg->boolVal = va_arg(ap, BOOL) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    // The argument is a C string, turned into a BSTR that the VARIANT owns and CallArgs frees. The
    // type becomes VT_BSTR because VT_BSTRA means nothing to the object called.
    case VT_BSTRA:
        arg->vt = VT_BSTR;
        arg->bstrVal = BstrFromUtf8(va_arg(ap, LPCTSTR));
        if (arg->bstrVal == nullptr)
            AfxThrowMemoryException();
        return;
    case VT_DISPATCH:
        arg->pdispVal = va_arg(ap, LPDISPATCH);
        break;
    case VT_UNKNOWN:
        arg->punkVal = va_arg(ap, LPUNKNOWN);
        break;
    // Both spellings pass the caller's VARIANT by pointer, so nothing is copied and clearing arg
    // leaves it untouched.
    case VT_VARIANT:
    case VT_VARIANT | VT_MFCBYREF:
        arg->vt = VT_BYREF | VT_VARIANT;
        arg->pvarVal = va_arg(ap, VARIANT*);
        return;
    case VT_I2 | VT_MFCBYREF:
    case VT_I4 | VT_MFCBYREF:
    case VT_BSTR | VT_MFCBYREF:
        // The marker bit of the parameter list is exchanged for VT_BYREF: VT_I4 | VT_MFCBYREF
        // becomes VT_BYREF | VT_I4. The object then writes directly into the caller's variable.
        arg->vt = static_cast<VARTYPE>(VT_BYREF | (type & ~VT_MFCBYREF));
        arg->byref = va_arg(ap, void*);
        return;
    default:
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
    // Set only after the value has been read. Cases that need another type than the byte given
    // have set it themselves and returned.
    arg->vt = type;
    // The driver's VARIANTs own their contents; an interface passed in stays the caller's.
    if ((type == VT_DISPATCH || type == VT_UNKNOWN) && arg->punkVal != nullptr)
        arg->punkVal->AddRef();
}

// pvRet must point to the C++ type that belongs to vtRet: a BOOL for VT_BOOL, a CString for
// VT_BSTR. The caller has already converted result to vtRet, unless that is VT_VARIANT.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet)
{
    switch (vtRet) {
    case VT_I2:
        *static_cast<SHORT*>(pvRet) = result.iVal;
        break;
    case VT_I4:
    case VT_ERROR:
        *static_cast<LONG*>(pvRet) = result.lVal;
        break;
    case VT_BOOL:
        *static_cast<BOOL*>(pvRet) = result.boolVal != 0 ? TRUE : FALSE;
        break;
    case VT_UI1:
        *static_cast<BYTE*>(pvRet) = result.bVal;
        break;
    case VT_R4:
        *static_cast<FLOAT*>(pvRet) = result.fltVal;
        break;
    case VT_R8:
    case VT_DATE:
        *static_cast<DOUBLE*>(pvRet) = result.dblVal;
        break;
    case VT_BSTR: {
        const std::string text = Utf8FromBstr(result.bstrVal);
        *static_cast<CString*>(pvRet) = CString(text.data(), static_cast<int>(text.size()));
        break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal;
        // The reference now belongs to the caller. Emptying result without releasing keeps the
        // later VariantClear from dropping it.
        VariantInit(&result);
        break;
    case VT_VARIANT:
        // The target's old contents are freed first, so the caller must pass an initialised
        // VARIANT.
        VariantClear(static_cast<VARIANT*>(pvRet));
        *static_cast<VARIANT*>(pvRet) = result;
        VariantInit(&result);
        break;
    default:
        break;
    }
}

[[noreturn]] void ThrowDispatchException(EXCEPINFO& info)
{
    // A server may postpone filling in the details, so this has to run before any field is read.
    if (info.pfnDeferredFillIn != nullptr)
        info.pfnDeferredFillIn(&info);
    const std::string description = Utf8FromBstr(info.bstrDescription);
    auto* e = new COleDispatchException(description.c_str(), info.dwHelpContext, info.wCode);
    e->m_scError = info.scode;
    e->m_strSource = Utf8FromBstr(info.bstrSource).c_str();
    e->m_strHelpFile = Utf8FromBstr(info.bstrHelpFile).c_str();
    // The strings were handed to the caller of Invoke, which must free them; the exception holds
    // its own copies by now.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    throw e;
}

}  // namespace

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}

COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL autoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(autoRelease)
{
}

COleDispatchDriver::~COleDispatchDriver()
{
    ReleaseDispatch();
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR progID, COleException* error)
{
    CLSID clsid;
    // A null progID and every failed lookup are reported alike, as REGDB_E_CLASSNOTREG.
    HRESULT hr = progID != nullptr && SUCCEEDED(CLSIDFromProgID(Utf16FromUtf8(progID).c_str(), &clsid))
                     ? S_OK
                     : REGDB_E_CLASSNOTREG;
    LPDISPATCH dispatch = nullptr;
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr)) {
        if (error != nullptr)
            error->m_sc = hr;
        return FALSE;
    }
    // CoCreateInstance returned a reference that the driver now owns, hence TRUE. A previously
    // attached object is released only at this point, so a failed creation leaves it in place.
    AttachDispatch(dispatch, TRUE);
    return TRUE;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL autoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = autoRelease;
}

// Gives up the pointer without releasing it; any reference the driver owned passes to the caller.
LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    LPDISPATCH lpDispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return lpDispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
    // The member is nulled before Release runs, so a second call finds nothing to release.
    LPDISPATCH lpDispatch = DetachDispatch();
    if (lpDispatch != nullptr && m_bAutoRelease)
        lpDispatch->Release();
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                                      ...)
{
    va_list argList;
    va_start(argList, pbParamInfo);
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
    } catch (...) {
        // va_end must be reached on both ways out, so the exception is caught only to close the
        // list and is then passed on.
        va_end(argList);
        throw;
    }
    va_end(argList);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList)
{
    if (m_lpDispatch == nullptr)
        AfxThrowOleException(E_POINTER);
    // The parameter string ends at its first zero byte, and a null pointer means no parameters.
    const size_t count = pbParamInfo == nullptr ? 0 : std::strlen(reinterpret_cast<LPCSTR>(pbParamInfo));
    CallArgs args(count);
    va_list ap;
    // Where va_list is an array type, the parameter has decayed to a pointer and could not bind to
    // ReadArgument's va_list&. The local copy can, and needs its own va_end.
    va_copy(ap, argList);
    try {
        // DISPPARAMS hold the arguments last first.
        for (size_t i = 0; i < count; ++i)
            ReadArgument(pbParamInfo[i], ap, &args[count - 1 - i]);
    } catch (...) {
        va_end(ap);
        throw;
    }
    va_end(ap);

    // A put must name its value DISPID_PROPERTYPUT. The value is the last parameter and so lands
    // in args[0], the entry that the single named argument refers to.
    DISPID putName = DISPID_PROPERTYPUT;
    const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{args.Data(), put ? &putName : nullptr, static_cast<UINT>(count), put ? 1u : 0u};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params,
                                            vtRet == VT_EMPTY ? nullptr : &result, &info, &argErr);
    // Only this code means that the object filled in info; other failures are thrown as the plain
    // HRESULT.
    if (hr == DISP_E_EXCEPTION)
        ThrowDispatchException(info);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    if (vtRet == VT_EMPTY)
        return;
    // The object may answer in another type than the one asked for: a VT_I4 of 7 wanted as VT_R8
    // becomes 7.0. A caller wanting a VARIANT gets it unconverted.
    if (vtRet != VT_VARIANT) {
        const HRESULT converted = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(converted)) {
            VariantClear(&result);
            AfxThrowOleException(converted);
        }
    }
    StoreResult(result, vtRet, pvRet);
    // Frees what StoreResult copied from, such as a BSTR; after an interface or VARIANT was handed
    // over, result is already empty.
    VariantClear(&result);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, UINT vtProp, ...)
{
    const auto type = static_cast<VARTYPE>(vtProp);
    // Strings are passed as C strings, so VT_BSTR is replaced by the code that makes ReadArgument
    // convert them. The trailing 0 ends the list for strlen.
    const BYTE paramInfo[2] = {static_cast<BYTE>(type == VT_BSTR ? VT_BSTRA : type), 0};
    // An object is assigned by reference, as Visual Basic's Set does; other types are assigned by
    // value.
    const WORD flags = type == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    va_list argList;
    va_start(argList, vtProp);
    try {
        InvokeHelperV(dwDispID, flags, VT_EMPTY, nullptr, paramInfo, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}
