#include "platform/win32/Module.h"

#include "platform/win32/Kernel.h"

#include <dlfcn.h>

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
