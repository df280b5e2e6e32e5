/*
 * Gives an object its COM side: reference counts, interface lookup and an IDispatch embedded as a
 * member. Client calls on that IDispatch enter XDispatch, whose IUnknown methods go to the
 * External functions; these hand over to the outer unknown when one is set and otherwise to the
 * Internal ones. Interface and member lookups both walk chains of static maps, starting at the map
 * the virtual getter returns and following pfnGetBaseMap until it is null. The embedded IDispatch
 * is handed out only after EnableAutomation.
 */
#include "platform/mfc/CmdTarget.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/win32/Kernel.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_DISPMAP_ENTRY CCmdTarget::_dispatchEntries[] = {
    {nullptr, DISPID_UNKNOWN, nullptr, VT_EMPTY, nullptr, nullptr, AFX_DISPKIND::end, 0}};
const AFX_DISPMAP CCmdTarget::dispatchMap = {nullptr, CCmdTarget::_dispatchEntries};
const AFX_INTERFACEMAP_ENTRY CCmdTarget::_interfaceEntries[] = {{nullptr, nullptr}};
const AFX_INTERFACEMAP CCmdTarget::interfaceMap = {nullptr, CCmdTarget::_interfaceEntries};

BOOL AFX_DISPMAP_ENTRY::IsReadOnly() const
{
    // Read-only is recognised by the setter's address, so a map entry must name
    // AfxDispSetNotSupported itself; a wrapper around it would count as writable.
    return kind == AFX_DISPKIND::property && pfnSet == &AfxDispSetNotSupported;
}

void AfxDispSetNotSupported(CCmdTarget* target, VARIANT*, VARIANT*)
{
    target->SetNotSupported();
}

CCmdTarget::CCmdTarget() : m_dwRef(1), m_pOuterUnknown(nullptr), m_xDispatch(this) {}

CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::EnableAutomation()
{
    m_bAutomation = true;
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL addRef)
{
    if (!m_bAutomation)
        return nullptr;
    // Counts through the External path because the caller will release through XDispatch::Release,
    // which takes the same path.
    if (addRef)
        ExternalAddRef();
    return &m_xDispatch;
}

CCmdTarget* CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch)
{
    // A dynamic_cast of null gives null, so a null argument needs no test of its own.
    auto* own = dynamic_cast<XDispatch*>(lpDispatch);
    return own == nullptr ? nullptr : own->m_pThis;
}

DWORD CCmdTarget::ExternalAddRef()
{
    if (m_pOuterUnknown != nullptr)
        return m_pOuterUnknown->AddRef();
    return InternalAddRef();
}

DWORD CCmdTarget::ExternalRelease()
{
    if (m_pOuterUnknown != nullptr)
        return m_pOuterUnknown->Release();
    return InternalRelease();
}

HRESULT CCmdTarget::ExternalQueryInterface(const IID* iid, LPVOID* ppvObj)
{
    if (m_pOuterUnknown != nullptr)
        return m_pOuterUnknown->QueryInterface(*iid, ppvObj);
    return InternalQueryInterface(iid, ppvObj);
}

void CCmdTarget::ExternalDisconnect()
{
    if (LPUNKNOWN identity = GetControllingUnknown())
        CoDisconnectObject(identity, 0);
}

DWORD CCmdTarget::InternalAddRef()
{
    return static_cast<DWORD>(InterlockedIncrement(&m_dwRef));
}

DWORD CCmdTarget::InternalRelease()
{
    // A release at 0 must not take the count to -1 or run OnFinalRelease again.
    if (m_dwRef == 0)
        return 0;
    const LONG count = InterlockedDecrement(&m_dwRef);
    if (count == 0)
        OnFinalRelease();
    // Answers from the local copy, since OnFinalRelease may have deleted the object and m_dwRef
    // with it.
    return static_cast<DWORD>(count);
}

HRESULT CCmdTarget::InternalQueryInterface(const IID* iid, LPVOID* ppvObj)
{
    if (ppvObj == nullptr)
        return E_POINTER;
    LPUNKNOWN found = GetInterface(*iid);
    *ppvObj = found;
    if (found == nullptr)
        return E_NOINTERFACE;
    // The reference is taken through the interface found, so it lands on the count that
    // interface's own Release will lower.
    found->AddRef();
    return S_OK;
}

LPUNKNOWN CCmdTarget::GetControllingUnknown()
{
    if (m_pOuterUnknown != nullptr)
        return m_pOuterUnknown;
    return GetInterface(IID_IUnknown);
}

LPUNKNOWN CCmdTarget::GetInterface(const IID& iid)
{
    // The first match wins, so a derived class's entry hides its base's, and any map entry for
    // IID_IUnknown or IID_IDispatch goes before the built-in answer below.
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map != nullptr;
         map = map->pfnGetBaseMap == nullptr ? nullptr : map->pfnGetBaseMap()) {
        for (const AFX_INTERFACEMAP_ENTRY* entry = map->pEntry; entry->piid != nullptr; ++entry) {
            if (*entry->piid == iid)
                return entry->pfnGetInterface(this);
        }
    }
    if (m_bAutomation && (iid == IID_IDispatch || iid == IID_IUnknown))
        return &m_xDispatch;
    return nullptr;
}

const AFX_DISPMAP_ENTRY* CCmdTarget::GetDispEntry(DISPID dispid) const
{
    for (const AFX_DISPMAP* map = GetDispatchMap(); map != nullptr;
         map = map->pfnGetBaseMap == nullptr ? nullptr : map->pfnGetBaseMap()) {
        for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry->kind != AFX_DISPKIND::end; ++entry) {
            if (entry->lDispID != dispid)
                continue;
            // A defValue entry only redirects: if DISPID_VALUE is aliased to 5, the search starts
            // again for 5 at the most derived map, so an override of member 5 there is the one
            // found.
            if (entry->kind != AFX_DISPKIND::defValue)
                return entry;
            // An alias of the default member to itself would never end.
            return entry->lAliasDispID == DISPID_VALUE ? nullptr : GetDispEntry(entry->lAliasDispID);
        }
    }
    return nullptr;
}

void CCmdTarget::SetNotSupported()
{
    // Thrown by pointer, so a handler must catch COleDispatchException* or a pointer to a base of
    // it.
    auto* e = new COleDispatchException("Set not supported.", 0, 0);
    e->m_scError = CTL_E_SETNOTSUPPORTED;
    throw e;
}

void CCmdTarget::OnFinalRelease()
{
    delete this;
}

BOOL CCmdTarget::OnCreateAggregates()
{
    return TRUE;
}

const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap()
{
    return &dispatchMap;
}
const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const
{
    return &dispatchMap;
}
const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap()
{
    return &interfaceMap;
}
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const
{
    return &interfaceMap;
}

HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID riid, void** ppv)
{
    return m_pThis->ExternalQueryInterface(&riid, ppv);
}

ULONG CCmdTarget::XDispatch::AddRef()
{
    return m_pThis->ExternalAddRef();
}

ULONG CCmdTarget::XDispatch::Release()
{
    // This may delete the target, and this XDispatch inside it, so nothing here may touch a member
    // after the call.
    return m_pThis->ExternalRelease();
}

HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CCmdTarget::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != nullptr)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    return m_pThis->DispatchGetIDsOfNames(rgszNames, cNames, rgDispId);
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    return m_pThis->DispatchInvoke(dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}
