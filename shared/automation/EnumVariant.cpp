/*
 * Implements the IEnumVARIANT protocol once for derived enumerations, which supply CopyCurrent and
 * CreateClone. Next, Skip and Reset share m_position, which stays between 0 and m_total. Next
 * advances it just after a successful copy, so CopyCurrent finds the element to deliver at
 * Position().
 */
#include "shared/automation/EnumVariant.h"

#include "shared/SwallowedException.h"

#include "platform/mfc/OleLock.h"

namespace corvane {

CEnumVariant::CEnumVariant(ULONG total) : m_total(total)
{
    AfxOleLockApp();
}

CEnumVariant::~CEnumVariant()
{
    AfxOleUnlockApp();
}

HRESULT CEnumVariant::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_INVALIDARG;
    if (riid != IID_IUnknown && riid != IID_IEnumVARIANT) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *ppv = static_cast<IEnumVARIANT*>(this);
    return S_OK;
}

ULONG CEnumVariant::AddRef()
{
    return static_cast<ULONG>(++m_references);
}

ULONG CEnumVariant::Release()
{
    // The count is kept in a local because members cannot be read after delete this.
    const LONG left = --m_references;
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

bool CEnumVariant::LacksFetchedCount(ULONG celt, VARIANT* rgVar, const ULONG* pCeltFetched)
{
    if (celt < 2 || pCeltFetched != nullptr)
        return false;
    for (ULONG i = 0; i < celt; ++i)
        VariantInit(&rgVar[i]);
    return true;
}

HRESULT CEnumVariant::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    if (LacksFetchedCount(celt, rgVar, pCeltFetched))
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    ULONG fetched = 0;
    while (fetched < celt) {
        if (m_position >= m_total) {
            hr = S_FALSE;
            break;
        }
        // Initialised rather than cleared, since the caller's array may hold garbage that
        // VariantClear would try to free.
        VariantInit(&rgVar[fetched]);
        hr = CopyCurrent(&rgVar[fetched]);
        // The position stays on the failed element, so a later Next tries it again.
        if (hr != S_OK) {
            VariantClear(&rgVar[fetched]);
            break;
        }
        ++m_position;
        ++fetched;
    }
    if (pCeltFetched != nullptr)
        *pCeltFetched = fetched;
    for (ULONG i = fetched; i < celt; ++i)
        VariantInit(&rgVar[i]);
    return hr;
}

HRESULT CEnumVariant::Skip(ULONG celt)
{
    // Subtracting avoids overflow: at position 10 of an unbounded enumeration, skipping 0xFFFFFFFF
    // would wrap the sum to 9, whereas 0xFFFFFFF5 remaining is correctly less than celt.
    if (m_total - m_position < celt) {
        m_position = m_total;
        return S_FALSE;
    }
    m_position += celt;
    return S_OK;
}

HRESULT CEnumVariant::Reset()
{
    m_position = 0;
    return S_OK;
}

HRESULT CEnumVariant::Clone(IEnumVARIANT** ppEnum)
{
    if (ppEnum == nullptr)
        return E_INVALIDARG;
    *ppEnum = nullptr;
    CEnumVariant* clone = nullptr;
    try {
        clone = CreateClone();
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "enumerator clone");
    }
    if (clone == nullptr)
        return E_OUTOFMEMORY;
    // No AddRef is needed: the reference the clone was created with passes to the caller.
    clone->m_position = m_position;
    *ppEnum = clone;
    return S_OK;
}

}  // namespace corvane
