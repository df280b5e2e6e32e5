// CCollection: a small automation collection (Item, _NewEnum, Count) over objects that a
// derived class keeps.
//
// CConfiguredItems: the configured rows of a collection table, in row-number order. It is a
// member of its table and counts its references with the table's (and so with the
// document's): a client that holds it keeps the table alive.
//
// CCollectionEnum: the enumeration of a collection; it holds the collection.
//
// UI thread only.
#pragma once

#include "corv/core/model/CorvCmdTarget.h"

#include "shared/automation/ItemEnum.h"

#include <vector>

namespace corvane::corv {

class CCorvaneCollectionTable;
class CNumberedObject;

class CCollection : public CCorvDocCmdTarget {
public:
    explicit CCollection(CConfigurationDocument* document) : CCorvDocCmdTarget(document) {}

    // The object at a 1-based index; null outside 1 to GetCount.
    virtual CCmdTarget* GetAt(LONG index) = 0;
    virtual LONG GetCount() = 0;

    // The object's IDispatch with a reference when it exists and belongs to a document; null
    // otherwise.
    LPDISPATCH Item(LONG index);
    // A new enumeration; null when memory is exhausted.
    LPUNKNOWN _NewEnum();

protected:
    DECLARE_DISPATCH_MAP()
};

class CConfiguredItems : public CCollection {
public:
    CConfiguredItems(CConfigurationDocument* document, CCorvaneCollectionTable* owner);

    CCmdTarget* GetAt(LONG index) override;
    LONG GetCount() override;
    virtual LONG GetObjectType() { return 0; }

    // The configured rows, in row-number order; the table keeps them.
    std::vector<CNumberedObject*>& GetRows() { return m_rows; }
    // Takes row out of the configured rows and, when insert, puts it back in row-number
    // order: what a row's UpdateConfiguredList does.
    void Place(CNumberedObject* row, BOOL insert);

protected:
    // The table owns the collection: its last reference does not delete it.
    void OnFinalRelease() override {}

    DECLARE_INTERFACE_MAP()

private:
    // Counts on the collection and on its table.
    class XControllingUnknown final : public IUnknown {
    public:
        explicit XControllingUnknown(CConfiguredItems* owner) : m_pThis(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;

    private:
        CConfiguredItems* m_pThis;
    };

    std::vector<CNumberedObject*> m_rows;
    CCorvaneCollectionTable* m_pOwner;
    XControllingUnknown m_xControllingUnknown{this};
    friend class XControllingUnknown;
};

// A position without an object (a row without a document) ends the enumeration.
using CCollectionEnum = CItemEnum<CCollection, EmptyItem::EndsEnumeration>;

}  // namespace corvane::corv
