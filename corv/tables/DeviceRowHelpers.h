// What the monitor and monitor group rows share: the document's capacity limits and the
// automation form of their bit sets.
//
// UI thread only.
#pragma once

#include "corv/tables/BitSet.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ole/Variant.h"

// A limit of document's capacity; 0 without a document or a capacity.
template <class T>
T CapacityLimit(CConfigurationDocument* document, T (CCapacity::*getter)() const)
{
    CCapacity* capacity = document == nullptr ? nullptr : document->GetCapacity();
    return capacity == nullptr ? T{} : (capacity->*getter)();
}

// A VARIANT holding set's BSTR form, or a null BSTR when set is null; the caller owns it.
VARIANT BitSetVariant(const CBitSet* set);
// Puts value, converted to a BSTR, into set (CBitSet::FromBstr); TRUE when the set changed.
// A value that does not convert raises its conversion error.
BOOL PutBitSetVariant(CBitSet& set, const VARIANT& value);
