// What the rows of the tables share: the document's capacity and its limits, the length of
// their per-row bit sets and the automation form of those sets.
//
// UI thread only.
#pragma once

#include "corv/tables/BitSet.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/CollectionTable.h"
#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ole/Variant.h"

namespace corvane::corv {

// The capacity of document; null without a document or a capacity.
CCapacity* CapacityOf(CConfigurationDocument* document);
// A limit of document's capacity; 0 without a document or a capacity.
template <class T>
T CapacityLimit(CConfigurationDocument* document, T (CCapacity::*getter)() const)
{
    CCapacity* capacity = CapacityOf(document);
    return capacity == nullptr ? T{} : (capacity->*getter)();
}

// The byte length of a set with one bit per row of table; 0 without the table.
SHORT SetLengthFor(CCorvaneCollectionTable* table);
// The sizes a document's capacity-derived sets are made for: the rows of the tables they
// have a bit for and the audio groups' camera limit. Taken before the document changes its
// capacity, they tell its rows which bits of their sets still fit.
struct CSetSizes {
    LONG users = 0;
    LONG keyboards = 0;
    LONG monitors = 0;
    LONG monitorGroups = 0;
    LONG audioGroupCameras = 0;
};
// The sizes of document's tables and capacity now; all 0 without a document.
CSetSizes SetSizesOf(CConfigurationDocument* document);
// The rows of table; 0 without the table.
LONG RowCountOf(CCorvaneCollectionTable* table);
// Refits set, one bit per row of table and all clear in a new row, to the rows table has now,
// keeping its bits below both before and that count.
void RefitToRowsOf(CBitSet& set, CCorvaneCollectionTable* table, LONG before);

// A VARIANT holding text (null too); the caller owns it, and so the BSTR.
VARIANT BstrVariant(BSTR text);
// value converted to a BSTR VARIANT that the caller clears; the conversion's error
// (DISP_E_TYPEMISMATCH when value has no text form) is raised.
VARIANT AsBstr(const VARIANT& value);
// A VARIANT holding set's BSTR form, or a null BSTR when set is null; the caller owns it.
VARIANT BitSetVariant(const CBitSet* set);
// Puts value, converted to a BSTR, into set (CBitSet::FromBstr); TRUE when the set changed.
// A value that does not convert raises its conversion error.
BOOL PutBitSetVariant(CBitSet& set, const VARIANT& value);

}  // namespace corvane::corv
