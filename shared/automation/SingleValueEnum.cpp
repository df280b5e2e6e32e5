/*
 * Fills every requested slot from one held VARIANT without moving a position, which is why a clone
 * can be the same object.
 */
#include "shared/automation/SingleValueEnum.h"

#include "platform/mfc/Exceptions.h"

namespace corvane {

CSingleValueEnum::CSingleValueEnum(const VARIANT& value) : CEnumVariant(kUnbounded)
{
    // m_holder already exists and clears m_value even when the constructor throws, so the value
    // must be initialised first.
    VariantInit(&m_value);
    const HRESULT hr = VariantCopy(&m_value, &value);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

HRESULT CSingleValueEnum::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    if (LacksFetchedCount(celt, rgVar, pCeltFetched))
        return E_INVALIDARG;
    for (ULONG i = 0; i < celt; ++i)
        rgVar[i] = m_value;
    if (pCeltFetched != nullptr)
        *pCeltFetched = celt;
    return S_OK;
}

CEnumVariant* CSingleValueEnum::CreateClone()
{
    AddRef();
    return this;
}

HRESULT CSingleValueEnum::CopyCurrent(VARIANT*)
{
    return E_FAIL;
}

}  // namespace corvane
