/*
 * Builds an entry as a child of its table and publishes its number as a property whose put goes to
 * SetNotSupported.
 */
#include "corvhw/core/objects/TableEntry.h"

#include "shared/RowDispids.h"

namespace corvane::corvhw {

CTableEntry::CTableEntry(IObjectDocument* document, CCmdTarget* table, LONG number)
    : CCorvaneObject(document, table), m_nNumber(number)
{
}

BEGIN_DISPATCH_MAP(CTableEntry, CCorvaneObject)
    DISP_PROPERTY_EX_ID(CTableEntry, "Number", RowDispid::Number, GetNumber, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
