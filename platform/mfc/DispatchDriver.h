// COleDispatchDriver: calls an automation object through its IDispatch, with the arguments given as a VTS_
// string (platform/mfc/DispatchMap.h) and C variadic values:
//     VTS_I2 / VTS_I4 / VTS_BOOL / VTS_SCODE / VTS_UI1 an integer, VTS_R4 / VTS_R8 / VTS_DATE a double,
//     VTS_BSTR LPCTSTR (UTF-8), VTS_DISPATCH LPDISPATCH, VTS_UNKNOWN LPUNKNOWN, VTS_VARIANT const VARIANT*,
//     VTS_PI2 short*, VTS_PI4 long*, VTS_PBSTR BSTR*, VTS_PVARIANT VARIANT* (passed by reference).
// The result lands in pvRet by vtRet: VT_I2 short*, VT_I4 / VT_ERROR long*, VT_BOOL BOOL*, VT_UI1 BYTE*, VT_R4
// float*, VT_R8 / VT_DATE double*, VT_BSTR CString*, VT_DISPATCH LPDISPATCH* and VT_UNKNOWN LPUNKNOWN* (with a
// reference for the caller), VT_VARIANT VARIANT* (cleared first, then owning the result); VT_EMPTY: none.
// Failures are thrown: COleDispatchException* (from the EXCEPINFO) for DISP_E_EXCEPTION, COleException* for any
// other failure (E_POINTER when no IDispatch is attached). Same thread as the object's user.
#pragma once

#include "platform/mfc/DispatchMap.h"
#include "platform/ole/Dispatch.h"

#include <cstdarg>

class COleException;

class COleDispatchDriver {
public:
    COleDispatchDriver();
    // Takes over lpDispatch's reference when autoRelease (released by ReleaseDispatch), else only uses it.
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL autoRelease = TRUE);
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
    ~COleDispatchDriver();

    // A new object of the class registered as progID (CoCreateInstance, in process or local server), held as
    // by AttachDispatch with autoRelease. FALSE on failure, with its HRESULT in *error when given
    // (REGDB_E_CLASSNOTREG for an unknown ProgID).
    BOOL CreateDispatch(LPCTSTR progID, COleException* error = nullptr);
    // Releases the IDispatch held before, then holds lpDispatch as the constructor does.
    void AttachDispatch(LPDISPATCH lpDispatch, BOOL autoRelease = TRUE);
    // Hands the IDispatch (and its reference, if it was auto-released) to the caller; the driver is empty.
    LPDISPATCH DetachDispatch();
    // Releases the IDispatch when auto-released; the driver is empty.
    void ReleaseDispatch();

    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);
    // A property get; pvProp as pvRet above.
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
    // A put (a put by reference for VT_DISPATCH) of one value of type vtProp (a VARTYPE), passed as for
    // InvokeHelper. vtProp is a UINT because va_start needs a last named parameter that default promotion
    // leaves as it is.
    void SetProperty(DISPID dwDispID, UINT vtProp, ...);

    LPDISPATCH m_lpDispatch;
    BOOL m_bAutoRelease;
};
