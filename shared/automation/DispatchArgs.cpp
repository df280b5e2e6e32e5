/*
 * Builds the arguments of an outgoing IDispatch call from type strings and variadic values, makes
 * the call, and turns the outcome into a C++ result or an MFC exception. The public constructors
 * delegate to the one that allocates empty VARIANTs, then Fill walks a type string while
 * ReadArgument converts one value at a time. Invoke passes the block itself as the DISPPARAMS,
 * coerces the answer and lets StoreResult hand it over. The two free functions at the end serve
 * event sinks and object-valued properties, and report ordinary failures by return value.
 */
#include "shared/automation/DispatchArgs.h"

#include "shared/SwallowedException.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"

#include <cstring>

namespace corvane {

namespace {

UINT TypeCount(const BYTE* types)
{
    return types == nullptr ? 0 : static_cast<UINT>(std::strlen(reinterpret_cast<LPCSTR>(types)));
}

// A null BSTR is a valid empty string, so null alone does not prove a failed allocation; given
// tells whether there was text to copy.
BSTR AllocateOrThrow(BSTR text, bool given)
{
    if (text == nullptr && given)
        AfxThrowMemoryException();
    return text;
}

// Takes over the strings in info: they are copied into the exception as UTF-8 and then freed, so
// info must not be used for its texts afterwards.
[[noreturn]] void ThrowDispatchException(EXCEPINFO& info)
{
    // A callee may postpone filling in the texts, so this callback has to run before they are
    // read.
    if (info.pfnDeferredFillIn != nullptr)
        info.pfnDeferredFillIn(&info);
    auto* e = new COleDispatchException(Utf8FromBstr(info.bstrDescription).c_str(), info.dwHelpContext, info.wCode);
    e->m_scError = info.scode;
    e->m_strSource = Utf8FromBstr(info.bstrSource).c_str();
    e->m_strHelpFile = Utf8FromBstr(info.bstrHelpFile).c_str();
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    throw e;
}

// Moves value into the caller's storage, whose C++ type must match type exactly because result is
// untyped. Whatever value owned is either freed here or passed on, so the caller has nothing left
// to clear.
void StoreResult(VARIANT& value, VARTYPE type, void* result)
{
    switch (type) {
    case VT_I2:
        *static_cast<SHORT*>(result) = value.iVal;
        return;
    case VT_I4:
    case VT_ERROR:
        *static_cast<LONG*>(result) = value.lVal;
        return;
    case VT_R4:
        *static_cast<FLOAT*>(result) = value.fltVal;
        return;
    case VT_R8:
    case VT_DATE:
        *static_cast<DOUBLE*>(result) = value.dblVal;
        return;
    case VT_CY:
        *static_cast<LONGLONG*>(result) = value.llVal;
        return;
    case VT_BOOL:
        *static_cast<BOOL*>(result) = value.boolVal != 0 ? TRUE : FALSE;
        return;
    case VT_UI1:
        *static_cast<BYTE*>(result) = value.bVal;
        return;
    case VT_BSTR: {
        const std::string text = Utf8FromBstr(value.bstrVal);
        *static_cast<CString*>(result) = CString(text.data(), static_cast<int>(text.size()));
        VariantClear(&value);
        return;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        *static_cast<LPUNKNOWN*>(result) = value.punkVal;
        // Resets value without releasing, because the callee's reference now belongs to the
        // caller.
        VariantInit(&value);
        return;
    case VT_VARIANT:
        // The old content is cleared first, so result must point to an initialised VARIANT.
        VariantClear(static_cast<VARIANT*>(result));
        *static_cast<VARIANT*>(result) = value;
        VariantInit(&value);
        return;
    default:
        VariantClear(&value);
        return;
    }
}

}  // namespace

void CVariantArray::Free(VARIANT* array, UINT count)
{
    if (array == nullptr)
        return;
    // Interface pointers are skipped on purpose: ReadArgument takes no reference on them, and
    // VariantClear would release one that belongs to the caller.
    for (UINT i = 0; i < count; ++i) {
        if (array[i].vt == VT_BSTR || array[i].vt == VT_DECIMAL)
            VariantClear(&array[i]);
    }
    delete[] array;
}

// Each element starts as VT_EMPTY, so a block that is only partly filled can still be cleaned up
// by the destructor.
CDispatchArgs::CDispatchArgs(UINT count) : DISPPARAMS{nullptr, nullptr, count, 0}, m_borrowed(count, false)
{
    if (cArgs == 0)
        return;
    rgvarg = new VARIANT[cArgs];
    for (UINT i = 0; i < cArgs; ++i)
        VariantInit(&rgvarg[i]);
}

// Once the delegated constructor has finished, the object counts as constructed, so an exception
// from Fill runs the destructor and frees the strings made so far.
CDispatchArgs::CDispatchArgs(const BYTE* types, va_list args, const BYTE* hiddenTypes, va_list hiddenArgs)
    : CDispatchArgs(TypeCount(types) + TypeCount(hiddenTypes))
{
    // DISPPARAMS holds arguments last to first, so next counts down. With one hidden and two
    // ordinary arguments, the hidden one lands in rgvarg[2], the first ordinary one in rgvarg[1]
    // and the last in rgvarg[0].
    UINT next = cArgs;
    Fill(hiddenTypes, hiddenArgs, next);
    Fill(types, args, next);
}

CDispatchArgs::CDispatchArgs(const BYTE* types, va_list args, const BYTE* hiddenTypes, ...)
    : CDispatchArgs(TypeCount(types) + TypeCount(hiddenTypes))
{
    va_list hiddenArgs;
    va_start(hiddenArgs, hiddenTypes);
    UINT next = cArgs;
    try {
        Fill(hiddenTypes, hiddenArgs, next);
    } catch (...) {
        va_end(hiddenArgs);
        throw;
    }
    va_end(hiddenArgs);
    Fill(types, args, next);
}

CDispatchArgs::~CDispatchArgs()
{
    // Borrowed elements are blanked first, as Free would otherwise clear a BSTR that still belongs
    // to the caller's VARIANT.
    for (UINT i = 0; i < cArgs && rgvarg != nullptr; ++i) {
        if (m_borrowed[i])
            VariantInit(&rgvarg[i]);
    }
    CVariantArray::Free(rgvarg, cArgs);
    rgvarg = nullptr;
}

void CDispatchArgs::Fill(const BYTE* types, va_list args, UINT& next)
{
    const UINT count = TypeCount(types);
    va_list ap;
    // Reading consumes the copy, so the caller's list keeps its position.
    va_copy(ap, args);
    try {
        for (UINT i = 0; i < count; ++i)
            ReadArgument(types[i], ap, rgvarg[--next]);
    } catch (...) {
        va_end(ap);
        throw;
    }
    va_end(ap);
}

void CDispatchArgs::ReadArgument(BYTE type, va_list& args, VARIANT& arg)
{
    // Splits the flag from the base type: 0x43 is 0x40 plus VT_I4 (3) and becomes VT_BYREF |
    // VT_I4, 0x4003.
    if ((type & VT_MFCBYREF) != 0) {
        const VARTYPE base = type & ~VT_MFCBYREF;
        arg.vt = VT_BYREF | base;
        arg.byref = va_arg(args, void*);
        // The callee sees a 16-bit VARIANT_BOOL where the caller has a 32-bit BOOL. Writing 0xFFFF
        // sets the low half to VARIANT_TRUE, so a caller's 1 is not taken for a malformed boolean.
        if (base == VT_BOOL && arg.byref != nullptr) {
            BOOL* value = static_cast<BOOL*>(arg.byref);
            *value = *value != 0 ? 0xFFFF : 0;
        }
        return;
    }
    arg.vt = type;
    switch (type) {
    case VT_I2:
        // Variadic calls promote types narrower than int, so the value has to be read as int and
        // narrowed afterwards.
        arg.iVal = static_cast<SHORT>(va_arg(args, int));
        return;
    case VT_UI1:
        arg.bVal = static_cast<BYTE>(va_arg(args, int));
        return;
    case VT_I4:
    case VT_ERROR:
        arg.lVal = va_arg(args, LONG);
        return;
    case VT_R4:
        // A float arrives promoted to double, and the VARIANT's type is changed to match what is
        // stored.
        arg.vt = VT_R8;
        arg.dblVal = va_arg(args, double);
        return;
    case VT_R8:
    case VT_DATE:
        arg.dblVal = va_arg(args, double);
        return;
    case VT_CY:
        std::memcpy(&arg.llVal, va_arg(args, const void*), sizeof arg.llVal);
        return;
    case VT_BOOL:
        arg.boolVal = va_arg(args, BOOL) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    case VT_BSTR: {
        LPCOLESTR text = va_arg(args, LPCOLESTR);
        arg.bstrVal = AllocateOrThrow(text == nullptr ? nullptr : SysAllocString(text), text != nullptr);
        return;
    }
    case VT_BSTRA: {
        LPCTSTR text = va_arg(args, LPCTSTR);
        arg.vt = VT_BSTR;
        arg.bstrVal = AllocateOrThrow(text == nullptr ? nullptr : BstrFromUtf8(text), text != nullptr);
        return;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        arg.punkVal = va_arg(args, LPUNKNOWN);
        return;
    case VT_VARIANT:
        arg = *va_arg(args, const VARIANT*);
        // The copy shares any string or pointer with the caller's VARIANT; the pointer difference
        // is this element's index in rgvarg.
        m_borrowed[static_cast<size_t>(&arg - rgvarg)] = true;
        return;
    default:
        // The type was stored before the switch, so it is reset to keep the destructor from
        // clearing a value that was never set.
        arg.vt = VT_EMPTY;
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

HRESULT CDispatchArgs::CallTarget(LPDISPATCH target, DISPID dispid, WORD flags, VARIANT* result, EXCEPINFO& info)
{
    UINT argErr = static_cast<UINT>(-1);
    try {
        return target->Invoke(dispid, IID_NULL, 0, flags, this, result, &info, &argErr);
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "automation call: the callee threw");
    }
    return E_FAIL;
}

void CDispatchArgs::Invoke(LPDISPATCH target, DISPID dispid, WORD flags, VARTYPE resultType, void* result)
{
    VARIANT value;
    VariantInit(&value);
    EXCEPINFO info{};
    // A property put must name its new value. That value sits in rgvarg[0], the last argument in
    // call order, which is the one a single named argument refers to.
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (put) {
        rgdispidNamedArgs = &m_putName;
        cNamedArgs = 1;
    }
    HRESULT hr = CallTarget(target, dispid, flags, resultType == VT_EMPTY ? nullptr : &value, info);
    // The names are dropped after the call, so the same block can next be used for a method or a
    // get.
    rgdispidNamedArgs = nullptr;
    cNamedArgs = 0;

    if (FAILED(hr)) {
        VariantClear(&value);
        if (hr == DISP_E_EXCEPTION)
            ThrowDispatchException(info);
        AfxThrowOleException(hr);
    }
    if (resultType == VT_EMPTY)
        return;
    if (resultType != VT_VARIANT) {
        // Converts in place: a callee that answers VT_I2 7 when VT_I4 was asked for yields a LONG
        // of 7. VT_VARIANT skips this step and keeps the callee's own type.
        hr = VariantChangeType(&value, &value, 0, resultType);
        if (FAILED(hr)) {
            VariantClear(&value);
            AfxThrowOleException(hr);
        }
    }
    StoreResult(value, resultType, result);
}

HRESULT InvokeCatchingExceptions(CDispatchArgs& args, LPDISPATCH sink, DISPID dispid)
{
    if (sink == nullptr)
        return E_FAIL;
    UINT argErr = 0;
    try {
        // With no EXCEPINFO passed, a sink's error texts are not collected; just the HRESULT comes
        // back.
        return sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &args, nullptr, nullptr, &argErr);
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "event sink: the sink threw");
    }
    return E_FAIL;
}

LPDISPATCH GetDispatchProperty(LPDISPATCH object, DISPID dispid)
{
    if (object == nullptr)
        return nullptr;
    LPDISPATCH result = nullptr;
    // FALSE keeps the driver from releasing object when it goes out of scope, since that reference
    // is the caller's.
    COleDispatchDriver driver(object, FALSE);
    if (!CallSwallowingExceptions(LogCategory::Automation, "property get of an object",
                                  [&] { driver.GetProperty(dispid, VT_DISPATCH, &result); }))
        return nullptr;
    return result;
}

}  // namespace corvane
