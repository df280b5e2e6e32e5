/*
 * Manages the lifetime of tagged values: resetting, freeing and deep-copying a VARIANT, with
 * by-reference ones either kept as references or resolved to what they point at. The type tag
 * decides which union member is valid and whether it must be freed, so it is checked before the
 * union is used. VariantCopy clears the destination and then copies, while VariantCopyInd resolves
 * a reference into a local copy first and clears the destination last. Both leave the duplication
 * of owned values to CopyOwnedValue.
 */
#include "platform/ole/Variant.h"

#include "platform/ole/Dispatch.h"
#include "platform/ole/SafeArray.h"

namespace {

// Types of VARENUM absent here, such as VT_DECIMAL or VT_I8, make VariantClear and the copies
// answer DISP_E_BADVARTYPE. A new type that owns memory also needs handling in VariantClear and
// CopyOwnedValue.
bool IsKnownBaseType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_UI1:
        return true;
    default:
        return false;
    }
}

// Only the array and by-reference bits may join a known base type: 0x4008 (VT_BYREF | VT_BSTR)
// passes, 0x1008 does not.
bool IsKnownType(VARTYPE vt)
{
    const VARTYPE base = vt & VT_TYPEMASK;
    if ((vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) != 0 || !IsKnownBaseType(base))
        return false;
    // VT_VARIANT stands only behind a reference or in an array.
    return base != VT_VARIANT || (vt & (VT_BYREF | VT_ARRAY)) != 0;
}

// A deep copy of the value that src holds itself (not by reference) into dest, which is empty.
HRESULT CopyOwnedValue(VARIANT* dest, const VARIANT* src)
{
    if ((src->vt & VT_ARRAY) != 0) {
        SAFEARRAY* copy = nullptr;
        const HRESULT hr = SafeArrayCopy(src->parray, &copy);
        if (FAILED(hr))
            return hr;
        // The tag is set only once the copy exists, so a failure leaves dest empty.
        dest->vt = src->vt;
        dest->parray = copy;
        return S_OK;
    }
    switch (src->vt) {
    case VT_BSTR: {
        BSTR copy = nullptr;
        if (src->bstrVal != nullptr) {
            // Copying by byte length keeps embedded zeros and an odd last byte.
            copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(src->bstrVal), SysStringByteLen(src->bstrVal));
            if (copy == nullptr)
                return E_OUTOFMEMORY;
        }
        dest->vt = VT_BSTR;
        dest->bstrVal = copy;
        return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH:
        // The copy is a second owner and needs its own reference; punkVal and pdispVal share the
        // same storage.
        if (src->punkVal != nullptr)
            src->punkVal->AddRef();
        *dest = *src;
        return S_OK;
    default:
        *dest = *src;
        return S_OK;
    }
}

// The VARIANT a by-reference src stands for, as a value of its own (not yet a deep copy of pointers it holds).
HRESULT Dereference(const VARIANT* src, VARIANT* value)
{
    VariantInit(value);
    const VARTYPE base = src->vt & ~VT_BYREF;
    // The array still belongs to the referenced storage, so the caller must not clear value.
    if ((base & VT_ARRAY) != 0) {
        value->vt = base;
        value->parray = *src->pparray;
        return S_OK;
    }
    switch (base) {
    case VT_I2:
        value->iVal = *src->piVal;
        break;
    case VT_I4:
        value->lVal = *src->plVal;
        break;
    case VT_R4:
        value->fltVal = *src->pfltVal;
        break;
    case VT_R8:
        value->dblVal = *src->pdblVal;
        break;
    case VT_DATE:
        value->date = *src->pdate;
        break;
    case VT_BSTR:
        value->bstrVal = *src->pbstrVal;
        break;
    case VT_DISPATCH:
        value->pdispVal = *src->ppdispVal;
        break;
    case VT_UNKNOWN:
        value->punkVal = *src->ppunkVal;
        break;
    case VT_ERROR:
        value->scode = *src->pscode;
        break;
    case VT_BOOL:
        value->boolVal = *src->pboolVal;
        break;
    case VT_UI1:
        value->bVal = *src->pbVal;
        break;
    case VT_VARIANT:
        // Exactly one level of reference is followed, so value never carries VT_BYREF.
        if ((src->pvarVal->vt & VT_BYREF) != 0)
            return E_INVALIDARG;
        *value = *src->pvarVal;
        return S_OK;
    // VT_CY, VT_EMPTY and VT_NULL pass IsKnownType but cannot be dereferenced here.
    default:
        return DISP_E_BADVARTYPE;
    }
    value->vt = base;
    return S_OK;
}

}  // namespace

void VariantInit(VARIANTARG* var)
{
    var->vt = VT_EMPTY;
    var->wReserved1 = 0;
    var->wReserved2 = 0;
    var->wReserved3 = 0;
    var->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* var)
{
    if (var == nullptr)
        return E_INVALIDARG;
    if (!IsKnownType(var->vt))
        return DISP_E_BADVARTYPE;
    if ((var->vt & VT_BYREF) == 0) {
        if ((var->vt & VT_ARRAY) != 0) {
            // A refused destroy returns before the reset, so var keeps its type and array.
            const HRESULT hr = SafeArrayDestroy(var->parray);
            if (FAILED(hr))
                return hr;
        } else if (var->vt == VT_BSTR) {
            SysFreeString(var->bstrVal);
        } else if ((var->vt == VT_UNKNOWN || var->vt == VT_DISPATCH) && var->punkVal != nullptr) {
            var->punkVal->Release();
        }
    }
    VariantInit(var);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src)
{
    if (dest == nullptr || src == nullptr)
        return E_INVALIDARG;
    // Without this, the clear below would free the value about to be copied.
    if (dest == src)
        return S_OK;
    if (!IsKnownType(src->vt))
        return DISP_E_BADVARTYPE;
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared))
        return cleared;
    if ((src->vt & VT_BYREF) != 0) {
        *dest = *src;
        return S_OK;
    }
    return CopyOwnedValue(dest, src);
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src)
{
    if (dest == nullptr || src == nullptr)
        return E_INVALIDARG;
    if ((src->vt & VT_BYREF) == 0)
        return VariantCopy(dest, src);
    if (!IsKnownType(src->vt))
        return DISP_E_BADVARTYPE;
    VARIANT value;
    HRESULT hr = Dereference(src, &value);
    if (FAILED(hr))
        return hr;
    VARIANT copy;
    VariantInit(&copy);
    // The copy is finished before dest is touched, because src may point into something dest owns.
    hr = CopyOwnedValue(&copy, &value);
    if (FAILED(hr))
        return hr;
    // When dest is src, it is by-reference and owns nothing, so it can simply be overwritten.
    if (dest != src) {
        hr = VariantClear(dest);
        if (FAILED(hr)) {
            VariantClear(&copy);
            return hr;
        }
    }
    *dest = copy;
    return S_OK;
}
