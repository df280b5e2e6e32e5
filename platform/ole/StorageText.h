// Conversions between the wide names of storages and the UTF-8 paths of the file system.
#pragma once

#include "platform/win32/Types.h"

#include <string>
#include <string_view>

// Unpaired surrogates become U+FFFD.
std::string StorageUtf8FromWide(std::u16string_view wide);
// Invalid sequences become U+FFFD.
std::u16string StorageWideFromUtf8(std::string_view utf8);
// A copy of text in task memory, null-terminated; null when there is no memory.
WCHAR* StorageTaskString(std::u16string_view text);
