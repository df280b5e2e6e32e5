/*
 * Gives hardware objects their common automation base: shared properties, a sink list, a cookie in
 * a process-wide table and their COM lifetime. Client references are counted on the document's
 * target, not on the object, so a client that holds an object holds the document. The constructor
 * registers the object's IDispatch in the cookie table and the destructor revokes it. Detach
 * clears m_bEnabled, after which Parent, Document and Hardware read as null and a new Advise is
 * answered with a null Hardware. A null document is allowed and counts as off line.
 */
#include "corvhw/core/objects/CorvaneObject.h"

#include "corvhw/core/objects/PropertyFanOut.h"

#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SwallowedException.h"
#include "shared/automation/CookieTable.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace corvane::corvhw {

namespace {

// The revision every object of this server reports as Version and SoftwareRevision.
constexpr SHORT kSoftwareRevision = 640;

// The result types and parameter characters a direct-access request can carry: numbers,
// dates, SCODEs, BOOLs and interfaces, no strings, currency or VARIANTs.
constexpr std::string_view kDirectParams =
    VTS_I2 VTS_I4 VTS_R4 VTS_R8 VTS_DATE VTS_SCODE VTS_BOOL VTS_DISPATCH VTS_UNKNOWN;

// Interfaces pass only as parameters: VT_DISPATCH and VT_UNKNOWN are not in this list, so a member
// that returns an object is not direct.
constexpr VARTYPE kDirectResults[] = {VT_EMPTY, VT_I2, VT_I4, VT_R4, VT_R8, VT_DATE, VT_ERROR, VT_BOOL};

bool IsDirectResult(VARTYPE vt)
{
    return std::find(std::begin(kDirectResults), std::end(kDirectResults), vt) != std::end(kDirectResults);
}

// Each character of an MFC parameter string is one parameter type, so a single one outside
// kDirectParams refuses the member. A member without parameters passes, whether its string is null
// or empty, since all_of holds for an empty range.
bool AreDirectParams(LPCSTR params)
{
    const std::string_view types(params == nullptr ? "" : params);
    return std::all_of(types.begin(), types.end(),
                       [](char type) { return kDirectParams.find(type) != std::string_view::npos; });
}

// GetIDispatch(TRUE) adds a reference that the caller then owns, as an automation result needs.
LPDISPATCH DispatchOf(CCmdTarget* target)
{
    return target == nullptr ? nullptr : target->GetIDispatch(TRUE);
}

}  // namespace

IMPLEMENT_DYNAMIC(CCorvaneObject, CCmdTarget)

CCorvaneObject::CCorvaneObject(IObjectDocument* document, CCmdTarget* parent) : m_pDocument(document), m_pParent(parent)
{
    // Has to come before GetIDispatch below, which needs the IDispatch that this call sets up.
    EnableAutomation();
    // From here on ExternalAddRef and ExternalRelease go to m_xControllingUnknown, and so to the
    // document's count.
    m_pOuterUnknown = &m_xControllingUnknown;
    CCookieTable::Process().Register(GetIDispatch(FALSE));
}

CCorvaneObject::~CCorvaneObject()
{
    // A process that still holds the object must not reach it once it is gone.
    CallSwallowingExceptions(LogCategory::Automation, "hardware object: disconnecting its clients",
                             [this] { ExternalDisconnect(); });
    // A stray release from now on finds the count at 0 and does nothing.
    m_dwRef = 0;
    // The same uncounted pointer that the constructor registered; left in the table, its cookie
    // would lead to a destroyed object.
    CCookieTable::Process().Revoke(GetIDispatch(FALSE));
}

CCorvaneObject* CCorvaneObject::GetSystemCapacity()
{
    if (!m_bEnabled || m_pDocument == nullptr)
        return nullptr;
    return m_pDocument->GetDocumentCapacity();
}

void CCorvaneObject::Detach(LPDISPATCH)
{
    m_bEnabled = FALSE;
    // The hardware document keeps its sinks when it is detached; an object of another type drops
    // them, so its later changes no longer reach them.
    if (GetObjectType() != ObjectTypeCode::HardwareDocument)
        m_sinkList.RemoveAll();
}

void CCorvaneObject::HoldNotifications()
{
    m_sinkList.SetHold(TRUE);
}

void CCorvaneObject::ReleaseNotifications()
{
    m_sinkList.SetHold(FALSE);
}

BOOL CCorvaneObject::IsOffLine()
{
    // Without a document the object counts as off line, so GetOnLine gives FALSE and GetHardware
    // null.
    return m_pDocument == nullptr || m_pDocument->IsDocumentOffLine();
}

BOOL CCorvaneObject::CheckDocumentState()
{
    return m_pDocument != nullptr && m_pDocument->IsRetainingState();
}

LPDISPATCH CCorvaneObject::GetParent()
{
    return m_bEnabled ? DispatchOf(m_pParent) : nullptr;
}

LPDISPATCH CCorvaneObject::GetDocumentDispatch()
{
    if (!m_bEnabled || m_pDocument == nullptr)
        return nullptr;
    return DispatchOf(&m_pDocument->GetDocumentTarget());
}

SHORT CCorvaneObject::GetSoftwareRevision()
{
    return kSoftwareRevision;
}

LPDISPATCH CCorvaneObject::GetSystemCapacityDispatch()
{
    return m_bEnabled ? DispatchOf(GetSystemCapacity()) : nullptr;
}

LPDISPATCH CCorvaneObject::GetHardware()
{
    return GetOnLine() ? GetIDispatch(TRUE) : nullptr;
}

BOOL CCorvaneObject::GetOnLine()
{
    return m_bEnabled && !IsOffLine();
}

LONG CCorvaneObject::GetCookie()
{
    // Gives 0 once the object is detached or its document is disabled, while GetDirectAccessCookie
    // looks the object up regardless.
    if (!m_bEnabled || m_pDocument == nullptr || !m_pDocument->IsDocumentEnabled())
        return 0;
    return CCookieTable::Process().Find(GetIDispatch(FALSE));
}

LONG CCorvaneObject::GetDirectAccessCookie()
{
    return CCookieTable::Process().Find(GetIDispatch(FALSE));
}

// Gives dispid back unchanged when the member can be called directly, else 0. Advise, with
// VT_EMPTY and VTS_DISPATCH VTS_I4, passes both type checks; Parent, with its VT_DISPATCH result,
// fails the first.
LONG CCorvaneObject::ConvertDirectAccessDispid(LONG dispid)
{
    const AFX_DISPMAP_ENTRY* entry = GetDispEntry(dispid);
    if (entry == nullptr || entry->pfn == nullptr || entry->IsReadOnly())
        return 0;
    if (!IsDirectResult(entry->vt) || !AreDirectParams(entry->lpszParams))
        return 0;
    return dispid;
}

void CCorvaneObject::Advise(LPDISPATCH sink, LONG id)
{
    if (m_bEnabled)
        m_sinkList.Add(sink, id);
    else
        NotifyDetached(sink, id);
}

void CCorvaneObject::Unadvise(LPDISPATCH sink, LONG id)
{
    if (m_bEnabled)
        m_sinkList.Remove(sink, id);
}

LONG CCorvaneObject::LocalAdvise(LPDISPATCH sink, LONG id)
{
    Advise(sink, id);
    return 0;
}

LONG CCorvaneObject::LocalUnadvise(LPDISPATCH sink, LONG id)
{
    Unadvise(sink, id);
    return 0;
}

// Tells this one sink that Hardware is now null; the sink need not be in m_sinkList. The cast
// gives the argument the pointer type that VT_DISPATCH calls for.
void CCorvaneObject::NotifyDetached(LPDISPATCH sink, LONG id)
{
    NotifyPropertyChange(m_sinkList, sink, id, ObjectDispid::Hardware, VT_DISPATCH, S_OK,
                         static_cast<LPDISPATCH>(nullptr));
}

HRESULT CCorvaneObject::CControllingUnknown::QueryInterface(REFIID riid, void** ppv)
{
    // The internal call asks the object itself; ExternalQueryInterface would come back here
    // through m_pOuterUnknown.
    return m_pThis->InternalQueryInterface(&riid, ppv);
}

// AddRef and Release must choose the same count, the document's or, without a document, the
// object's own; otherwise one would never get back to 0 and the other would reach it early.
ULONG CCorvaneObject::CControllingUnknown::AddRef()
{
    IObjectDocument* document = m_pThis->m_pDocument;
    return document == nullptr ? m_pThis->InternalAddRef() : document->GetDocumentTarget().InternalAddRef();
}

ULONG CCorvaneObject::CControllingUnknown::Release()
{
    IObjectDocument* document = m_pThis->m_pDocument;
    return document == nullptr ? m_pThis->InternalRelease() : document->GetDocumentTarget().InternalRelease();
}

// Offers m_xControllingUnknown for IID_IUnknown, the same one m_pOuterUnknown points at, so
// references taken through it also count on the document.
BEGIN_INTERFACE_MAP(CCorvaneObject, CCmdTarget)
    INTERFACE_PART(CCorvaneObject, IID_IUnknown, ControllingUnknown)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CCorvaneObject, CCmdTarget)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "Parent", ObjectDispid::Parent, GetParent, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "ObjectType", ObjectDispid::ObjectType, GetObjectType, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "Document", ObjectDispid::Document, GetDocumentDispatch, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "SoftwareRevision", ObjectDispid::SoftwareRevision, GetSoftwareRevision,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "Version", ObjectDispid::Version, GetSoftwareRevision, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "SystemCapacity", ObjectDispid::SystemCapacity, GetSystemCapacityDispatch,
                        SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "Hardware", ObjectDispid::Hardware, GetHardware, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "OnLine", ObjectDispid::OnLine, GetOnLine, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "Cookie", ObjectDispid::Cookie, GetCookie, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "DirectAccessCookie", HardwareObjectDispid::DirectAccessCookie,
                        GetDirectAccessCookie, SetNotSupported, VT_I4)
    DISP_FUNCTION_ID(CCorvaneObject, "ConvertDirectAccessDispid", HardwareObjectDispid::ConvertDirectAccessDispid,
                     ConvertDirectAccessDispid, VT_I4, VTS_I4)
    DISP_FUNCTION_ID(CCorvaneObject, "Advise", ObjectDispid::Advise, Advise, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneObject, "Unadvise", ObjectDispid::Unadvise, Unadvise, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneObject, "LocalAdvise", ObjectDispid::LocalAdvise, LocalAdvise, VT_I4, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneObject, "LocalUnadvise", ObjectDispid::LocalUnadvise, LocalUnadvise, VT_I4,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneObject, "SendAllHardwarePropertyChangeNotifications",
                     ObjectDispid::SendAllHardwarePropertyChangeNotifications,
                     SendAllHardwarePropertyChangeNotifications, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
