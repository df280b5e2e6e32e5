// The values the hardware document and its parts answer with: a text as a new BSTR, and no
// value at all.
#pragma once

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Variant.h"

namespace corvane::corvhw {

// A new BSTR of text; throws the memory exception when none can be made.
inline BSTR NewBstr(LPCTSTR text)
{
    BSTR result = BstrFromUtf8(text);
    if (result == nullptr)
        AfxThrowMemoryException();
    return result;
}

inline VARIANT NoValue()
{
    VARIANT value;
    VariantInit(&value);
    return value;
}

}  // namespace corvane::corvhw
