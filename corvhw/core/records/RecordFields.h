// The field encodings of the records that the configuration server's RawData carries, as
// its archive writes them (little-endian). Each Serialize... reads the field when the
// archive is loading and writes it when it is storing. Every length read from the data is
// checked against the bytes that remain before anything is allocated: a length that
// overruns them throws CArchiveException* (endOfFile), as does data that ends early.
#pragma once

#include "platform/mfc/Archive.h"

#include <string>
#include <vector>

namespace corvane::corvhw {

using CByteSpan = std::vector<BYTE>;

struct SLongPair {
    LONG first = 0;
    LONG second = 0;
};

// A number, a span of bytes and another number.
struct SNumberBlock {
    LONG number = 0;
    CByteSpan data;
    LONG value = 0;
};

// A title, then a number block.
struct SNamedBlock {
    std::u16string title;
    SNumberBlock block;
};

// A long, two shorts and two longs.
struct SSlot {
    LONG first = 0;
    SHORT second = 0;
    SHORT third = 0;
    LONG fourth = 0;
    LONG fifth = 0;
};

void SerializeLong(CArchive& ar, LONG& value);
void SerializeShort(CArchive& ar, SHORT& value);
void SerializeLongPair(CArchive& ar, SLongPair& pair);
// Two longs, the low word first.
void Serialize64(CArchive& ar, ULONGLONG& value);
// An archive string: a length prefix of 1, 3 or 7 bytes, then the characters.
void SerializeText(CArchive& ar, CString& text);
// A long length, then that many bytes.
void SerializeSpan(CArchive& ar, CByteSpan& span);
// A 16-bit length, then that many bytes.
void SerializeShortSpan(CArchive& ar, CByteSpan& span);
// An archive string of the title's characters as bytes (read and dropped: the characters
// that follow are the title), a long with the character count minus 1 (-1: no title), then
// the 16-bit characters.
void SerializeWideTitle(CArchive& ar, std::u16string& title);
void SerializeNumberBlock(CArchive& ar, SNumberBlock& block);
void SerializeNamedBlock(CArchive& ar, SNamedBlock& block);
void SerializeSlot(CArchive& ar, SSlot& slot);

// The script's line form: a long n, then n bytes. Stored, each line break (LF, CR, VT, FF or
// 0x1A) becomes CR LF and n counts the bytes after that expansion, so no part of the script
// is lost; the text ends at its first NUL, and zeros fill n up to the string's length when
// the expanded text is shorter.
// Loaded, CR becomes LF, an LF right after a CR is dropped, a NUL ends the text, and the
// string is n bytes long, zero-filled after the text.
void SerializeScriptText(CArchive& ar, std::string& text);

}  // namespace corvane::corvhw
