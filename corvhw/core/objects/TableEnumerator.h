// CTableEnumerator: the enumeration behind a hardware table's _NewEnum (CItemEnum): for each
// position the entry that Item (position + 1) answers, as VT_DISPATCH, null for an empty slot
// or a detached table. Main thread only.
#pragma once

#include "corvhw/core/objects/CorvaneTable.h"

#include "shared/automation/ItemEnum.h"

namespace corvane::corvhw {

using CTableEnumerator = CItemEnum<CCorvaneTable, EmptyItem::IsNullElement>;

}  // namespace corvane::corvhw
