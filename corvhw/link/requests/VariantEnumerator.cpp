/*
 * Walks a counted collection by index and hands out its items as VARIANTs, leaving the item lookup
 * and the making of a copy to the derived class. Next, Skip, Reset and Clone work on one index,
 * which stays between 0 and the count. The server stays locked from construction to destruction.
 */
#include "corvhw/link/requests/VariantEnumerator.h"

#include "corvhw/link/base/ServerServices.h"
#include "shared/SwallowedException.h"

namespace corvane::corvhw {

CVariantEnumerator::CVariantEnumerator(IUnknown* collection, ULONG count) : m_collection(collection), m_nCount(count)
{
    CServerServices::LockServer();
}

CVariantEnumerator::~CVariantEnumerator()
{
    CServerServices::UnlockServer();
}

HRESULT CVariantEnumerator::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_INVALIDARG;
    return CUnknownImpl::QueryInterface(riid, ppv);
}

HRESULT CVariantEnumerator::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    if ((celt > 1 && pCeltFetched == nullptr) || (celt > 0 && rgVar == nullptr))
        return E_INVALIDARG;
    // Emptied before the first fetch, so a stop halfway leaves the remaining elements valid to
    // clear.
    for (ULONG i = 0; i < celt; ++i)
        VariantInit(&rgVar[i]);
    HRESULT hr = S_OK;
    ULONG fetched = 0;
    for (; fetched < celt; ++fetched) {
        if (m_nIndex >= m_nCount) {
            hr = S_FALSE;
            break;
        }
        hr = GetItem(&rgVar[fetched]);
        if (FAILED(hr)) {
            VariantClear(&rgVar[fetched]);
            break;
        }
        // Moves on only after success, so the next call tries a failed item again.
        ++m_nIndex;
    }
    if (pCeltFetched != nullptr)
        *pCeltFetched = fetched;
    return hr;
}

HRESULT CVariantEnumerator::Skip(ULONG celt)
{
    // Comparing with what remains cannot overflow, as index plus celt could: with count 5, index 3
    // and celt 0xFFFFFFFF, 2 is less than celt and the index stops at 5.
    if (m_nCount - m_nIndex < celt) {
        m_nIndex = m_nCount;
        return S_FALSE;
    }
    m_nIndex += celt;
    return S_OK;
}

HRESULT CVariantEnumerator::Reset()
{
    m_nIndex = 0;
    return S_OK;
}

HRESULT CVariantEnumerator::Clone(IEnumVARIANT** ppEnum)
{
    if (ppEnum == nullptr)
        return E_INVALIDARG;
    *ppEnum = nullptr;
    CVariantEnumerator* clone = nullptr;
    if (!CallSwallowingExceptions(LogCategory::Link, "variant enumerator: clone", [&] { clone = CreateClone(); }))
        return E_OUTOFMEMORY;
    if (clone == nullptr)
        return E_OUTOFMEMORY;
    clone->m_nIndex = m_nIndex;
    *ppEnum = clone;
    return S_OK;
}

}  // namespace corvane::corvhw
