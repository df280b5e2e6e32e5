// The switcher's remote service table. CServiceRequest: one numbered request with a fixed
// number of actions (CServiceRequestActionsCollection). CServiceRequestAction: a pair of
// command texts, one sent when the request becomes active and one when it ends, and an enable
// flag; the texts of all actions of a request share the capacity's
// ServiceRequestActionCombinedLengthLimit. CServiceRequests: the table. None of the rows has a
// twin in the hardware server; the table has one.
//
// UI thread only.
#pragma once

#include "corv/tables/OwnedUnknown.h"
#include "corv/tables/TableRow.h"

#include "corv/core/model/Collection.h"
#include "corv/core/model/EnumeratedObject.h"
#include "corv/core/model/HardwareObjectProxy.h"
#include "corv/core/model/NumberedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/model/TextBstr.h"
#include "corv/core/proxies/HardwarePlainTableProxies.h"

#include "platform/ole/Guid.h"

#include <memory>
#include <vector>

namespace corvane::corv {

class CServiceRequests;
class CServiceRequest;
class CServiceRequestActionsCollection;
using CServiceRequestCollection = CTableCollection<CServiceRequest, CHardwareServiceRequestsProxy>;

// The dispinterfaces IServiceRequests, IServiceRequest and IServiceRequestAction.
inline constexpr IID kServiceRequestsInterface{
    0x1774a855, 0xfed9, 0x11d1, {0xac, 0xf2, 0x00, 0x60, 0xb0, 0x3d, 0x84, 0x6d}};
inline constexpr IID kServiceRequestInterface{
    0x1774a857, 0xfed9, 0x11d1, {0xac, 0xf2, 0x00, 0x60, 0xb0, 0x3d, 0x84, 0x6d}};
inline constexpr IID kServiceRequestActionInterface{
    0x1774a859, 0xfed9, 0x11d1, {0xac, 0xf2, 0x00, 0x60, 0xb0, 0x3d, 0x84, 0x6d}};

// A heap object; its collection holds one reference on it. Its Number is always 1.
class CServiceRequestAction : public CEnumeratedObject {
public:
    // Enabled, with empty texts.
    CServiceRequestAction(CConfigurationDocument* document, CServiceRequestActionsCollection* collection);

    LONG GetObjectType() override;
    // The collection, with a reference; null without a document.
    LPDISPATCH GetParent() override;
    // Passed to the request.
    void SetModified(BOOL modified) override;

    BOOL GetEnableAction() const { return m_bEnableAction; }
    // Empty without a document.
    BSTR GetActivationAction();
    BSTR GetDeactivationAction();
    // Only with a document and a new value; marks the action modified.
    void SetEnableAction(BOOL enable);
    // Only with a document, and only a text that fits the room the request's other texts leave;
    // marks the action modified.
    void SetActivationAction(LPCTSTR text);
    // SetActivationAction from automation.
    void PutActivationAction(BSTR text) { SetActivationAction(TextFromBstr(text)); }
    void SetDeactivationAction(LPCTSTR text);
    // SetDeactivationAction from automation.
    void PutDeactivationAction(BSTR text) { SetDeactivationAction(TextFromBstr(text)); }

    // The length of both texts.
    int GetTextsLength() const { return m_strActivationAction.GetLength() + m_strDeactivationAction.GetLength(); }

    // The number, the enable flag (32-bit), both texts. A table stream older than schema 9
    // holds the number alone.
    void SerializeData(CArchive& archive, UINT schema) override;

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    // Stores text in place of current when it fits.
    void SetAction(CString& current, LPCTSTR text);

    CServiceRequestActionsCollection* m_pCollection;
    BOOL m_bEnableAction = TRUE;
    CString m_strActivationAction;
    CString m_strDeactivationAction;
};

// A member of its request: its references count on the request, and its last one does not
// delete it.
class CServiceRequestActionsCollection : public CCollection {
public:
    // The actions of request index + 1; their defaults unless the document is loading as a
    // whole.
    CServiceRequestActionsCollection(CConfigurationDocument* document, CServiceRequest* request, LONG index);
    // Detaches and releases every action.
    ~CServiceRequestActionsCollection() override;

    CCmdTarget* GetAt(LONG index) override;
    LONG GetCount() override { return static_cast<LONG>(m_actions.size()); }
    // The request's code while the collection belongs to a document, else 0.
    LONG GetObjectType();
    // The request, with a reference; null without a document.
    LPDISPATCH GetParent();
    CServiceRequest* GetRequest() const { return m_pRequest; }
    // The action at 0-based index, no reference added.
    CServiceRequestAction* GetAction(size_t index) const { return m_actions.at(index); }

    // Creates the capacity's ServiceRequestActionLimit actions, then gives them the defaults of
    // request index + 1 (ResetActions).
    void CreateDefaultActions(LONG index);
    // Through the setters: the first action sends "+ALARM 0m%d" and "-ALARM 0m%d" with index + 1
    // and is enabled, every other one is empty and disabled.
    void ResetActions(LONG index);
    // The capacity's ServiceRequestActionCombinedLengthLimit less the length of every text.
    LONG RemainingLength() const;

    // Stores the action count (32-bit) and every action. Reads nothing from a table stream
    // older than schema 9. A memory image is read into the actions there are (more than there
    // are: CArchiveException* badIndex before anything is read); a table stream gives new
    // actions, and one more enabled empty one at schema 9.
    void SerializeData(CArchive& archive, UINT schema);
    // Drops every action and forgets the document: the request left its table.
    void LeaveDocument();

protected:
    // The request owns the collection.
    void OnFinalRelease() override {}

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    void DropAll();

    std::vector<CServiceRequestAction*> m_actions;
    CServiceRequest* m_pRequest;
    // Counts on the collection and on its request.
    COwnedUnknown m_xControllingUnknown;
};

class CServiceRequest : public CTableRow<CNumberedObject, CServiceRequestCollection> {
    DECLARE_DYNCREATE(CServiceRequest)

public:
    // Made by its class record: no document, no table, number 1, an actions collection
    // without actions.
    CServiceRequest();
    // Request position + 1 of table.
    CServiceRequest(CConfigurationDocument* document, CServiceRequestCollection* table, LONG position);
    // Request 1, whose fields are read next.
    CServiceRequest(CConfigurationDocument* document, CServiceRequestCollection* table);

    LONG GetObjectType() override;
    // Never: a request keeps its number.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    void InitializeForLogicalNumber(LONG n) override;

    CServiceRequestActionsCollection& GetActions() { return *m_pActions; }

    // The numbered part and the actions; a table stream older than schema 9 holds nothing.
    void SerializeData(CArchive& archive, UINT schema) override;
    // The request leaving its table: its actions go first, so that none of them outlives the
    // document it counts on.
    void Detach() override;

protected:
    DECLARE_INTERFACE_MAP()

private:
    CHardwareObjectProxy m_twinProxy;
    std::unique_ptr<CServiceRequestActionsCollection> m_pActions;
};

class CServiceRequests : public CServiceRequestCollection {
    DECLARE_SERIAL(CServiceRequests)

public:
    // A detached table without rows.
    CServiceRequests();
    // The service requests table of document with rows requests.
    CServiceRequests(CConfigurationDocument* document, LONG requests);

    LONG GetObjectType() override;
    LPDISPATCH NewObject() override;
    // source must be another service requests table of this process with at least as many
    // rows, else E_INVALIDARG and nothing changes. Each request takes the numbers and client
    // storage of the one at its position; the actions stay. The table is then modified.
    void CopyObject(LPDISPATCH source) override;

    // Gives every request its default actions again (ResetActions with its index).
    void ResetAllActions();

protected:
    DECLARE_INTERFACE_MAP()
};

}  // namespace corvane::corv
