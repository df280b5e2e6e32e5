// IDispatch, the late-bound automation interface, with its call frame (DISPPARAMS) and error report (EXCEPINFO).
#pragma once

#include "platform/ole/OleErrors.h"
#include "platform/ole/Variant.h"

using DISPID = LONG;
using MEMBERID = DISPID;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_NEWENUM = -4;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// The arguments of one call. rgvarg holds them in reverse order: rgvarg[cArgs - 1] is the first in call order.
// The first cNamedArgs entries of rgvarg are named by rgdispidNamedArgs; a property put names its value
// DISPID_PROPERTYPUT. The caller owns everything.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// Filled by Invoke when it answers DISP_E_EXCEPTION; the caller frees the three BSTRs. Either wCode or scode
// carries the error, the other is 0.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};
using LPEXCEPINFO = EXCEPINFO*;

struct ITypeInfo;

inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_NULL{};

struct IDispatch : IUnknown {
    // Objects of this system publish no type information: *pctinfo = 0.
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    // rgszNames[0] is a member name, the others its parameter names; rgDispId receives one DISPID per name
    // (DISPID_UNKNOWN for an unknown one, then DISP_E_UNKNOWNNAME). riid must be IID_NULL.
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    // Calls member dispIdMember. pVarResult (may be null) receives the result and must be empty on entry;
    // pExcepInfo (may be null) is filled for DISP_E_EXCEPTION; puArgErr (may be null) receives the rgvarg index
    // of the argument that failed for DISP_E_TYPEMISMATCH and DISP_E_PARAMNOTFOUND.
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;
