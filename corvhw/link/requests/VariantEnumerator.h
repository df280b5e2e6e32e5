// CVariantEnumerator: the IEnumVARIANT behind the hardware server's collections (_NewEnum).
#pragma once

#include "platform/ole/EnumVariant.h"
#include "platform/ole/UnknownImpl.h"

namespace corvane::corvhw {

class CVariantEnumerator : public CUnknownImpl<IEnumVARIANT, IID_IEnumVARIANT> {
public:
    CVariantEnumerator(const CVariantEnumerator&) = delete;
    CVariantEnumerator& operator=(const CVariantEnumerator&) = delete;

    // IUnknown and IEnumVARIANT answer the enumerator itself; E_INVALIDARG for a null ppv.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // More than one element with a null pCeltFetched, or a null rgVar, is E_INVALIDARG. Stops with S_FALSE at
    // the end, or with GetItem's failure; every element not delivered is left empty.
    HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    // Past the end the index stops at the end and the result is S_FALSE.
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    // E_INVALIDARG for a null ppEnum; E_OUTOFMEMORY (and *ppEnum null) when CreateClone gives
    // nothing or throws (CThreadExitCode is rethrown). The clone starts at this index.
    HRESULT Clone(IEnumVARIANT** ppEnum) override;

protected:
    // Holds one server lock while it lives; the count starts at 1 (the creator's). The
    // collection is held with a reference; count is the number of items.
    CVariantEnumerator(IUnknown* collection, ULONG count);
    ~CVariantEnumerator() override;

    // A new enumerator over the same collection (count 1), or null.
    virtual CVariantEnumerator* CreateClone() = 0;
    // Fills item (initialised empty) with the element at GetIndex(); a failure ends Next.
    virtual HRESULT GetItem(VARIANT* item) = 0;

    ULONG GetIndex() const { return m_nIndex; }
    ULONG GetCount() const { return m_nCount; }
    IUnknown* GetCollection() const { return m_collection; }

private:
    ULONG m_nIndex = 0;
    CComPtr<IUnknown> m_collection;
    ULONG m_nCount;
};

}  // namespace corvane::corvhw
