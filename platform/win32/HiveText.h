// The text form of a hive file, after the REGEDIT4 export format, so that a person can read,
// diff and edit it:
//
//   REGEDIT4
//
//   [HKEY_CLASSES_ROOT\CLSID\{...}]
//   @="default value"
//   "Name"="text with \\ and \" escaped"
//   "Count"=dword:0000001f
//   "Blob"=hex:01,02,ff
//   "Path"=hex(2):25,54,00          (any other type: hex(<type in hex>):)
//
// Every key gets a section of its own, in tree order; a long hex list continues on the next
// line after a trailing backslash. A string that cannot be written between quotes (no single
// terminating NUL, or a NUL, CR or LF inside) is written as hex(1):. Pure functions.
#pragma once

#include "platform/win32/RegistryTree.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The file text of the hive whose root key is `root` (the root's name, e.g.
// "HKEY_CLASSES_ROOT", heads every section).
std::string FormatHive(const RegKey& root);

struct HiveParseResult {
    std::optional<RegKey> root;  // set when the text parsed
    std::size_t errorLine = 0;   // otherwise the 1-based line at fault
    std::string error;           // and what is wrong with it
};

// Reads the text of the hive named `rootName`. Sections of another root, unknown lines and
// malformed data fail the whole text: a damaged file must not be taken for a smaller one.
// Blank lines and lines starting with ';' are ignored; CR before LF is accepted; a backslash
// in a quoted string that does not escape '\' or '"' stands for itself, as a person would mean
// it. A value given twice keeps the last one.
HiveParseResult ParseHive(std::string_view text, std::string_view rootName);

}  // namespace win32
