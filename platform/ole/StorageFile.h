// The file side of a compound file: reading a whole image, and replacing a file so that a
// failed save never loses the old content.
#pragma once

#include "platform/ole/StorageTypes.h"

#include <functional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// Writes bytes to an open descriptor; same contract as ::write. Tests put a failing one in.
using StorageWriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Reads the whole file. STG_E_FILENOTFOUND when it does not exist, STG_E_ACCESSDENIED when it
// may not be read, STG_E_READFAULT on any other failure.
HRESULT ReadStorageFile(const std::string& path, std::vector<BYTE>* image);

// Whether a file could be written at path: a temporary file beside it is made and removed again,
// and path may not be a folder. S_OK, or the result ReplaceStorageFile would give.
HRESULT ProbeStorageFile(const std::string& path);

// Writes image to a temporary file beside path, flushes it, renames it over path and flushes
// the folder. On failure the temporary file is removed, path is as it was and the result is
// STG_E_MEDIUMFULL (no space), STG_E_ACCESSDENIED (not allowed) or STG_E_WRITEFAULT.
// write defaults to ::write.
HRESULT ReplaceStorageFile(const std::string& path, std::span<const BYTE> image,
                           const StorageWriteFunction& write = {});
