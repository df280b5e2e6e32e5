/*
 * Routes calls on a remote object through a shared dispatcher, putting the target in front of the
 * caller's arguments. InvokeHelper and SetProperty collect variadic values and end in the private
 * Invoke, which checks the connection and sends either the cookie or the object set. A handle
 * therefore needs Attach first and then SetCookie or SetObjectSet before a call can succeed.
 * Copies share one counted CSharedDispatcher, but each has its own target.
 */
#include "shared/automation/HardwareDispatch.h"

#include "shared/ComHelpers.h"
#include "shared/ObjectDispids.h"
#include "shared/automation/DispatchArgs.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/EnumVariant.h"

#include <new>
#include <utility>

namespace corvane {

namespace {

// The hidden first argument: the twin's cookie, or the enumeration of the twins' cookies.
const BYTE kCookieType[] = {VT_I4, 0};
const BYTE kObjectSetType[] = {VT_UNKNOWN, 0};

// Rewinds the enumeration, because an earlier call may have left it at its end and the next callee
// would then find no cookies. An object without IEnumVARIANT is left as it is.
void ResetObjectSet(LPUNKNOWN objectSet)
{
    IEnumVARIANT* enumerator = nullptr;
    if (FAILED(objectSet->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator))))
        return;
    enumerator->Reset();
    enumerator->Release();
}

// The one-character VTS_ string a put's value travels as.
void PutValueType(VARTYPE valueType, BYTE (&type)[2])
{
    // VT_BYREF is 0x4000 and does not fit in a byte, so it is swapped for the 0x40 flag: 0x4003
    // becomes 0x43. ReadArgument reverses this.
    if ((valueType & VT_BYREF) != 0)
        type[0] = static_cast<BYTE>((valueType & ~VT_BYREF) | VT_MFCBYREF);
    else
        type[0] = static_cast<BYTE>(valueType == VT_BSTR ? VT_BSTRA : valueType);
    type[1] = 0;
}

}  // namespace

CSharedDispatcher::~CSharedDispatcher()
{
    if (m_bOwned)
        SafeRelease(m_pDispatcher);
}

CHardwareDispatch::CHardwareDispatch(LPDISPATCH dispatcher, BOOL owned)
{
    Attach(dispatcher, owned);
}

CHardwareDispatch::CHardwareDispatch(const CHardwareDispatch& other)
{
    *this = other;
}

CHardwareDispatch& CHardwareDispatch::operator=(const CHardwareDispatch& other)
{
    if (this == &other)
        return *this;
    if (other.m_pHolder != nullptr)
        ++other.m_pHolder->m_nReferences;
    // Release also empties the cookie and the object set, which is why nothing more is needed
    // below when other has no object set.
    Release();
    m_pHolder = other.m_pHolder;
    m_nCookie = other.m_nCookie;
    if (other.m_pObjectSet != nullptr) {
        m_pObjectSet = other.m_pObjectSet;
        m_bOwnsObjectSet = other.m_bOwnsObjectSet;
        if (m_bOwnsObjectSet)
            SafeAddRef(m_pObjectSet);
    }
    return *this;
}

void CHardwareDispatch::Attach(LPDISPATCH dispatcher, BOOL owned)
{
    Release();
    if (dispatcher != nullptr)
        m_pHolder = new (std::nothrow) CSharedDispatcher(dispatcher, owned);
}

void CHardwareDispatch::DetachDispatch()
{
    m_nCookie = 0;
    // The member is emptied before the release, so code that runs during it no longer finds the
    // object set in this handle.
    LPUNKNOWN objectSet = std::exchange(m_pObjectSet, nullptr);
    if (objectSet != nullptr && m_bOwnsObjectSet)
        SafeRelease(objectSet);
    m_bOwnsObjectSet = FALSE;
}

void CHardwareDispatch::Release()
{
    DetachDispatch();
    CSharedDispatcher* holder = std::exchange(m_pHolder, nullptr);
    if (holder != nullptr && --holder->m_nReferences == 0)
        delete holder;
}

void CHardwareDispatch::SetObjectSet(LPUNKNOWN objectSet, BOOL owns)
{
    // Clearing the cookie matters as much as dropping the old set: Invoke tests the cookie first
    // and would ignore the new set if one remained.
    DetachDispatch();
    m_pObjectSet = objectSet;
    m_bOwnsObjectSet = objectSet != nullptr && owns;
}

LPDISPATCH CHardwareDispatch::GetObjectDispatch()
{
    if (m_nCookie == 0)
        return nullptr;
    CheckConnected();
    static const BYTE kParams[] = VTS_I4;
    LPDISPATCH twin = nullptr;
    // Calls the dispatcher directly, with the cookie as an ordinary argument rather than a hidden
    // one. FALSE leaves the shared dispatcher's reference alone.
    COleDispatchDriver driver(m_pHolder->m_pDispatcher, FALSE);
    driver.InvokeHelper(CentralizedDispatcherDispid::ObjectByCookie, DISPATCH_PROPERTYGET, VT_DISPATCH, &twin, kParams,
                        m_nCookie);
    return twin;
}

void CHardwareDispatch::InvokeHelper(DISPID dispid, WORD flags, VARTYPE resultType, void* result, const BYTE* types,
                                     ...)
{
    va_list args;
    va_start(args, types);
    // The catch block is there so that va_end runs on the exception path too.
    try {
        InvokeV(dispid, flags, resultType, result, types, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CHardwareDispatch::InvokeV(DISPID dispid, WORD flags, VARTYPE resultType, void* result, const BYTE* types,
                                va_list args)
{
    // An object result comes back as a cookie, so a caller asking for VT_DISPATCH must pass a LONG
    // as result, not an interface pointer. ObjectByCookie is exempt and stores a real pointer.
    if (resultType == VT_DISPATCH && dispid != CentralizedDispatcherDispid::ObjectByCookie)
        resultType = VT_I4;
    Invoke(dispid, flags, resultType, result, types, args);
}

void CHardwareDispatch::SetProperty(DISPID dispid, UINT valueType, ...)
{
    BYTE type[2];
    PutValueType(static_cast<VARTYPE>(valueType), type);
    // An object is assigned by reference and other types by value. The test is on the exact type,
    // so VT_BYREF | VT_DISPATCH goes as a plain put.
    const WORD flags = static_cast<VARTYPE>(valueType) == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    va_list args;
    va_start(args, valueType);
    try {
        Invoke(dispid, flags, VT_EMPTY, nullptr, type, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CHardwareDispatch::CheckConnected() const
{
    if (m_pHolder == nullptr || m_pHolder->m_pDispatcher == nullptr || (m_nCookie == 0 && m_pObjectSet == nullptr))
        AfxThrowOleException(CO_E_OBJNOTCONNECTED);
}

void CHardwareDispatch::Invoke(DISPID dispid, WORD flags, VARTYPE resultType, void* result, const BYTE* types,
                               va_list args)
{
    CheckConnected();
    // The cookie wins when it is set; otherwise CheckConnected has already made sure that there is
    // an object set.
    if (m_nCookie != 0) {
        // For one caller argument, the cookie lands in rgvarg[1] and the argument in rgvarg[0].
        // The block is a local, so its strings are freed even when the call throws.
        CDispatchArgs block(types, args, kCookieType, m_nCookie);
        block.Invoke(m_pHolder->m_pDispatcher, dispid, flags, resultType, result);
        return;
    }
    // Done before each batched call, so the same object set can serve several calls in a row.
    ResetObjectSet(m_pObjectSet);
    CDispatchArgs block(types, args, kObjectSetType, m_pObjectSet);
    block.Invoke(m_pHolder->m_pDispatcher, dispid, flags, resultType, result);
}

}  // namespace corvane
