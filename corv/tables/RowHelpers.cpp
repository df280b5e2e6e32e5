/*
 * Turns questions about the document's tables and capacity into plain numbers, with 0 for whatever
 * is absent, so that callers can size their bit sets without null checks. It also wraps those sets
 * as BSTRs in VARIANTs and converts incoming values back.
 */
#include "corv/tables/RowHelpers.h"

#include "corv/tables/Keyboards.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Users.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace corvane::corv {

CCapacity* CapacityOf(CConfigurationDocument* document)
{
    return document == nullptr ? nullptr : document->GetCapacity();
}

SHORT SetLengthFor(CCorvaneCollectionTable* table)
{
    return table == nullptr ? SHORT{0} : static_cast<SHORT>(table->GetConfiguredItemsSize());
}

CSetSizes SetSizesOf(CConfigurationDocument* document)
{
    if (document == nullptr)
        return {};
    // The values must follow the declaration order of CSetSizes: all its fields are LONG, so a
    // swapped pair would still compile.
    return {RowCountOf(document->GetUsers()), RowCountOf(document->GetKeyboards()), RowCountOf(document->GetMonitors()),
            RowCountOf(document->GetMonitorGroups()), CapacityLimit(document, &CCapacity::GetAudioGroupCameraLimit)};
}

LONG RowCountOf(CCorvaneCollectionTable* table)
{
    return table == nullptr ? 0 : table->GetCount();
}

void RefitToRowsOf(CBitSet& set, CCorvaneCollectionTable* table, LONG before)
{
    // Going from 16 rows to 24 carries bits 0 to 15 and leaves 16 to 23 clear.
    set.Refit(CBitSet(SetLengthFor(table)), std::min(before, RowCountOf(table)));
}

VARIANT BstrVariant(BSTR text)
{
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BSTR;
    result.bstrVal = text;
    return result;
}

VARIANT BitSetVariant(const CBitSet* set)
{
    return BstrVariant(set == nullptr ? nullptr : set->ToBstr());
}

VARIANT AsBstr(const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    return text;
}

BOOL PutBitSetVariant(CBitSet& set, const VARIANT& value)
{
    // The converted BSTR is separate from value, so it is cleared here once the set has read it.
    VARIANT text = AsBstr(value);
    const BOOL changed = set.FromBstr(text.bstrVal);
    VariantClear(&text);
    return changed;
}

}  // namespace corvane::corv
