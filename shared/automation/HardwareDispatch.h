// CHardwareDispatch: how a configuration object reaches its twin in the hardware server. A
// handle names its target by the twin's cookie, or by an object set (an enumeration of
// cookies) for one batched call, and shares a reference on the hardware server's centralized
// dispatcher with every handle copied from the same source. Every call goes to that
// dispatcher with the target added as the first argument in call order; object results come
// back as cookies (VT_I4), except the object-by-cookie member, which answers the twin itself.
//
// CSharedDispatcher: the dispatcher shared by copied handles, counted by them.
//
// UI thread only: the counts are plain integers.
#pragma once

#include "platform/ole/Dispatch.h"

#include <cstdarg>

namespace corvane {

class CSharedDispatcher {
public:
    // owned: the holder releases dispatcher when the last handle lets go.
    CSharedDispatcher(LPDISPATCH dispatcher, BOOL owned) : m_pDispatcher(dispatcher), m_bOwned(owned) {}
    CSharedDispatcher(const CSharedDispatcher&) = delete;
    CSharedDispatcher& operator=(const CSharedDispatcher&) = delete;
    ~CSharedDispatcher();

    LPDISPATCH m_pDispatcher;
    BOOL m_bOwned;
    LONG m_nReferences = 1;
};

class CHardwareDispatch {
public:
    CHardwareDispatch() = default;
    // An empty handle attached to dispatcher (see Attach).
    CHardwareDispatch(LPDISPATCH dispatcher, BOOL owned);
    // Shares other's dispatcher and copies its target; an object set that other owns gets a
    // reference of its own.
    CHardwareDispatch(const CHardwareDispatch& other);
    CHardwareDispatch& operator=(const CHardwareDispatch& other);
    ~CHardwareDispatch() { Release(); }

    // Lets go of everything held, then shares a new holder of dispatcher (none when it is
    // null, or when the holder cannot be made). The cookie stays 0 until SetCookie.
    void Attach(LPDISPATCH dispatcher, BOOL owned);
    // Forgets the target (cookie 0, the object set released when owned); the dispatcher stays.
    void DetachDispatch();
    // DetachDispatch, then lets go of the dispatcher (released with the last handle when
    // owned). A release that throws is swallowed; CThreadExitCode goes on.
    void Release();

    LONG GetCookie() const { return m_nCookie; }
    // The twin's cookie, written by the binding of a document's proxies.
    void SetCookie(LONG cookie) { m_nCookie = cookie; }
    // Makes objectSet (an IEnumVARIANT of cookies) the target of the next calls, in place of
    // any target held before; owns: the handle takes over the caller's reference.
    void SetObjectSet(LPUNKNOWN objectSet, BOOL owns);
    // The shared dispatcher, or null when the handle has none.
    LPDISPATCH GetDispatcher() const { return m_pHolder == nullptr ? nullptr : m_pHolder->m_pDispatcher; }

    // The twin's own IDispatch with a reference for the caller; null when the cookie is 0
    // (without a call). Throws as InvokeV.
    LPDISPATCH GetObjectDispatch();
    // A call of the target's member dispid (flags DISPATCH_METHOD, DISPATCH_PROPERTYGET or
    // DISPATCH_PROPERTYPUT) with the arguments of the VTS_ string types (may be null); the
    // result as CDispatchArgs::Invoke stores it, a VT_DISPATCH result as the object's cookie
    // (a LONG). Throws COleDispatchException* or COleException*; a handle without a
    // dispatcher or without a target raises CO_E_OBJNOTCONNECTED and calls nobody.
    void InvokeHelper(DISPID dispid, WORD flags, VARTYPE resultType, void* result, const BYTE* types, ...);
    void InvokeV(DISPID dispid, WORD flags, VARTYPE resultType, void* result, const BYTE* types, va_list args);
    // A put of one value of valueType (a put by reference for VT_DISPATCH; a VT_BSTR value
    // is given as UTF-8 text, LPCTSTR). Throws as InvokeV. valueType is a VARTYPE, taken as a UINT
    // because va_start needs a last named parameter that default promotion leaves as it is.
    void SetProperty(DISPID dispid, UINT valueType, ...);

private:
    // Throws CO_E_OBJNOTCONNECTED unless the handle has a dispatcher and a target.
    void CheckConnected() const;
    void Invoke(DISPID dispid, WORD flags, VARTYPE resultType, void* result, const BYTE* types, va_list args);

    CSharedDispatcher* m_pHolder = nullptr;
    LONG m_nCookie = 0;
    LPUNKNOWN m_pObjectSet = nullptr;
    BOOL m_bOwnsObjectSet = FALSE;
};

}  // namespace corvane
