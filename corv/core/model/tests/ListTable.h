// A collection table whose rows the table collection template holds: rows with a title and
// two fields of their own, configured by their positional defaults (logical number position
// + 1), and a table class with a class record of the current schema.
#pragma once

#include "corv/core/model/NamedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/model/tests/ModelFixture.h"

#include <vector>

namespace corvane::corv {

namespace model_test {

class CListRow;
using CListCollection = CTableCollection<CListRow, CTestProxy>;

// The most rows a stored list table may have.
inline constexpr LONG kListRowLimit = 64;
// A row whose flag is this fails to write itself.
inline constexpr BYTE kUnwritableFlag = 0xEE;

class CListRow : public CNamedObject {
public:
    // Configured by default; throws the memory exception at the table's failing position.
    CListRow(CConfigurationDocument* document, CListCollection* table, LONG position);
    CListRow(CConfigurationDocument* document, CListCollection* table) : CNamedObject(document, 0), m_pTable(table)
    {
        m_pTwinProxy = &m_proxy;
    }

    LONG GetObjectType() override { return kTestRowType; }
    LPDISPATCH GetParent() override { return m_pDocument == nullptr ? nullptr : m_pTable->GetIDispatch(TRUE); }
    WORD GetTextLength() const override { return 8; }
    void SetModified(BOOL modified) override
    {
        if (m_pDocument != nullptr)
            m_pTable->SetModified(modified);
    }
    BOOL IsLogicalNumberAvailable(LONG) override { return TRUE; }
    void UpdateConfiguredList(BOOL insert) override { m_pTable->GetConfiguredRows().Place(this, insert); }
    void InitializeForLogicalNumber(LONG) override { ++initializations; }
    void SerializeData(CArchive& archive, UINT schema) override
    {
        CNamedObject::SerializeData(archive, schema);
        if (archive.IsLoading()) {
            archive >> value >> flag;
            return;
        }
        if (flag == kUnwritableFlag)
            AfxThrowArchiveException(CArchiveException::genericException);
        archive << value << flag;
    }

    LONG value = 0;
    BYTE flag = 0;
    // How often the row took the defaults of a logical number.
    int initializations = 0;
    CTestProxy m_proxy;

private:
    CListCollection* m_pTable;
};

class CListTable : public CListCollection {
    DECLARE_SERIAL(CListTable)

public:
    CListTable() : CListTable(nullptr, 0) {}
    // rows made by SetSize; grownTo (when above rows) reached by Grow while the table is
    // still being constructed.
    CListTable(CConfigurationDocument* document, LONG rows, LONG grownTo = 0)
        : CListCollection(document, "List Table", kListRowLimit)
    {
        SetSize(rows);
        Grow(grownTo);
        m_bConstructed = TRUE;
    }

    LONG GetObjectType() override { return kTestTableType; }
    LPDISPATCH NewObject() override { return nullptr; }
    void CopyObject(LPDISPATCH) override {}

    CTestProxy& Twin() { return m_twinProxy; }

    // The position at which a new positional row fails; -1 for none.
    LONG failingPosition = -1;

protected:
    void OnFinalRelease() override {}
};

inline CListRow::CListRow(CConfigurationDocument* document, CListCollection* table, LONG position)
    : CNamedObject(document, position), m_pTable(table)
{
    if (position == static_cast<CListTable*>(table)->failingPosition)
        AfxThrowMemoryException();
    m_pTwinProxy = &m_proxy;
    m_nLogicalNumber = position + 1;
    UpdateConfiguredList(TRUE);
}

// Gives every row a title and fields of its own; rows from 3 on are unconfigured.
inline void Fill(CListTable& table)
{
    for (LONG n = 1; n <= table.GetCount(); ++n) {
        CListRow& row = *table.GetAt(n);
        row.SetTitle("Row");
        row.value = 100 + n;
        row.flag = static_cast<BYTE>(n);
        if (n > 2)
            row.SetLogicalNumber(kUnconfigured);
    }
}

// The two counts a table's image or stream starts with.
inline std::vector<BYTE> Counts(LONG rows, LONG configured)
{
    std::vector<BYTE> bytes;
    for (const LONG count : {rows, configured})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(static_cast<DWORD>(count) >> shift));
    return bytes;
}

}  // namespace model_test

}  // namespace corvane::corv
