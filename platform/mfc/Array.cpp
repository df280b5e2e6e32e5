#include "platform/mfc/Array.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

namespace {

// Stores the count and every element, or loads them into the emptied array. Each stored
// element takes at least minimumBytes, so a count the archive cannot hold is refused before
// anything is allocated; elements are added as they are read.
template <class Array, class Element>
void SerializeElements(CArchive& ar, Array& array, ULONGLONG minimumBytes)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
        for (int i = 0; i < array.GetSize(); ++i)
            ar << array.GetAt(i);
        return;
    }
    const DWORD_PTR count = ar.ReadCount();
    ar.CheckRemaining(count, minimumBytes);
    array.RemoveAll();
    for (DWORD_PTR i = 0; i < count; ++i) {
        Element element{};
        ar >> element;
        array.Add(element);
    }
}

}  // namespace

void CByteArray::Serialize(CArchive& ar)
{
    SerializeElements<CByteArray, BYTE>(ar, *this, sizeof(BYTE));
}

void CWordArray::Serialize(CArchive& ar)
{
    SerializeElements<CWordArray, WORD>(ar, *this, sizeof(WORD));
}

void CDWordArray::Serialize(CArchive& ar)
{
    SerializeElements<CDWordArray, DWORD>(ar, *this, sizeof(DWORD));
}

void CObArray::Serialize(CArchive& ar)
{
    SerializeElements<CObArray, CObject*>(ar, *this, sizeof(WORD));
}

void CStringArray::Serialize(CArchive& ar)
{
    SerializeElements<CStringArray, CString>(ar, *this, 1);
}
