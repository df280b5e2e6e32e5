/*
 * Implements one-dimensional safe arrays of four element types on the C heap. Creation makes two
 * allocations, the zeroed element data and a block holding the element type and the descriptor,
 * and SafeArrayDestroy frees both. Get and put go through ElementAt for the bounds check, then
 * copy raw bytes or, for VARIANT elements, use VariantCopy so that each side owns its contents.
 * AccessData and UnaccessData keep the lock count that SafeArrayDestroy obeys.
 */
#include "platform/ole/SafeArray.h"

#include "platform/ole/OleErrors.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// The element type travels in front of the descriptor, where the array's users never look.
struct ArrayBlock {
    VARTYPE vt;
    SAFEARRAY array;
};

// Steps back from the descriptor to the block around it. This holds only for descriptors made by
// SafeArrayCreateVector; for any other the result points at foreign memory.
ArrayBlock* BlockOf(SAFEARRAY* psa)
{
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<BYTE*>(psa) - offsetof(ArrayBlock, array));
}

// Returns 0 for a type that is not supported, which makes creation return null.
ULONG ElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
        return sizeof(SHORT);
    case VT_I4:
        return sizeof(LONG);
    case VT_UI1:
        return sizeof(BYTE);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

bool IsVariantArray(SAFEARRAY* psa)
{
    return (psa->fFeatures & FADF_VARIANT) != 0;
}

VARIANT* Variants(SAFEARRAY* psa)
{
    return static_cast<VARIANT*>(psa->pvData);
}

void ClearElements(SAFEARRAY* psa)
{
    if (!IsVariantArray(psa))
        return;
    for (ULONG i = 0; i < psa->rgsabound[0].cElements; ++i)
        VariantClear(&Variants(psa)[i]);
}

// The element's address, or null when the index lies outside the bounds.
BYTE* ElementAt(SAFEARRAY* psa, LONG index)
{
    // The subtraction is done in 64 bits so that extreme bounds cannot overflow. With lower bound
    // 1 and three VT_I4 elements, index 3 gives offset 2 and byte 8, while index 4 gives offset 3
    // and is refused.
    const LONGLONG offset = static_cast<LONGLONG>(index) - psa->rgsabound[0].lLbound;
    if (offset < 0 || offset >= static_cast<LONGLONG>(psa->rgsabound[0].cElements))
        return nullptr;
    return static_cast<BYTE*>(psa->pvData) + offset * psa->cbElements;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound)
{
    if (cDims != 1 || rgsabound == nullptr)
        return nullptr;
    return SafeArrayCreateVector(vt, rgsabound[0].lLbound, rgsabound[0].cElements);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    const ULONG size = ElementSize(vt);
    if (size == 0)
        return nullptr;
    // Zeroed memory makes each VARIANT element VT_EMPTY, so it can be cleared or overwritten at
    // once. An empty array still gets room for one element, so a null result means only that
    // memory ran out.
    void* data = std::calloc(cElements == 0 ? 1 : cElements, size);
    if (data == nullptr)
        return nullptr;
    auto* block = static_cast<ArrayBlock*>(std::malloc(sizeof(ArrayBlock)));
    if (block == nullptr) {
        std::free(data);
        return nullptr;
    }
    block->vt = vt;
    SAFEARRAY* psa = &block->array;
    psa->cDims = 1;
    // Later code tells VARIANT elements from plain ones by the FADF_VARIANT flag, so it must agree
    // with vt.
    psa->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | (vt == VT_VARIANT ? FADF_VARIANT : 0));
    psa->cbElements = size;
    psa->cLocks = 0;
    psa->pvData = data;
    psa->rgsabound[0] = {cElements, lLbound};
    return psa;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (psa == nullptr)
        return S_OK;
    // While an AccessData is outstanding the array stays whole, because someone may still hold the
    // data pointer.
    if (psa->cLocks != 0)
        return DISP_E_ARRAYISLOCKED;
    ClearElements(psa);
    std::free(psa->pvData);
    // The descriptor lies inside its block, so the block's address has to be freed, not psa.
    std::free(BlockOf(psa));
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (psa == nullptr || ppvData == nullptr)
        return E_INVALIDARG;
    ++psa->cLocks;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    if (psa == nullptr)
        return E_INVALIDARG;
    // Refusing an unmatched call keeps the unsigned count from wrapping around, which would leave
    // the array locked.
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (psa == nullptr || rgIndices == nullptr || pv == nullptr)
        return E_INVALIDARG;
    BYTE* element = ElementAt(psa, rgIndices[0]);
    if (element == nullptr)
        return DISP_E_BADINDEX;
    if (IsVariantArray(psa)) {
        auto* out = static_cast<VARIANT*>(pv);
        // VariantCopy clears its destination first, so the caller's possibly uninitialized memory
        // is made empty beforehand. A value it already held is not released.
        VariantInit(out);
        return VariantCopy(out, reinterpret_cast<VARIANT*>(element));
    }
    std::memcpy(pv, element, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (psa == nullptr || rgIndices == nullptr || pv == nullptr)
        return E_INVALIDARG;
    BYTE* element = ElementAt(psa, rgIndices[0]);
    if (element == nullptr)
        return DISP_E_BADINDEX;
    // VariantCopy releases the element's old value and stores a copy, so the caller keeps
    // ownership of its own VARIANT.
    if (IsVariantArray(psa))
        return VariantCopy(reinterpret_cast<VARIANT*>(element), static_cast<VARIANT*>(pv));
    std::memcpy(element, pv, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (psa == nullptr || plLbound == nullptr)
        return E_INVALIDARG;
    // Dimensions are numbered from 1, and there is only one.
    if (nDim != 1)
        return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[0].lLbound;
    return S_OK;
}

// The bound is inclusive: lower bound 1 with three elements gives 3, and an empty array from 0
// gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (psa == nullptr || plUbound == nullptr)
        return E_INVALIDARG;
    if (nDim != 1)
        return DISP_E_BADINDEX;
    *plUbound = static_cast<LONG>(psa->rgsabound[0].lLbound + static_cast<LONGLONG>(psa->rgsabound[0].cElements) - 1);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa == nullptr ? 0 : psa->cDims;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (psa == nullptr || pvt == nullptr)
        return E_INVALIDARG;
    *pvt = BlockOf(psa)->vt;
    return S_OK;
}

// Copying a null array succeeds with a null result. A copy starts unlocked even when the source is
// locked.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (ppsaOut == nullptr)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (psa == nullptr)
        return S_OK;
    SAFEARRAY* copy = SafeArrayCreateVector(BlockOf(psa)->vt, psa->rgsabound[0].lLbound, psa->rgsabound[0].cElements);
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    if (!IsVariantArray(psa)) {
        std::memcpy(copy->pvData, psa->pvData, static_cast<size_t>(psa->cbElements) * psa->rgsabound[0].cElements);
        *ppsaOut = copy;
        return S_OK;
    }
    for (ULONG i = 0; i < psa->rgsabound[0].cElements; ++i) {
        const HRESULT hr = VariantCopy(&Variants(copy)[i], &Variants(psa)[i]);
        if (FAILED(hr)) {
            // Destroying the partial copy clears the elements copied so far; the rest are still
            // empty from creation, and the caller's pointer stays null.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}
