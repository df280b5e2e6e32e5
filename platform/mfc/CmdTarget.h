// CCmdTarget: the class library's base of automation objects. An object that calls EnableAutomation answers
// IDispatch from its dispatch map (platform/mfc/DispatchMap.h) and IUnknown from its interface map.
//
// Reference counting follows the class library: m_dwRef starts at 1 (the creator's reference); the object ends
// through OnFinalRelease (default: delete, so such objects live on the heap) when InternalRelease takes the count
// to 0. External references (clients, GetIDispatch(TRUE)) go through the controlling unknown when m_pOuterUnknown
// is set, else straight to the internal count. Counts change atomically; everything else belongs to the thread
// that owns the object.
#pragma once

#include "platform/mfc/DispatchMap.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Object.h"
#include "platform/ole/Dispatch.h"

// One interface a class answers besides IDispatch: the IID and how to reach the object's implementation of it.
struct AFX_INTERFACEMAP_ENTRY {
    const IID* piid;  // null ends the map
    LPUNKNOWN (*pfnGetInterface)(CCmdTarget* target);
};

struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();  // null for CCmdTarget's own map
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget();
    ~CCmdTarget() override;

    // Makes GetIDispatch and QueryInterface(IID_IDispatch) answer; called by the constructors of automation
    // classes.
    void EnableAutomation();
    // The object's IDispatch (with a reference when addRef), or null when automation is not enabled.
    LPDISPATCH GetIDispatch(BOOL addRef);
    // The object behind an IDispatch that GetIDispatch handed out; null for null or for any other object (a
    // proxy, a foreign implementation). Takes no reference.
    static CCmdTarget* FromIDispatch(LPDISPATCH lpDispatch);

    // The counts of clients: through m_pOuterUnknown when set. Answer the new count (for diagnostics).
    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    // S_OK with a reference in *ppvObj, or E_NOINTERFACE with null.
    HRESULT ExternalQueryInterface(const IID* iid, LPVOID* ppvObj);
    // Other processes lose the object (CoDisconnectObject of its controlling unknown): the
    // references they held go back now. For an object that ends while they may still hold it.
    void ExternalDisconnect();
    // The object's own count. InternalRelease calls OnFinalRelease when the count reaches 0 and answers 0 at once
    // when it already was 0.
    DWORD InternalAddRef();
    DWORD InternalRelease();
    // Looks iid up in the interface maps (derived class first), then IDispatch; AddRefs the interface found.
    HRESULT InternalQueryInterface(const IID* iid, LPVOID* ppvObj);
    // m_pOuterUnknown when set, else the object's own IUnknown (its interface map's, or its IDispatch).
    LPUNKNOWN GetControllingUnknown();

    // The entry that answers dispid (a default-member alias resolved), searching the derived class's map first;
    // null when there is none.
    const AFX_DISPMAP_ENTRY* GetDispEntry(DISPID dispid) const;

    // The put of a read-only property: throws the set-not-supported COleDispatchException (scode
    // CTL_E_SETNOTSUPPORTED). Named in dispatch maps in the place of a setter.
    void SetNotSupported();

    // Routes command nID to the object's message map (MessageMap.h), derived class first.
    // nCode CN_COMMAND calls the command handler; CN_UPDATE_COMMAND_UI calls the update handler
    // with extra, the CCmdUI. TRUE when a handler took it (an ON_COMMAND_EX handler that answers
    // FALSE, or an update handler that calls ContinueRouting, does not). With handlerInfo set
    // nothing is called: TRUE when a handler exists, and handlerInfo->pTarget is this object.
    // Window classes override it to pass the command along their route.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    // Count of references; the class library's code reads and adjusts it directly.
    LONG m_dwRef;
    // The controlling unknown of the aggregate the object is part of, or null.
    LPUNKNOWN m_pOuterUnknown;

protected:
    // Called when the last reference goes; the default deletes the object.
    virtual void OnFinalRelease();
    // Lets a class set up its aggregates (or itself as its own controlling unknown) when a factory creates it.
    // FALSE fails the creation.
    virtual BOOL OnCreateAggregates();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_DISPMAP* GetThisDispatchMap();
    virtual const AFX_DISPMAP* GetDispatchMap() const;
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

private:
    class XDispatch final : public IDispatch {
    public:
        explicit XDispatch(CCmdTarget* owner) : m_pThis(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetTypeInfoCount(UINT* pctinfo) override;
        HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
        HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
        HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                       VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

        CCmdTarget* m_pThis;
    };

    LPUNKNOWN GetInterface(const IID& iid);
    HRESULT DispatchGetIDsOfNames(LPOLESTR* names, UINT count, DISPID* dispids) const;
    HRESULT DispatchInvoke(DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                           UINT* argErr);

    static const AFX_DISPMAP_ENTRY _dispatchEntries[];
    static const AFX_DISPMAP dispatchMap;
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];
    static const AFX_INTERFACEMAP interfaceMap;

    XDispatch m_xDispatch;
    bool m_bAutomation = false;
};

// In the class body, for a class that answers interfaces of its own. Leaves the access at protected.
#define DECLARE_INTERFACE_MAP()                                                                                        \
private:                                                                                                               \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];                                                           \
                                                                                                                       \
protected:                                                                                                             \
    static const AFX_INTERFACEMAP interfaceMap;                                                                        \
    [[maybe_unused]] static const AFX_INTERFACEMAP* GetThisInterfaceMap();                                             \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, baseClass)                                                                       \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap()                                                            \
    {                                                                                                                  \
        return &theClass::interfaceMap;                                                                                \
    }                                                                                                                  \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const                                                          \
    {                                                                                                                  \
        return &theClass::interfaceMap;                                                                                \
    }                                                                                                                  \
    const AFX_INTERFACEMAP theClass::interfaceMap = {&baseClass::GetThisInterfaceMap, theClass::_interfaceEntries};    \
    const AFX_INTERFACEMAP_ENTRY theClass::_interfaceEntries[] = {

// iid is answered by the member m_x<localClass>, an IUnknown-derived object embedded in theClass.
#define INTERFACE_PART(theClass, iid, localClass)                                                                      \
    {&iid, [](CCmdTarget* target) -> LPUNKNOWN { return &static_cast<theClass*>(target)->m_x##localClass; }},

// iid, the dispinterface of an automation class, is answered by the object's IDispatch.
#define DISPATCH_INTERFACE_PART(iid)                                                                                   \
    {&iid, [](CCmdTarget* target) -> LPUNKNOWN { return target->GetIDispatch(FALSE); }},

#define END_INTERFACE_MAP()                                                                                            \
    {                                                                                                                  \
        nullptr, nullptr                                                                                               \
    }                                                                                                                  \
    }                                                                                                                  \
    ;
