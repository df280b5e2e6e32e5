/*
 * Replaces objects in results by cookies before a client sees them. ObjectResultToCookie splits by
 * variant type: objects go to ObjectToCookie, enumerations to WrapEnumeration, which puts a
 * CCookieEnum in their place. That wrapper's Next runs the fetched elements through
 * ObjectResultToCookie again, so nested enumerations are wrapped as well. HardwareResultToCookie
 * asks the object itself for its cookie instead of the table.
 */
#include "shared/automation/CookieEnum.h"

#include "shared/ObjectDispids.h"
#include "shared/SwallowedException.h"
#include "shared/automation/AutomationErrors.h"
#include "shared/automation/CookieTable.h"

#include <new>
#include <utility>

namespace corvane {

CCookieEnum::CCookieEnum(CComPtr<IEnumVARIANT> inner) : CEnumVariant(kUnbounded), m_inner(std::move(inner)) {}

HRESULT CCookieEnum::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    try {
        const HRESULT hr = m_inner->Next(celt, rgVar, pCeltFetched);
        if (FAILED(hr))
            return hr;
        const ULONG obtained = pCeltFetched != nullptr ? *pCeltFetched : celt;
        for (ULONG i = 0; i < obtained; ++i) {
            if (SUCCEEDED(ObjectResultToCookie(&rgVar[i], nullptr)))
                continue;
            // Elements already turned into cookies and those still holding objects are cleared
            // alike, so no reference is left behind a fetched count of 0.
            for (ULONG j = 0; j < obtained; ++j)
                VariantClear(&rgVar[j]);
            if (pCeltFetched != nullptr)
                *pCeltFetched = 0;
            return E_OUTOFMEMORY;
        }
        return hr;
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "cookie enumeration: Next");
    }
    return E_FAIL;
}

HRESULT CCookieEnum::Skip(ULONG celt)
{
    return m_inner->Skip(celt);
}

HRESULT CCookieEnum::Reset()
{
    return m_inner->Reset();
}

CEnumVariant* CCookieEnum::CreateClone()
{
    // The wrapper keeps no position of its own; the clone's position is that of the cloned inner
    // enumeration.
    CComPtr<IEnumVARIANT> clone;
    if (FAILED(m_inner->Clone(&clone)) || !clone)
        return nullptr;
    return new CCookieEnum(std::move(clone));
}

HRESULT CCookieEnum::CopyCurrent(VARIANT*)
{
    return E_FAIL;
}

namespace {

void ObjectToCookie(VARIANT* result)
{
    LPDISPATCH object = result->pdispVal;
    // VariantInit forgets the pointer without releasing it; the reference is now held through
    // object and released once below.
    VariantInit(result);
    LONG cookie = 0;
    if (object != nullptr) {
        // The lookup comes before Release, which may destroy the object.
        cookie = CCookieTable::Process().Find(object);
        if (object->Release() == 0)
            cookie = 0;
    }
    result->vt = VT_I4;
    result->lVal = cookie;
}

HRESULT WrapEnumeration(VARIANT* result, EXCEPINFO* info)
{
    CComPtr<IEnumVARIANT> inner;
    if (result->punkVal == nullptr ||
        FAILED(result->punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&inner))))
        return S_OK;
    CCookieEnum* wrapper = new (std::nothrow) CCookieEnum(std::move(inner));
    // The wrapper holds the reference obtained from QueryInterface, so clearing the result does
    // not end the enumeration.
    VariantClear(result);
    if (wrapper == nullptr)
        return FillExceptionInfo(info, E_OUTOFMEMORY);
    result->vt = VT_UNKNOWN;
    result->punkVal = static_cast<IEnumVARIANT*>(wrapper);
    return S_OK;
}

}  // namespace

HRESULT ObjectResultToCookie(VARIANT* result, EXCEPINFO* info)
{
    if (result->vt == VT_DISPATCH) {
        ObjectToCookie(result);
        return S_OK;
    }
    if (result->vt == VT_UNKNOWN)
        return WrapEnumeration(result, info);
    return S_OK;
}

HRESULT HardwareResultToCookie(VARIANT* result, EXCEPINFO* info)
{
    if (result->vt != VT_DISPATCH)
        return S_OK;
    CComPtr<IDispatch> twin;
    // twin takes over the result's reference and VariantInit empties the variant without releasing
    // it, so the get below can write its answer into the same variant.
    twin.Attach(result->pdispVal);
    VariantInit(result);
    if (!twin) {
        result->vt = VT_I4;
        result->lVal = 0;
        return S_OK;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    UINT argErr = 0;
    return twin->Invoke(ObjectDispid::Cookie, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result, info, &argErr);
}

}  // namespace corvane
