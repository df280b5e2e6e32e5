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
