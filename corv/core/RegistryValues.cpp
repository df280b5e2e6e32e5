/*
 * Reads and writes the default value of a sub-key below a class's CLSID key. Both calls first open
 * the same two keys through OpenClassKey, and local holders close them on every way out, a thrown
 * text included.
 */
#include "corv/core/RegistryValues.h"

#include "platform/win32/Registry.h"

#include <cstring>

namespace corvane::corv {

namespace {

// Closes the key when it goes out of scope.
class CKeyHolder {
public:
    CKeyHolder() = default;
    CKeyHolder(const CKeyHolder&) = delete;
    CKeyHolder& operator=(const CKeyHolder&) = delete;
    ~CKeyHolder()
    {
        if (m_hKey != nullptr)
            RegCloseKey(m_hKey);
    }
    PHKEY Out() { return &m_hKey; }
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey = nullptr;
};

// Opens CLSID\<classId> into classKey, throwing the texts both calls share.
void OpenClassKey(LPCTSTR classId, CKeyHolder& clsidKey, CKeyHolder& classKey)
{
    if (RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", clsidKey.Out()) != ERROR_SUCCESS)
        throw "can't open CLSID key";
    if (RegOpenKey(clsidKey.Get(), classId, classKey.Out()) != ERROR_SUCCESS)
        throw "can't open CLSID string key";
}

}  // namespace

void ReadRegistryValue(LPCTSTR classId, LPCTSTR subKey, LPTSTR buffer, LONG length)
{
    // Declared before the opening so that a throw from OpenClassKey still closes whatever was
    // opened; the class key, declared last, is closed first.
    CKeyHolder clsidKey;
    CKeyHolder classKey;
    OpenClassKey(classId, clsidKey, classKey);
    // In and out: RegQueryValue takes the buffer's size here, terminator included, and overwrites
    // it with the size of the value. A value that does not fit is an error and throws.
    LONG size = length;
    if (RegQueryValue(classKey.Get(), subKey, buffer, &size) != ERROR_SUCCESS)
        throw "can't get Corvane Default Directory subkey";
}

void WriteRegistryValue(LPCTSTR classId, LPCTSTR subKey, LPCTSTR value)
{
    CKeyHolder clsidKey;
    CKeyHolder classKey;
    OpenClassKey(classId, clsidKey, classKey);
    if (RegSetValue(classKey.Get(), subKey, REG_SZ, value, static_cast<DWORD>(std::strlen(value))) != ERROR_SUCCESS)
        throw "can't get value";
}

}  // namespace corvane::corv
