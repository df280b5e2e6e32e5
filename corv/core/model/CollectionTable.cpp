/*
 * Serves a table's rows by position and logical number and ties them to their twins in the
 * hardware server. Rows are reached through the derived table's GetCount and GetAt, with 1-based
 * indexes. Binding runs from BindHardware to BindObject for the table itself, then takes the
 * cookies of the twin's rows and hands them to BindRows. The caller's index runs through all of
 * it, so bound objects fill consecutive entries of the binding table.
 */
#include "corv/core/model/CollectionTable.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/HardwareBindingTable.h"
#include "corv/core/model/HardwareObjectProxy.h"
#include "corv/core/model/NumberedObject.h"

#include "shared/TableDispids.h"

#include "platform/mfc/CmdTarget.h"

#include <new>

namespace corvane::corv {

namespace {

// The bits of the last mask byte that stand for rows, by the row count modulo 8.
constexpr BYTE kLastByteMasks[8] = {0xFF, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F};

// The twin's enumeration of its rows' cookies, or null.
IEnumVARIANT* TwinRows(CHardwareObjectProxy& proxy)
{
    LPUNKNOWN rows = proxy._NewEnum();
    if (rows == nullptr)
        return nullptr;
    IEnumVARIANT* enumerator = nullptr;
    if (FAILED(rows->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator))))
        enumerator = nullptr;
    // On success the enumerator has its own reference and outlives this release; the caller
    // releases it.
    rows->Release();
    return enumerator;
}

}  // namespace

CCorvaneCollectionTable::CCorvaneCollectionTable(CConfigurationDocument* document, const CString& name)
    : CCorvaneTable(document, name)
{
}

// Searches in row order and answers the row's own number rather than the loop index: with logical
// numbers 10, 20, 20 in rows 1 to 3, asking for 20 gives 2.
LONG CCorvaneCollectionTable::PhysicalNumber(LONG logical)
{
    const LONG count = GetCount();
    for (LONG i = 1; i <= count; ++i) {
        CNumberedObject* row = GetAt(i);
        if (row != nullptr && row->GetLogicalNumber() == logical)
            return row->GetNumber();
    }
    return 0;
}

LPDISPATCH CCorvaneCollectionTable::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

void CCorvaneCollectionTable::SetModified(BOOL modified)
{
    m_bModified = modified;
    if (modified && m_pDocument != nullptr)
        m_pDocument->SetDocumentModified(TRUE);
}

LPDISPATCH CCorvaneCollectionTable::Item(LONG index)
{
    CNumberedObject* row = GetAt(index);
    return row == nullptr ? nullptr : row->GetIDispatch(TRUE);
}

LPUNKNOWN CCorvaneCollectionTable::_NewEnum()
{
    return new (std::nothrow) CTableEnum(*this);
}

void CCorvaneCollectionTable::ResetConfiguredItems()
{
    m_configuredItemsMask.clear();
    const LONG n = GetCount();
    if (n < 1)
        return;
    // Rounds up to whole bytes: 8 rows give 1, 9 rows give 2.
    const LONG m = (n - 1) / 8 + 1;
    m_configuredItemsMask.assign(static_cast<size_t>(m) + 1, 0xFF);
    // Clears the bits past the last row: with 10 rows, m is 2 and 10 % 8 is 2, so the mask ends up
    // as FF 03 00. A multiple of 8 picks entry 0, which keeps the full byte.
    m_configuredItemsMask[static_cast<size_t>(m) - 1] &= kLastByteMasks[n % 8];
    m_configuredItemsMask[static_cast<size_t>(m)] = 0;
}

void CCorvaneCollectionTable::BindObject(CNoRawDataCorvaneObject& object, LONG cookie, CHardwareBindingTable& binding,
                                         UINT& index)
{
    // Needs a document and a twin proxy on object; BindRows tests a row's proxy before it calls.
    CHardwareDispatch& handle = object.GetTwinProxy()->GetHandle();
    handle = m_pDocument->GetHardwareHandle();
    handle.DetachDispatch();
    // Set after the copy from the document's handle, so that the cookie kept is this object's own.
    handle.SetCookie(cookie);
    binding.SetAt(index++, &object.GetAdviseList(), cookie);
}

void CCorvaneCollectionTable::BindHardware(CHardwareBindingTable& binding, LONG cookie, UINT& index)
{
    // The table takes its entry even with cookie 0; only its rows are left out.
    BindObject(*this, cookie, binding, index);
    if (cookie == 0)
        return;
    IEnumVARIANT* twins = TwinRows(*m_pTwinProxy);
    if (twins == nullptr)
        return;
    BindRows(*twins, binding, index);
    twins->Release();
}

void CCorvaneCollectionTable::BindRows(IEnumVARIANT& twins, CHardwareBindingTable& binding, UINT& index)
{
    const LONG n = GetCount();
    std::vector<VARIANT> cookies(static_cast<size_t>(n));
    // VariantClear below runs on every element, so those that Next leaves unfilled must already be
    // valid empty variants.
    for (VARIANT& v : cookies)
        VariantInit(&v);
    ULONG fetched = 0;
    // Next reports a short fetch as S_FALSE, which SUCCEEDED accepts, so fetched has to be
    // compared too: with 5 rows and 3 cookies nothing is bound.
    const HRESULT hr = twins.Next(static_cast<ULONG>(n), cookies.data(), &fetched);
    // Rows are matched to the twin's rows by position: a short answer binds none of them.
    if (SUCCEEDED(hr) && fetched >= static_cast<ULONG>(n)) {
        for (LONG j = 0; j < n; ++j) {
            CNumberedObject* row = GetAt(j + 1);
            // A skipped row takes no entry, since index advances only in BindObject; the rows
            // after it still get the cookie of their own position.
            if (cookies[static_cast<size_t>(j)].vt == VT_I4 && row != nullptr && row->GetTwinProxy() != nullptr)
                BindObject(*row, cookies[static_cast<size_t>(j)].lVal, binding, index);
        }
    }
    for (VARIANT& v : cookies)
        VariantClear(&v);
}

BEGIN_DISPATCH_MAP(CCorvaneCollectionTable, CCorvaneTable)
    DISP_FUNCTION_ID(CCorvaneCollectionTable, "Item", TableDispid::Item, Item, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION_ID(CCorvaneCollectionTable, "_NewEnum", TableDispid::NewEnum, _NewEnum, VT_UNKNOWN, VTS_NONE)
    DISP_PROPERTY_EX_ID(CCorvaneCollectionTable, "Count", TableDispid::Count, GetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CCorvaneCollectionTable, "ConfiguredItems", TableDispid::ConfiguredItems, GetConfiguredItems,
                        SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION_ID(CCorvaneCollectionTable, "PhysicalNumber", TableDispid::PhysicalNumber, PhysicalNumber, VT_I4,
                     VTS_I4)
    DISP_DEFVALUE_ID(CCorvaneCollectionTable, TableDispid::Item)
    DISP_FUNCTION_ID(CCorvaneCollectionTable, "_NewEnum", DISPID_NEWENUM, _NewEnum, VT_UNKNOWN, VTS_NONE)
END_DISPATCH_MAP()

}  // namespace corvane::corv
