/*
 * Converts between CString and BSTR with explicit lengths both ways, so the text does not end at
 * an embedded zero; a failed allocation is thrown, so callers need not test for null.
 */
#include "corv/core/model/TextBstr.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ole/WesternText.h"

namespace corvane::corv {

BSTR NewTextBstr(const CString& text)
{
    BSTR result = BstrFromWestern({text.GetString(), static_cast<size_t>(text.GetLength())});
    if (result == nullptr)
        AfxThrowMemoryException();
    return result;
}

CString TextFromBstr(BSTR text)
{
    const std::string bytes = WesternFromBstr(text);
    return CString(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace corvane::corv
