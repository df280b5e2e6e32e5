// The configuration server's own values under HKEY_CLASSES_ROOT\CLSID\<class id>: each is the
// default value of a sub-key there. Failures are thrown as a plain text (const char*), which
// every caller catches and ignores. UI thread.
#pragma once

#include "platform/mfc/String.h"

namespace corvane::corv {

// The class key that holds the values (the application object's).
inline constexpr char kCorvAppClassId[] = "{A6B61503-CE3F-101B-9FA9-04021C009402}";
// The operator of the last session; the folder of the last configuration file chosen.
inline constexpr char kLastLoginKey[] = "LastLogin";
inline constexpr char kDefaultDirKey[] = "CorvaneConfigurationDefaultDir";
// Values are read into buffers of this many characters.
inline constexpr LONG kRegistryValueLength = 0x105;

// Copies the value, NUL-terminated, into buffer (length characters). Throws "can't open CLSID
// key", "can't open CLSID string key" or "can't get Corvane Default Directory subkey" (also
// when the value does not fit).
void ReadRegistryValue(LPCTSTR classId, LPCTSTR subKey, LPTSTR buffer, LONG length);
// Sets the value as REG_SZ, creating the sub-key when missing. Throws "can't open CLSID key",
// "can't open CLSID string key" or "can't get value".
void WriteRegistryValue(LPCTSTR classId, LPCTSTR subKey, LPCTSTR value);

}  // namespace corvane::corv
