// One-dimensional SAFEARRAYs of VT_I2, VT_I4, VT_UI1 and VT_VARIANT elements. An array owns its elements (a
// VARIANT array clears each one when destroyed). Not thread-safe: one thread uses an array at a time.
#pragma once

#include "platform/ole/Variant.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_VARIANT = 0x0800;

// A new zero-filled (VT_EMPTY) array; null for another element type, cDims other than 1, or no memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the array and its elements. Null is S_OK; DISP_E_ARRAYISLOCKED while AccessData is outstanding.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// *ppvData points at the elements until the matching SafeArrayUnaccessData; E_UNEXPECTED for an unmatched unaccess.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// Copies element rgIndices[0] out (a VARIANT as by VariantCopy into *pv, which the caller then owns and which
// must not hold anything) or in (PutElement replaces the old element). DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// nDim must be 1 (DISP_E_BADINDEX otherwise).
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
UINT SafeArrayGetDim(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
// A deep copy in *ppsaOut (null for a null psa).
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
