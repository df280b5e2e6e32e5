/*
 * Enumerates a table by asking its Item for one entry at a time; the count is taken at
 * construction, the entries only when they are reached.
 */
#include "corvhw/core/objects/TableEnumerator.h"

#include "corvhw/core/objects/CorvaneTable.h"

namespace corvane::corvhw {

CTableEnumerator::CTableEnumerator(CCorvaneTable& table)
    : CEnumVariant(static_cast<ULONG>(table.GetCount())), m_table(table)
{
    m_table.ExternalAddRef();
}

CTableEnumerator::~CTableEnumerator()
{
    m_table.ExternalRelease();
}

CEnumVariant* CTableEnumerator::CreateClone()
{
    return new CTableEnumerator(m_table);
}

HRESULT CTableEnumerator::CopyCurrent(VARIANT* item)
{
    item->vt = VT_DISPATCH;
    // Positions start at 0 and Item at 1, so position 0 yields Item(1).
    item->pdispVal = m_table.Item(static_cast<LONG>(Position()) + 1);
    return S_OK;
}

}  // namespace corvane::corvhw
