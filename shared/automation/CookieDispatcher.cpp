/*
 * Forwards a client's Invoke to the object named by a cookie. Invoke checks the shape of the call,
 * then InvokeByCookie validates the cookie, looks the object up and calls it with the remaining
 * arguments. Results of successful gets and methods pass through the converters of CookieEnum.h on
 * their way back. ObjectByCookie branches off before that lookup and hands out an interface
 * pointer instead. The reference count is mirrored on the owner, and the application lock is held
 * from constructor to destructor.
 */
#include "shared/automation/CookieDispatcher.h"

#include "shared/ObjectDispids.h"
#include "shared/SwallowedException.h"
#include "shared/automation/AutomationErrors.h"
#include "shared/automation/CookieEnum.h"
#include "shared/automation/CookieTable.h"

#include "platform/mfc/OleLock.h"

#include <new>
#include <vector>

namespace corvane {

namespace {

bool IsPut(WORD flags)
{
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}

// The caller's named DISPIDs as the object numbers its arguments, without the cookie; false
// for a named DISPID 0, which would name the cookie itself.
bool LowerNamedArgs(const DISPPARAMS& params, std::vector<DISPID>& named)
{
    // Named DISPIDs number the arguments from 0 in call order, and for the client 0 is the cookie,
    // so each positive one moves down: {2, DISPID_PROPERTYPUT} becomes {1, DISPID_PROPERTYPUT}.
    // The work is done on a copy; the caller's array stays as it was.
    named.assign(params.rgdispidNamedArgs, params.rgdispidNamedArgs + params.cNamedArgs);
    for (DISPID& id : named) {
        if (id == 0)
            return false;
        if (id > 0)
            --id;
    }
    return true;
}

}  // namespace

CCookieDispatcher::CCookieDispatcher(LPDISPATCH owner) : m_pOwner(owner)
{
    AfxOleLockApp();
}

CCookieDispatcher::~CCookieDispatcher()
{
    AfxOleUnlockApp();
}

HRESULT CCookieDispatcher::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_INVALIDARG;
    if (riid != IID_IUnknown && riid != IID_IDispatch) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
}

ULONG CCookieDispatcher::AddRef()
{
    if (m_references == 0)
        return 0;
    const LONG count = ++m_references;
    if (m_pOwner != nullptr)
        m_pOwner->AddRef();
    return static_cast<ULONG>(count);
}

ULONG CCookieDispatcher::Release()
{
    // The count is already 0 while the destructor runs; a nested AddRef and Release must then not
    // delete the object a second time.
    if (m_references == 0)
        return 0;
    const LONG left = --m_references;
    // The first reference was never mirrored on the owner, so nothing is given back for it. With
    // one client: 1 at creation, 2 after AddRef (owner plus one), 1 after the client's Release
    // (owner minus one), 0 after the owner's own Release.
    if (left == 0) {
        delete this;
        return 0;
    }
    // The owner's release may end the owner, and with it the dispatcher: nothing of this
    // object is touched after it.
    if (m_pOwner != nullptr)
        m_pOwner->Release();
    return static_cast<ULONG>(left);
}

HRESULT CCookieDispatcher::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo != nullptr)
        *pctinfo = 0;
    return E_NOTIMPL;
}

HRESULT CCookieDispatcher::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != nullptr)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT CCookieDispatcher::GetIDsOfNames(REFIID riid, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    for (UINT i = 0; i < cNames && rgDispId != nullptr; ++i)
        rgDispId[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT CCookieDispatcher::CheckCall(REFIID riid, const DISPPARAMS* params)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    // InvokeByCookie relies on at least one argument: with none, cArgs - 1 would wrap around to
    // the largest UINT.
    if (params == nullptr || params->cArgs == 0)
        return DISP_E_BADPARAMCOUNT;
    if (params->rgvarg == nullptr || (params->cNamedArgs != 0 && params->rgdispidNamedArgs == nullptr))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CCookieDispatcher::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                  VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (const HRESULT hr = CheckCall(riid, pDispParams); FAILED(hr))
        return hr;
    try {
        return InvokeByCookie(dispIdMember, riid, lcid, wFlags, *pDispParams, pVarResult, pExcepInfo, puArgErr);
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "centralized dispatcher: call through a cookie");
    }
    return FillExceptionInfo(pExcepInfo, E_FAIL);
}

HRESULT CCookieDispatcher::InvokeByCookie(DISPID dispid, REFIID riid, LCID lcid, WORD flags, const DISPPARAMS& params,
                                          VARIANT* result, EXCEPINFO* info, UINT* argErr)
{
    // Named arguments fill the front of rgvarg, so with as many names as arguments the cookie
    // would be a named one; it has to be positional.
    if (params.cNamedArgs >= params.cArgs)
        return DISP_E_NONAMEDARGS;
    std::vector<DISPID> named;
    try {
        if (!LowerNamedArgs(params, named))
            return DISP_E_NONAMEDARGS;
    } catch (const std::bad_alloc&) {
        return FillExceptionInfo(info, E_OUTOFMEMORY);
    }

    // rgvarg holds the arguments last to first, so the first in call order is the last element.
    // For a put of (cookie, value), cArgs is 2, rgvarg[0] is the value and rgvarg[1] the cookie.
    const UINT cookieIndex = params.cArgs - 1;
    const VARIANT& cookieArg = params.rgvarg[cookieIndex];
    if (cookieArg.vt != VT_I4) {
        if (argErr != nullptr)
            *argErr = cookieIndex;
        return DISP_E_TYPEMISMATCH;
    }
    const LONG cookie = cookieArg.lVal;
    // Decided before the test for 0, since cookie 0 is a valid request here and yields a null
    // object.
    if (dispid == CentralizedDispatcherDispid::ObjectByCookie)
        return ObjectByCookie(cookie, flags, params, result, info);
    if (cookie == 0)
        return FillExceptionInfo(info, E_FAIL);
    CComPtr<IDispatch> object;
    // Attach adopts the reference that Lookup returned, which keeps the object alive through its
    // own Invoke.
    object.Attach(CCookieTable::Process().Lookup(cookie));
    if (!object)
        return FillExceptionInfo(info, E_FAIL);

    // Passing one argument fewer drops the cookie without copying the array: the put above leaves
    // rgvarg[0] alone. Indexes do not shift, so an argument error reported by the object fits the
    // caller's array too.
    DISPPARAMS local{params.rgvarg, named.empty() ? nullptr : named.data(), cookieIndex, params.cNamedArgs};
    const HRESULT hr = object->Invoke(dispid, riid, lcid, flags, &local, result, info, argErr);
    if (hr != S_OK || result == nullptr || IsPut(flags))
        return hr;
    if (dispid == ObjectDispid::Hardware)
        return HardwareResultToCookie(result, info);
    return ObjectResultToCookie(result, info);
}

HRESULT CCookieDispatcher::ObjectByCookie(LONG cookie, WORD flags, const DISPPARAMS& params, VARIANT* result,
                                          EXCEPINFO* info)
{
    if (result == nullptr || IsPut(flags))
        return DISP_E_MEMBERNOTFOUND;
    if (params.cArgs != 1 || params.cNamedArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    LPDISPATCH object = nullptr;
    if (cookie != 0) {
        object = CCookieTable::Process().Lookup(cookie);
        if (object == nullptr)
            return FillExceptionInfo(info, E_FAIL);
    }
    result->vt = VT_DISPATCH;
    // The reference from Lookup moves into the result, so none is added here.
    result->pdispVal = object;
    return S_OK;
}

}  // namespace corvane
