/*
 * Gives clients 1-based access to objects that a derived class keeps, and keeps a table's
 * configured rows sorted by row number. Item hands out an object from GetAt only while it belongs
 * to a document. The configured rows are plain pointers that Place adds and removes, and outside
 * references on their collection are passed on to the owning table.
 */
#include "corv/core/model/Collection.h"

#include "corv/core/model/CollectionTable.h"
#include "corv/core/model/NumberedObject.h"

#include "shared/TableDispids.h"

#include <algorithm>
#include <new>

namespace corvane::corv {

LPDISPATCH CCollection::Item(LONG index)
{
    CCmdTarget* object = GetAt(index);
    auto* member = dynamic_cast<CCorvDocCmdTarget*>(object);
    if (member == nullptr || member->GetDocumentPointer() == nullptr)
        return nullptr;
    return member->GetIDispatch(TRUE);
}

LPUNKNOWN CCollection::_NewEnum()
{
    return new (std::nothrow) CCollectionEnum(*this);
}

BEGIN_DISPATCH_MAP(CCollection, CCorvDocCmdTarget)
    DISP_FUNCTION_ID(CCollection, "Item", TableDispid::Item, Item, VT_DISPATCH, VTS_I4)
    DISP_DEFVALUE_ID(CCollection, TableDispid::Item)
    DISP_FUNCTION_ID(CCollection, "_NewEnum", TableDispid::NewEnum, _NewEnum, VT_UNKNOWN, VTS_NONE)
    DISP_FUNCTION_ID(CCollection, "_NewEnum", DISPID_NEWENUM, _NewEnum, VT_UNKNOWN, VTS_NONE)
    DISP_PROPERTY_EX_ID(CCollection, "Count", TableDispid::Count, GetCount, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

CConfiguredItems::CConfiguredItems(CConfigurationDocument* document, CCorvaneCollectionTable* owner)
    : CCollection(document), m_pOwner(owner)
{
    // External reference calls now go through XControllingUnknown, which counts on the table as
    // well.
    m_pOuterUnknown = &m_xControllingUnknown;
}

CCmdTarget* CConfiguredItems::GetAt(LONG index)
{
    if (index < 1 || index > GetCount())
        return nullptr;
    return m_rows[static_cast<size_t>(index) - 1];
}

LONG CConfiguredItems::GetCount()
{
    return static_cast<LONG>(m_rows.size());
}

void CConfiguredItems::Place(CNumberedObject* row, BOOL insert)
{
    // Removing first prevents duplicates and lets a row whose number has changed move.
    m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), row), m_rows.end());
    if (!insert)
        return;
    const LONG number = row->GetNumber();
    // The first larger number marks the place: 7 goes into 2, 5, 9 before the 9, and to the end
    // when none is larger.
    auto place = std::find_if(m_rows.begin(), m_rows.end(),
                              [number](CNumberedObject* other) { return other->GetNumber() > number; });
    m_rows.insert(place, row);
}

HRESULT CConfiguredItems::XControllingUnknown::QueryInterface(REFIID riid, void** ppv)
{
    return m_pThis->InternalQueryInterface(&riid, ppv);
}

ULONG CConfiguredItems::XControllingUnknown::AddRef()
{
    m_pThis->InternalAddRef();
    return m_pThis->m_pOwner->ExternalAddRef();
}

ULONG CConfiguredItems::XControllingUnknown::Release()
{
    // The collection's own count goes first: its OnFinalRelease does nothing, so m_pOwner can
    // still be read, whereas the table's release may end the table and this member with it.
    m_pThis->InternalRelease();
    return m_pThis->m_pOwner->ExternalRelease();
}

BEGIN_INTERFACE_MAP(CConfiguredItems, CCollection)
    INTERFACE_PART(CConfiguredItems, IID_IUnknown, ControllingUnknown)
END_INTERFACE_MAP()

}  // namespace corvane::corv
