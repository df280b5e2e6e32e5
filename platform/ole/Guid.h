// GUIDs in their registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits upper case when written,
// either case when read).
#pragma once

#include "platform/ole/Bstr.h"
#include "platform/win32/Types.h"

#include <string>
#include <string_view>

using LPIID = IID*;

// The text form, 38 characters.
std::string GuidToString(REFGUID guid);
// Parses the text form (braces required, nothing before or after); false leaves *guid unchanged.
bool GuidFromString(std::string_view text, GUID* guid);

// Writes the text form with its NUL into text (cchMax characters available); answers the characters written
// including the NUL, or 0 when cchMax is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax);
// S_OK, or CO_E_CLASSSTRING when text is null or not the text form.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
// S_OK, or E_INVALIDARG when text is null or not the text form.
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
