// The 8-bit character set of the system's texts (titles, names, messages, scripts): one byte
// per character, the Western European code page of the switcher's consoles. Bytes 0x00-0x7F
// are ASCII and 0xA0-0xFF the Latin-1 characters of the same number; 0x80-0x9F hold the
// code page's own characters (0x80 the euro sign, ...), and its five unassigned bytes (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control characters of the same number, so that
// every byte has exactly one character and every byte string survives a trip through the
// automation's wide strings unchanged.
//
// Everything here is a pure function; any thread.
#pragma once

#include "platform/ole/Bstr.h"

#include <string>
#include <string_view>

// The character of one byte.
char16_t WideFromWestern(unsigned char byte);
// The byte of a character; '?' for a character the code page lacks.
unsigned char WesternFromWide(char16_t character);

// Whole texts, one character per byte; embedded zero bytes and characters are kept.
std::u16string WideFromWestern(std::string_view text);
std::string WesternFromWide(std::u16string_view text);

// A new BSTR holding text's characters; null when out of memory.
BSTR BstrFromWestern(std::string_view text);
// The bytes of bstr's characters, up to its length (null gives "").
std::string WesternFromBstr(BSTR bstr);
