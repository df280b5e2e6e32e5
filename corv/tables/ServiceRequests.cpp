/*
 * Builds and keeps a table of numbered requests, each with a list of actions that pair two command
 * texts with an enable flag. A new request gets its actions from its collection's constructor, or
 * from the stream while the document is loading. A change to an action goes from its setter to the
 * request, on to the table and so to the document. The texts of one request share a single length
 * budget, worked out afresh for each new text. Saving, loading and memory images follow the same
 * chain from request to action.
 */
#include "corv/tables/ServiceRequests.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/TableCopy.h"

#include "corv/res/resource.h"

#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/ServiceRequestDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

namespace corvane::corv {

// VERSIONABLE_SCHEMA on the table lets the archive accept a stored schema other than the current
// one, so the SerializeData functions have to tell the versions apart themselves.
IMPLEMENT_DYNCREATE(CServiceRequest, CCmdTarget)
IMPLEMENT_SERIAL(CServiceRequests, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most requests a stored table may hold: the largest ServiceRequestLimit of any model.
constexpr LONG kStoredRequestLimit = 496;
// The schema from which the table stream holds the actions; files of this schema lack the
// last one.
constexpr UINT kActionsSchema = 9;

// The number is the 1-based request number: index 2 gives "+ALARM 0m3" and "-ALARM 0m3".
constexpr char kActivationFormat[] = "+ALARM 0m%d";
constexpr char kDeactivationFormat[] = "-ALARM 0m%d";

// Whether archive reads a table stream older than the actions.
bool ReadsStreamWithoutActions(CArchive& archive, UINT schema)
{
    // Stores and memory images carry the actions in full, so both give false whatever the schema.
    // For a table stream, a schema that was not given counts as an old one; 8 gives true and 9
    // gives false.
    return archive.IsLoading() && !table_collection::IsMemoryImage(archive) &&
           !(IsGivenSchema(schema) && schema >= kActionsSchema);
}

}  // namespace

CServiceRequestAction::CServiceRequestAction(CConfigurationDocument* document,
                                             CServiceRequestActionsCollection* collection)
    : CEnumeratedObject(document, 0), m_pCollection(collection)
{
}

LONG CServiceRequestAction::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::ServiceRequestAction;
}

LPDISPATCH CServiceRequestAction::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pCollection->GetIDispatch(TRUE);
}

void CServiceRequestAction::SetModified(BOOL modified)
{
    // A client may hold a detached action longer than its collection lives, so m_pCollection is
    // used only while there is a document.
    if (m_pDocument != nullptr)
        m_pCollection->GetRequest()->SetModified(modified);
}

BSTR CServiceRequestAction::GetActivationAction()
{
    return NewTextBstr(m_pDocument == nullptr ? CString() : m_strActivationAction);
}

BSTR CServiceRequestAction::GetDeactivationAction()
{
    return NewTextBstr(m_pDocument == nullptr ? CString() : m_strDeactivationAction);
}

void CServiceRequestAction::SetEnableAction(BOOL enable)
{
    if (m_pDocument == nullptr || enable == m_bEnableAction)
        return;
    m_bEnableAction = enable;
    SetModified(TRUE);
}

// Both text setters end here. Unlike SetEnableAction, it does not compare with the old value, so
// putting the same text again also marks the request modified.
void CServiceRequestAction::SetAction(CString& current, LPCTSTR text)
{
    if (m_pDocument == nullptr)
        return;
    const CString replacement(text);
    // The text being replaced gives its room back: with a limit of 50 and 45 characters in use, a
    // 10-character text can give way to one of up to 5 + 10 = 15. A longer one is ignored and the
    // old text stays.
    if (replacement.GetLength() > m_pCollection->RemainingLength() + current.GetLength())
        return;
    current = replacement;
    SetModified(TRUE);
}

void CServiceRequestAction::SetActivationAction(LPCTSTR text)
{
    SetAction(m_strActivationAction, text);
}

void CServiceRequestAction::SetDeactivationAction(LPCTSTR text)
{
    SetAction(m_strDeactivationAction, text);
}

void CServiceRequestAction::SerializeData(CArchive& archive, UINT schema)
{
    CEnumeratedObject::SerializeData(archive, schema);
    if (ReadsStreamWithoutActions(archive, schema))
        return;
    // Both branches must name the fields in the same order, because the archive stores no field
    // names. Loading fills the fields directly, so it neither checks the length budget nor marks
    // anything modified.
    if (archive.IsStoring())
        archive << m_bEnableAction << m_strActivationAction << m_strDeactivationAction;
    else
        archive >> m_bEnableAction >> m_strActivationAction >> m_strDeactivationAction;
}

BEGIN_DISPATCH_MAP(CServiceRequestAction, CEnumeratedObject)
    DISP_PROPERTY_EX_ID(CServiceRequestAction, "EnableAction", ServiceRequestActionDispid::EnableAction,
                        GetEnableAction, SetEnableAction, VT_BOOL)
    DISP_PROPERTY_EX_ID(CServiceRequestAction, "ActivationAction", ServiceRequestActionDispid::ActivationAction,
                        GetActivationAction, PutActivationAction, VT_BSTR)
    DISP_PROPERTY_EX_ID(CServiceRequestAction, "DeactivationAction", ServiceRequestActionDispid::DeactivationAction,
                        GetDeactivationAction, PutDeactivationAction, VT_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CServiceRequestAction, CEnumeratedObject)
    DISPATCH_INTERFACE_PART(kServiceRequestActionInterface)
END_INTERFACE_MAP()

CServiceRequestActionsCollection::CServiceRequestActionsCollection(CConfigurationDocument* document,
                                                                   CServiceRequest* request, LONG index)
    : CCollection(document), m_pRequest(request), m_xControllingUnknown(this, request)
{
    // Clients' references are counted through this object, so a client that holds just the
    // collection keeps the request that owns it alive.
    m_pOuterUnknown = &m_xControllingUnknown;
    // While the whole document loads, the collection has to start empty: SerializeData appends the
    // stored actions, and defaults made here would stand in front of them.
    if (document != nullptr && !document->IsLoadingDocument())
        CreateDefaultActions(index);
}

CServiceRequestActionsCollection::~CServiceRequestActionsCollection()
{
    DropAll();
}

CCmdTarget* CServiceRequestActionsCollection::GetAt(LONG index)
{
    // The index is 1-based: 1 gives m_actions[0], while 0 and GetCount() + 1 give null.
    return index < 1 || index > GetCount() ? nullptr : m_actions[static_cast<size_t>(index) - 1];
}

LONG CServiceRequestActionsCollection::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::ServiceRequest;
}

LPDISPATCH CServiceRequestActionsCollection::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pRequest->GetIDispatch(TRUE);
}

void CServiceRequestActionsCollection::CreateDefaultActions(LONG index)
{
    CCapacity* capacity = CapacityOf(m_pDocument);
    const LONG limit = capacity == nullptr ? 0 : capacity->GetServiceRequestActionLimit();
    for (LONG i = 0; i < limit; ++i)
        m_actions.push_back(new CServiceRequestAction(m_pDocument, this));
    ResetActions(index);
}

void CServiceRequestActionsCollection::ResetActions(LONG index)
{
    // Every text is cleared first, so that the first action's texts find their room.
    for (CServiceRequestAction* action : m_actions) {
        action->SetActivationAction("");
        action->SetDeactivationAction("");
        action->SetEnableAction(FALSE);
    }
    // A capacity limit of 0, or no capacity, leaves no first action to fill, and front() needs
    // one.
    if (m_actions.empty())
        return;
    CString activation;
    CString deactivation;
    activation.Format(kActivationFormat, index + 1);
    deactivation.Format(kDeactivationFormat, index + 1);
    CServiceRequestAction& first = *m_actions.front();
    first.SetActivationAction(activation);
    first.SetDeactivationAction(deactivation);
    first.SetEnableAction(TRUE);
}

LONG CServiceRequestActionsCollection::RemainingLength() const
{
    CCapacity* capacity = CapacityOf(m_pDocument);
    // Summed anew on each call, so loading and dropping actions need no running total. Without a
    // capacity the sum starts at 0, and no text with characters in it fits.
    LONG remaining = capacity == nullptr ? 0 : capacity->GetServiceRequestActionCombinedLengthLimit();
    for (const CServiceRequestAction* action : m_actions)
        remaining -= action->GetTextsLength();
    return remaining;
}

void CServiceRequestActionsCollection::SerializeData(CArchive& archive, UINT schema)
{
    if (archive.IsStoring()) {
        archive << GetCount();
        for (CServiceRequestAction* action : m_actions)
            action->SerializeData(archive, schema);
        return;
    }
    if (ReadsStreamWithoutActions(archive, schema))
        return;
    LONG count = 0;
    archive >> count;
    if (table_collection::IsMemoryImage(archive)) {
        // An image is laid over the existing actions, so pointers to them stay valid. A count of 2
        // for 4 actions fills the first two and leaves the other two as they are.
        if (count < 0 || count > GetCount())
            AfxThrowArchiveException(CArchiveException::badIndex, archive.m_strFileName);
        for (LONG i = 0; i < count; ++i)
            m_actions[static_cast<size_t>(i)]->SerializeData(archive, kMemorySchema);
        return;
    }
    for (LONG i = 0; i < count; ++i) {
        // The action joins the list before it is read, so that the collection already owns it if
        // the archive throws halfway.
        m_actions.push_back(new CServiceRequestAction(m_pDocument, this));
        m_actions.back()->SerializeData(archive, schema);
    }
    // Three stored actions thus become four, the last one keeping the constructor's values.
    if (schema == kActionsSchema)
        m_actions.push_back(new CServiceRequestAction(m_pDocument, this));
}

void CServiceRequestActionsCollection::DropAll()
{
    while (!m_actions.empty()) {
        // Taken off the list before Detach, so that the list does not name an action whose last
        // reference may be gone.
        CServiceRequestAction* action = m_actions.back();
        m_actions.pop_back();
        action->Detach();
    }
}

void CServiceRequestActionsCollection::LeaveDocument()
{
    DropAll();
    // From here on the collection reports type 0 and no parent, and its destructor finds nothing
    // left to drop.
    m_pDocument = nullptr;
}

BEGIN_DISPATCH_MAP(CServiceRequestActionsCollection, CCollection)
    DISP_PROPERTY_EX_ID(CServiceRequestActionsCollection, "ObjectType", ObjectDispid::ObjectType, GetObjectType,
                        SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CServiceRequestActionsCollection, "Parent", ObjectDispid::Parent, GetParent, SetNotSupported,
                        VT_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CServiceRequestActionsCollection, CCollection)
    INTERFACE_PART(CServiceRequestActionsCollection, IID_IUnknown, ControllingUnknown)
END_INTERFACE_MAP()

CServiceRequest::CServiceRequest() : CServiceRequest(nullptr, nullptr) {}

// The base comes first for a reason: making the default actions already calls SetModified on this
// request, which needs its document and table in place.
CServiceRequest::CServiceRequest(CConfigurationDocument* document, CServiceRequestCollection* table, LONG position)
    : CTableRow(document, table, position),
      m_pActions(std::make_unique<CServiceRequestActionsCollection>(document, this, position))
{
    m_pTwinProxy = &m_twinProxy;
}

CServiceRequest::CServiceRequest(CConfigurationDocument* document, CServiceRequestCollection* table)
    : CServiceRequest(document, table, 0)
{
}

LONG CServiceRequest::GetObjectType()
{
    return ObjectTypeCode::ServiceRequest;
}

BOOL CServiceRequest::IsLogicalNumberAvailable(LONG)
{
    return FALSE;
}

// Nothing to set: the number follows from the position, and the default actions come from the
// collection's constructor.
void CServiceRequest::InitializeForLogicalNumber(LONG) {}

void CServiceRequest::SerializeData(CArchive& archive, UINT schema)
{
    if (ReadsStreamWithoutActions(archive, schema))
        return;
    CNumberedObject::SerializeData(archive, schema);
    m_pActions->SerializeData(archive, schema);
}

void CServiceRequest::Detach()
{
    m_pActions->LeaveDocument();
    CNumberedObject::Detach();
}

BEGIN_INTERFACE_MAP(CServiceRequest, CNumberedObject)
    DISPATCH_INTERFACE_PART(kServiceRequestInterface)
END_INTERFACE_MAP()

CServiceRequests::CServiceRequests() : CServiceRequests(nullptr, 0) {}

CServiceRequests::CServiceRequests(CConfigurationDocument* document, LONG requests)
    : CServiceRequestCollection(document, LoadedText(IDS_SERVICE_REQUESTS_TABLE), kStoredRequestLimit)
{
    SetSize(requests);
    m_bConstructed = TRUE;
}

LONG CServiceRequests::GetObjectType()
{
    return ObjectTypeCode::ServiceRequests;
}

LPDISPATCH CServiceRequests::NewObject()
{
    // The new object's first reference passes to the caller, hence FALSE: no second one is added.
    return (new CServiceRequests)->GetIDispatch(FALSE);
}

void CServiceRequests::CopyObject(LPDISPATCH source)
{
    // SourceCovering throws before a row is touched: 8 rows take the first 8 of a source with 16,
    // while a source with 4 is refused.
    table_copy::CopySharedRows(*this, table_copy::SourceCovering(*this, source));
}

void CServiceRequests::ResetAllActions()
{
    // ResetActions takes the 0-based index, so row 0 gets the texts of request 1.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->GetActions().ResetActions(static_cast<LONG>(i));
}

BEGIN_INTERFACE_MAP(CServiceRequests, CServiceRequestCollection)
    DISPATCH_INTERFACE_PART(kServiceRequestsInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
