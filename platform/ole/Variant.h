// VARIANT, the tagged value of automation, laid out as on Windows (type, three reserved words, a 64-bit union),
// and the calls that initialise, free, copy and convert it. A VARIANT owns what it holds (BSTR, interface
// reference, SAFEARRAY) unless VT_BYREF is set; by-reference VARIANTs point into storage someone else owns.
#pragma once

#include "platform/ole/Bstr.h"
#include "platform/ole/Unknown.h"
#include "platform/win32/Types.h"

struct IDispatch;
struct SAFEARRAY;

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

// VariantChangeType flag: a BOOL becomes "True" or "False" rather than "-1" or "0".
constexpr USHORT VARIANT_ALPHABOOL = 0x02;

// Sets VT_EMPTY without looking at the old contents.
void VariantInit(VARIANTARG* var);
// Frees what var owns (nothing for VT_BYREF) and sets VT_EMPTY. S_OK, E_INVALIDARG for null, DISP_E_BADVARTYPE
// for a type this layer does not know (var is left unchanged then).
HRESULT VariantClear(VARIANTARG* var);
// Clears dest, then makes it a deep copy of src (a new BSTR or SAFEARRAY, an AddRef'ed interface); a by-reference
// src is copied as the reference. dest == src does nothing. E_OUTOFMEMORY leaves dest VT_EMPTY.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// As VariantCopy, but a by-reference src gives a deep copy of the value it points at.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);

// Converts src (dereferenced when VT_BYREF) to type vt into dest; dest may be src. dest is cleared first and only
// changed on success. Failures: DISP_E_TYPEMISMATCH (no conversion between those types, or text that is not a
// value), DISP_E_OVERFLOW (out of range of vt), DISP_E_BADVARTYPE (vt or src's type unknown), E_NOINTERFACE (an
// object without the interface asked for), E_OUTOFMEMORY.
// Text forms are fixed, whatever the locale: numbers as C's "%.15G" for R8 and "%.7G" for R4 (decimal point
// '.'); BOOL as "-1"/"0", or "True"/"False" with VARIANT_ALPHABOOL, and read from "True"/"False" (any case) or
// from a number; DATE as "YYYY-MM-DD HH:MM:SS", read from that form or from "YYYY-MM-DD" alone.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);
// The same; the locale is not consulted.
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt);
