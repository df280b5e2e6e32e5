// The configuration's 8-bit texts (titles, names, passwords, messages, the script) as the
// automation strings that carry them: one character per byte, in the system's code page
// (platform/ole/WesternText.h), so that every byte comes back as it went. Paths and other
// texts of the program itself stay with the platform's own conversion.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ole/Bstr.h"

namespace corvane::corv {

// A new BSTR of text's characters, the caller's. Throws CMemoryException* when out of memory.
BSTR NewTextBstr(const CString& text);
// The bytes of text's characters (null gives the empty text); embedded zero bytes are kept.
CString TextFromBstr(BSTR text);

}  // namespace corvane::corv
