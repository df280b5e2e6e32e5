// CVectorDispatcher: the centralized dispatcher of a document in either server (the hardware
// document's CCookieDispatch derives from it). Besides the single-object calls of its base
// (first argument a VT_I4 cookie), it takes an enumeration of cookies as the first argument,
// and enumerations for any further arguments: the call is made once per element, at most 100
// elements of each argument held at a time, and the results come back as an enumeration in
// the same order. Plain arguments between enumerations are repeated for every element; the
// shortest enumeration decides how many calls are made.
//
// A vector Advise or Unadvise records the sink on each object locally (LocalAdvise,
// LocalUnadvise). An object that answers its twin's cookie there (a configuration object on
// line) has the sink forwarded to that twin in the hardware server, in one call per distinct
// sink; an object that answers 0 (every hardware server object) keeps the local record alone.
//
// A failing element call ends the vector call: the caller learns that first failure (its
// HRESULT, exception information and argument index), not the result of a later element.
//
// Heap object, as its base. The server's main thread only.
#pragma once

#include "shared/automation/CookieDispatcher.h"

namespace corvane {

class CVectorDispatcher : public CCookieDispatcher {
public:
    explicit CVectorDispatcher(LPDISPATCH owner) : CCookieDispatcher(owner) {}

    // As the base for a VT_I4 first argument. Otherwise: DISP_E_UNKNOWNINTERFACE (riid not
    // IID_NULL), DISP_E_BADPARAMCOUNT (no arguments), E_INVALIDARG (arrays missing),
    // DISP_E_MEMBERNOTFOUND (no result wanted), DISP_E_NONAMEDARGS (every argument named),
    // DISP_E_TYPEMISMATCH with *puArgErr 0 (the first argument is no enumeration),
    // the first failing element's answer, E_FAIL when a batched advise failed on the hardware
    // side, DISP_E_EXCEPTION filled for E_OUTOFMEMORY when memory ran out. The result is a
    // VT_UNKNOWN enumeration of the element results (empty VARIANTs for a batched advise).
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

protected:
    ~CVectorDispatcher() override = default;
};

}  // namespace corvane
