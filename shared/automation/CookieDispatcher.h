// CCookieDispatcher: the centralized dispatcher of a server. A client that holds only
// cookies calls any member of any object through it: the first argument in call order is
// the target's cookie (VT_I4), resolved through CCookieTable::Process() and taken away
// before the object's own Invoke sees the call. Object results come back as cookies and
// enumerations as CCookieEnum (CookieEnum.h); the member ObjectByCookie answers the
// object's IDispatch itself.
//
// The dispatcher follows its owner's lifetime (the document that made it): every reference
// beyond the first, which the owner holds, is also a reference on the owner, so a client
// holding the dispatcher holds the document. It keeps the server running while it exists.
// The vector dispatcher derives from it and calls this Invoke for single-object calls.
//
// Heap object, destroyed by its last Release. One thread (the server's main thread); the
// count is a plain integer.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

class CCookieDispatcher : public IDispatch {
public:
    // owner: the object whose references follow the dispatcher's; not referenced here, may
    // be null. The dispatcher starts with one reference, the owner's.
    explicit CCookieDispatcher(LPDISPATCH owner);
    CCookieDispatcher(const CCookieDispatcher&) = delete;
    CCookieDispatcher& operator=(const CCookieDispatcher&) = delete;

    // IID_IUnknown and IID_IDispatch give the dispatcher with a reference; E_INVALIDARG for a
    // null ppv, E_NOINTERFACE (and null) for anything else.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // Adds a reference on the dispatcher and on the owner; 0 (nothing done) once the count
    // has reached 0.
    ULONG AddRef() override;
    // The last reference destroys the dispatcher (the owner is left alone); any other goes
    // with one reference of the owner. The new count; 0 once the count has reached 0.
    ULONG Release() override;
    // No type information: 0 and null, E_NOTIMPL.
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    // The dispatcher is called by DISPID only: every DISPID is DISPID_UNKNOWN and the answer
    // DISP_E_UNKNOWNNAME (DISP_E_UNKNOWNINTERFACE for an riid other than IID_NULL).
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    // The call of dispIdMember on the object whose cookie is the first argument in call
    // order. Refused with DISP_E_UNKNOWNINTERFACE (riid not IID_NULL), DISP_E_BADPARAMCOUNT
    // (no arguments), E_INVALIDARG (arrays missing), DISP_E_NONAMEDARGS (as many named
    // arguments as arguments, or a named DISPID 0), DISP_E_TYPEMISMATCH with *puArgErr at
    // the cookie (not VT_I4). The object's named arguments are the caller's lowered by one,
    // DISPID_PROPERTYPUT and other negative ones kept. Cookie 0 (but for ObjectByCookie), a
    // cookie the table does not know and an exception in the call answer DISP_E_EXCEPTION
    // filled for E_FAIL (FillExceptionInfo). A get's result goes through
    // HardwareResultToCookie for Hardware, else ObjectResultToCookie; any other answer of
    // the object comes back unchanged.
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

protected:
    virtual ~CCookieDispatcher();
    // The checks every call of a dispatcher passes first: S_OK, or the answer Invoke gives
    // (DISP_E_UNKNOWNINTERFACE, DISP_E_BADPARAMCOUNT without arguments, E_INVALIDARG for
    // missing argument arrays).
    static HRESULT CheckCall(REFIID riid, const DISPPARAMS* params);

private:
    // Invoke once its first checks have passed; may throw.
    HRESULT InvokeByCookie(DISPID dispid, REFIID riid, LCID lcid, WORD flags, const DISPPARAMS& params, VARIANT* result,
                           EXCEPINFO* info, UINT* argErr);
    // ObjectByCookie: the object itself as VT_DISPATCH, with a reference.
    static HRESULT ObjectByCookie(LONG cookie, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* info);

    LPDISPATCH m_pOwner;
    LONG m_references = 1;
};

}  // namespace corvane
