/*
 * Gives a named row's title its automation members, its change event and its place in the archive.
 * Text and Title share one dispid, as do WideText and WideTitle, so either name of a pair reads
 * and writes the same title.
 */
#include "corv/core/model/NamedObject.h"

#include "corv/core/model/EventFiring.h"

#include "shared/RowDispids.h"

#include "platform/mfc/Exceptions.h"

namespace corvane::corv {

BSTR CNamedObject::GetTitle()
{
    return NewTextBstr(m_pDocument == nullptr ? CString() : GetText());
}

void CNamedObject::SetTitle(LPCTSTR text)
{
    SetText(text);
}

void CNamedObject::FirePropertyChange(DISPID dispid, LPCTSTR text)
{
    FirePropertyChangeString(m_adviseList, dispid, text);
}

void CNamedObject::SerializeData(CArchive& archive, UINT schema)
{
    // Nothing here tags the fields in the archive, so storing and loading depend on this same
    // order.
    CWideFixedLengthText::SerializeData(archive, schema);
    CNumberedObject::SerializeData(archive, schema);
}

BEGIN_DISPATCH_MAP(CNamedObject, CNumberedObject)
    DISP_PROPERTY_EX_ID(CNamedObject, "Text", RowDispid::Text, GetTitle, PutTitle, VT_BSTR)
    DISP_PROPERTY_EX_ID(CNamedObject, "Title", RowDispid::Text, GetTitle, PutTitle, VT_BSTR)
    DISP_PROPERTY_EX_ID(CNamedObject, "WideText", RowDispid::WideText, GetWideTitle, SetWideTitle, VT_VARIANT)
    DISP_PROPERTY_EX_ID(CNamedObject, "WideTitle", RowDispid::WideText, GetWideTitle, SetWideTitle, VT_VARIANT)
END_DISPATCH_MAP()

}  // namespace corvane::corv
