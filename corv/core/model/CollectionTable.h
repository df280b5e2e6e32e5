// CCorvaneCollectionTable: the base of every table of rows (cameras, monitors, users, ...):
// automation access to the rows by position (Item, Count, _NewEnum), by logical number
// (PhysicalNumber) and through the collection of configured rows (ConfiguredItems), a bit
// mask of the rows, the modified flag that feeds the document's, and the binding of the
// table and its rows to their twins in the hardware server. The rows themselves are held by
// the derived table.
//
// CTableEnum: the enumeration of a table's rows; it holds the table (and so its document).
//
// UI thread only.
#pragma once

#include "corv/core/model/CorvaneTable.h"

#include "shared/automation/ItemEnum.h"

#include <vector>

namespace corvane::corv {

class CHardwareBindingTable;
class CNumberedObject;

class CCorvaneCollectionTable : public CCorvaneTable {
public:
    CCorvaneCollectionTable(CConfigurationDocument* document, const CString& name);

    // The row at a 1-based index; null outside 1 to GetCount.
    virtual CNumberedObject* GetAt(LONG index) = 0;
    // The length of the configured-items mask in bytes.
    virtual LONG GetConfiguredItemsSize() = 0;
    virtual LONG GetCount() = 0;
    // The collection of configured rows with a reference.
    virtual LPDISPATCH GetConfiguredItems() = 0;
    // The number of the first row (in row order) whose logical number is logical; 0 when
    // none has it.
    virtual LONG PhysicalNumber(LONG logical);

    // The document, with a reference; null without one.
    LPDISPATCH GetParent() override;
    // Sets the table's flag; TRUE also marks the document, FALSE leaves the document's flag
    // alone (other tables may still have changes).
    void SetModified(BOOL modified) override;
    BOOL IsModified() const { return m_bModified; }

    // The row at a 1-based index with a reference; null outside 1 to GetCount.
    LPDISPATCH Item(LONG index);
    // A new enumeration of the rows; null when memory is exhausted.
    LPUNKNOWN _NewEnum();

    // Rebuilds the mask after the row count changed: one bit per row, every bit set, least
    // significant bit first (bit k of byte j is row 8j + k + 1), followed by a zero byte.
    void ResetConfiguredItems();
    // The mask (GetConfiguredItemsSize bytes and the zero byte); empty for a table without
    // rows.
    const std::vector<BYTE>& GetConfiguredItemsMask() const { return m_configuredItemsMask; }

    // Binds the table to its twin (cookie) and its rows, by position, to the elements of the
    // twin's enumeration; each bound object takes the next entry of binding from index on.
    // A twin with fewer rows than the table leaves every row unbound, and so does a cookie of
    // 0: the hardware document has no such table, and its rows are not asked for.
    void BindHardware(CHardwareBindingTable& binding, LONG cookie, UINT& index);

protected:
    BOOL m_bModified = TRUE;

    DECLARE_DISPATCH_MAP()

private:
    // Points the twin proxy of object at the twin cookie through the document's dispatcher.
    void BindObject(CNoRawDataCorvaneObject& object, LONG cookie, CHardwareBindingTable& binding, UINT& index);
    void BindRows(IEnumVARIANT& twins, CHardwareBindingTable& binding, UINT& index);

    std::vector<BYTE> m_configuredItemsMask;
};

// A position without a row ends the enumeration.
using CTableEnum = CItemEnum<CCorvaneCollectionTable, EmptyItem::EndsEnumeration>;

}  // namespace corvane::corv
