/*
 * Walks a list of element records with one cursor, next_, which Next and Skip move forward and
 * Reset sets back to the start. The list belongs to the enumerator and does not change after Open.
 */
#include "platform/ole/StorageEnum.h"

#include "platform/ole/StorageText.h"
#include "platform/ole/TaskMemory.h"

#include <algorithm>

void CEnumSTATSTG::Open(std::vector<Item> items, IEnumSTATSTG** out)
{
    *out = new CEnumSTATSTG(std::move(items));
}

HRESULT CEnumSTATSTG::Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched)
{
    if (rgelt == nullptr)
        return STG_E_INVALIDPOINTER;
    ULONG fetched = 0;
    for (; fetched < celt && next_ < items_.size(); ++fetched, ++next_) {
        rgelt[fetched] = items_[next_].stat;
        rgelt[fetched].pwcsName = StorageTaskString(items_[next_].name);
        if (rgelt[fetched].pwcsName != nullptr)
            continue;
        // Running out of memory undoes the whole call: if the third name fails, the two before it
        // are freed and next_ goes back by 2.
        for (ULONG i = 0; i < fetched; ++i)
            CoTaskMemFree(std::exchange(rgelt[i].pwcsName, nullptr));
        next_ -= fetched;
        return STG_E_INSUFFICIENTMEMORY;
    }
    if (pceltFetched != nullptr)
        *pceltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT CEnumSTATSTG::Skip(ULONG celt)
{
    // next_ never passes the end, so the subtraction cannot wrap. With 5 items and next_ at 3,
    // Skip(4) moves by 2 and returns S_FALSE.
    const std::size_t skipped = std::min<std::size_t>(celt, items_.size() - next_);
    next_ += skipped;
    return skipped == celt ? S_OK : S_FALSE;
}

HRESULT CEnumSTATSTG::Reset()
{
    next_ = 0;
    return S_OK;
}
