/*
 * Keeps a row's number with its stored bytes and lets automation clients read it but not set it.
 */
#include "corv/core/model/EnumeratedObject.h"

#include "shared/RowDispids.h"

#include "platform/mfc/Archive.h"

namespace corvane::corv {

LONG CEnumeratedObject::GetNumber()
{
    return m_pDocument == nullptr ? 0 : m_nNumber;
}

void CEnumeratedObject::SerializeData(CArchive& archive, UINT schema)
{
    CCorvaneObject::SerializeData(archive, schema);
    // The field is stored directly, because GetNumber would answer 0 for a row without a document.
    if (archive.IsStoring())
        archive << m_nNumber;
    else
        archive >> m_nNumber;
}

BEGIN_DISPATCH_MAP(CEnumeratedObject, CCorvaneObject)
    DISP_PROPERTY_EX_ID(CEnumeratedObject, "Number", RowDispid::Number, GetNumber, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corv
