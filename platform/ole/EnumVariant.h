// IEnumVARIANT, the enumeration behind a collection's _NewEnum.
#pragma once

#include "platform/ole/Variant.h"

inline constexpr IID IID_IEnumVARIANT{0x00020404, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IEnumVARIANT : IUnknown {
    // Fills up to celt elements of rgVar (owned by the caller afterwards); *pCeltFetched (may be null only when
    // celt is 1) receives how many. S_OK when all celt came, S_FALSE when the enumeration ended first.
    virtual HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
    // S_FALSE when fewer than celt elements were left.
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    // A new enumerator at the same position, with one reference for the caller.
    virtual HRESULT Clone(IEnumVARIANT** ppEnum) = 0;

protected:
    ~IEnumVARIANT() = default;
};
