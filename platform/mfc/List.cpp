/*
 * Saves and loads object and string lists through one template, which writes the count and then
 * the elements from head to tail, and on loading appends them to whatever the list already holds.
 */
#include "platform/mfc/List.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

namespace {

template <class List, class Element>
void SerializeList(CArchive& ar, List& list, ULONGLONG minimumBytes)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
        for (POSITION at = list.GetHeadPosition(); at;)
            ar << list.GetNext(at);
        return;
    }
    const DWORD_PTR count = ar.ReadCount();
    // Runs before the first AddTail, so a count it rejects leaves the list unchanged.
    ar.CheckRemaining(count, minimumBytes);
    for (DWORD_PTR i = 0; i < count; ++i) {
        Element element{};
        ar >> element;
        list.AddTail(element);
    }
}

}  // namespace

void CObList::Serialize(CArchive& ar)
{
    SerializeList<CObList, CObject*>(ar, *this, sizeof(WORD));
}

void CStringList::Serialize(CArchive& ar)
{
    SerializeList<CStringList, CString>(ar, *this, 1);
}
