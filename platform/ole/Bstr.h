// BSTR: a length-prefixed, NUL-terminated UTF-16 string. The 4 bytes before the first character hold the length in
// bytes (without the terminator), so a BSTR may also carry raw bytes of any value (a "byte BSTR").
// Every Sys... allocation is freed with SysFreeString, by whoever owns the BSTR; any thread may call these.
#pragma once

#include "platform/win32/Types.h"

#include <string>
#include <string_view>

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

// A copy of the NUL-terminated text; null for null text or when out of memory.
BSTR SysAllocString(LPCOLESTR text);
// length characters, copied from text when it is not null, else left zero; null when out of memory.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// length bytes, copied from bytes when it is not null, else zero; two zero bytes follow them. Null when out of
// memory.
BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);
// Replaces *bstr by a copy of text (freeing the old one); FALSE, with *bstr unchanged, when out of memory.
BOOL SysReAllocString(BSTR* bstr, LPCOLESTR text);
// Null is allowed and does nothing.
void SysFreeString(BSTR bstr);
// The length in characters (bytes / 2, rounded down) or bytes; 0 for null.
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

// UTF-8 and the wide world. Invalid sequences become U+FFFD; nothing fails except the allocation (null).
BSTR BstrFromUtf8(std::string_view text);
// The characters of bstr (null gives ""), up to its length; embedded NULs are kept.
std::string Utf8FromBstr(BSTR bstr);
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);
