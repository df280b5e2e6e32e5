// CTableRow<Base, Table>: what the rows of the collection tables share between their
// numbered base (Base: CNumberedObject or CNamedObject) and the row itself: the table that
// holds the row, the row's parent and modification through that table while the row belongs
// to a document, its place among the table's configured rows, the stores of its automation
// puts, the copy of its title and its calls to its twin.
//
// Table is the CTableCollection instance of the row's table, complete wherever the row's
// header is; a row that needs its table's own members casts to the table's class. The row
// does not own its table; a row taken out of the table has no document and never touches
// its former table through these members, except UpdateConfiguredList.
//
// UI thread only.
#pragma once

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/core/model/NamedObject.h"

#include <type_traits>

namespace corvane::corv {

template <class Base, class Table>
class CTableRow : public Base {
public:
    // The table, with a reference; null without a document.
    LPDISPATCH GetParent() override { return this->m_pDocument == nullptr ? nullptr : m_pTable->GetIDispatch(TRUE); }
    // Marks the table (and so the document) while the row belongs to a document.
    void SetModified(BOOL modified) override
    {
        if (this->m_pDocument != nullptr)
            m_pTable->SetModified(modified);
    }
    // Puts the row into (insert) or takes it out of the table's configured rows, which stay in
    // row-number order.
    void UpdateConfiguredList(BOOL insert) override { m_pTable->GetConfiguredRows().Place(this, insert); }

protected:
    // Position as Base takes it; table may be null for a row made by its class record.
    CTableRow(CConfigurationDocument* document, Table* table, LONG position) : Base(document, position), m_pTable(table)
    {
    }

    // The numbered part of other and both forms of its title, on rows of a named base: the
    // wide characters may hold what the 8-bit text cannot.
    void CopyTitledPartFrom(const Base& other) requires std::is_base_of_v<CNamedObject, Base>
    {
        CNumberedObject::CopyFrom(other);
        this->SetText(other.GetText());
        VARIANT wide = other.GetWideTitle();
        this->SetWideTitle(wide);
        VariantClear(&wide);
        this->m_strText = other.GetText();
    }
    // Stores value into field while the row belongs to a document and value differs, marking
    // the row modified; TRUE when it stored.
    template <class T>
    BOOL Store(T& field, T value)
    {
        if (this->m_pDocument == nullptr || field == value)
            return FALSE;
        field = value;
        SetModified(TRUE);
        return TRUE;
    }
    // Runs call(twin) while the row's twin is on line, holding the row meanwhile so that a
    // client's release during the call cannot end it; otherwise the result type's zero.
    template <class Proxy, class Call>
    auto OnLiveTwin(Proxy& twin, Call&& call)
    {
        using Result = decltype(call(twin));
        if (!this->IsTwinOnLine())
            return Result();
        CExternalHold hold(*this);
        return call(twin);
    }

    Table* m_pTable;
};

}  // namespace corvane::corv
