/*
 * Builds display texts from the module's string resources, either as they stand or with a decimal
 * number appended.
 */
#include "corv/tables/LoadedText.h"

namespace corvane::corv {

CString LoadedText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString NumberedTitle(UINT prefixId, LONG n)
{
    CString title;
    title.Format("%s%d", static_cast<LPCTSTR>(LoadedText(prefixId)), n);
    return title;
}

}  // namespace corvane::corv
