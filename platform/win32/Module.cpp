/*
 * Answers questions about modules from the dynamic loader and /proc, and reports failures through
 * SetLastError.
 */
#include "platform/win32/Module.h"

#include "platform/win32/Kernel.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

HMODULE GetModuleHandle(LPCSTR moduleName)
{
    void* module = dlopen(moduleName, RTLD_LAZY | RTLD_NOLOAD);
    if (module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOLOAD still counts a reference; the module stays loaded by whoever loaded it.
    dlclose(module);
    return module;
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size)
{
    char path[4096];
    // readlink writes no NUL and returns the length, so the string is ended by hand below. A
    // module that is not null takes the -1 branch.
    const ssize_t length = module == nullptr ? readlink("/proc/self/exe", path, sizeof path) : -1;
    if (length < 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // One byte is kept for the NUL: with size 5 and a 9-character path, 4 characters are copied
    // and 5 is returned.
    const auto copied = std::min(static_cast<DWORD>(length), size - 1);
    std::memcpy(fileName, path, copied);
    fileName[copied] = '\0';
    if (copied < static_cast<DWORD>(length)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return copied;
}
