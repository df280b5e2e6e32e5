/*
 * Carries bit sets across automation as text in a VARIANT, one function for reading a set, the
 * other for changing it.
 */
#include "corv/tables/DeviceRowHelpers.h"

#include "platform/mfc/Exceptions.h"

VARIANT BitSetVariant(const CBitSet* set)
{
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BSTR;
    result.bstrVal = set == nullptr ? nullptr : set->ToBstr();
    return result;
}

BOOL PutBitSetVariant(CBitSet& set, const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    // Converts into a local VARIANT, so the caller's value stays as it was.
    const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    const BOOL changed = set.FromBstr(text.bstrVal);
    VariantClear(&text);
    return changed;
}
