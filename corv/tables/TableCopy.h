// How a collection table takes the rows of another table of its class (CopyObject): the
// source must be a table of the same class in this process, and each row takes CopyFrom of
// the source's row with its number. The tables differ in how many rows the source must have
// and in whether a copied row joins or leaves the configured rows by its new logical number;
// each table says which by the functions it calls.
//
// Table is a CTableCollection instance whose Row has CopyFrom(Row) taking the source's row.
//
// UI thread only.
#pragma once

#include "corv/core/model/NumberedObject.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace corvane::corv {

namespace table_copy {

// The table of class Table that source stands for; E_INVALIDARG (COleException*) when it
// stands for anything else.
template <class Table>
Table& SourceOfClass(LPDISPATCH source)
{
    auto* other = dynamic_cast<Table*>(CCmdTarget::FromIDispatch(source));
    if (other == nullptr)
        AfxThrowOleException(E_INVALIDARG);
    return *other;
}

// As SourceOfClass, for a copy that needs a row of source for every row of table:
// E_INVALIDARG too when source has fewer rows.
template <class Table>
Table& SourceCovering(Table& table, LPDISPATCH source)
{
    Table& other = SourceOfClass<Table>(source);
    if (other.GetCount() < table.GetCount())
        AfxThrowOleException(E_INVALIDARG);
    return other;
}

// Calls step(row, sourceRow) for the rows that both tables have, in row order; then marks
// table modified, since the copy is a change the next save has to write.
template <class Table, class Step>
void ForSharedRows(Table& table, Table& source, Step step)
{
    const LONG rows = std::min(table.GetCount(), source.GetCount());
    for (LONG n = 1; n <= rows; ++n)
        step(*table.GetAt(n), *source.GetAt(n));
    table.SetModified(TRUE);
}

// Each row that both tables have takes CopyFrom of source's row; table is marked modified.
template <class Table>
void CopySharedRows(Table& table, Table& source)
{
    ForSharedRows(table, source, [](auto& row, auto& from) { row.CopyFrom(from); });
}

// As CopySharedRows, and each copied row then joins or leaves table's configured rows by its
// new logical number, for rows whose CopyFrom leaves the configured rows as they were.
template <class Table>
void CopySharedRowsPlacing(Table& table, Table& source)
{
    ForSharedRows(table, source, [](auto& row, auto& from) {
        row.CopyFrom(from);
        row.UpdateConfiguredList(row.GetLogicalNumber() != kUnconfigured);
    });
}

}  // namespace table_copy

}  // namespace corvane::corv
