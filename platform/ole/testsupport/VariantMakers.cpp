/*
 * Builds VARIANT arguments for automation calls. Each maker starts from Typed, which sets the type
 * tag on an initialised VARIANT, and then fills in the matching value field.
 */
#include "platform/ole/testsupport/VariantMakers.h"

#include "platform/ole/Dispatch.h"
#include "platform/ole/OleErrors.h"

namespace ole_test {

VARIANT Typed(VARTYPE vt)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = vt;
    return value;
}

VARIANT Long(LONG value)
{
    VARIANT v = Typed(VT_I4);
    v.lVal = value;
    return v;
}

VARIANT Short(SHORT value)
{
    VARIANT v = Typed(VT_I2);
    v.iVal = value;
    return v;
}

VARIANT Bool(bool value)
{
    VARIANT v = Typed(VT_BOOL);
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT Bstr(const std::string& text)
{
    VARIANT v = Typed(VT_BSTR);
    v.bstrVal = BstrFromUtf8(text);
    return v;
}

VARIANT Dispatch(IDispatch* dispatch)
{
    // The VARIANT needs its own reference, because VariantClear will release one; without this the
    // caller's reference would be lost.
    if (dispatch != nullptr)
        dispatch->AddRef();
    VARIANT v = Typed(VT_DISPATCH);
    v.pdispVal = dispatch;
    return v;
}

VARIANT Error(SCODE code)
{
    VARIANT v = Typed(VT_ERROR);
    v.scode = code;
    return v;
}

VARIANT Omitted()
{
    return Error(DISP_E_PARAMNOTFOUND);
}

}  // namespace ole_test
