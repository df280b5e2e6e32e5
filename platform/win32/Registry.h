// The registry, shaped after the narrow (A-form) Win32 registry calls, with their constants
// and error codes. Every call returns its error code directly (ERROR_SUCCESS or a Win32
// error) and leaves the thread's last error alone. Any thread may call; calls are atomic
// with respect to each other in the process.
//
// Storage: one text file per root key, $CORVANE_ROOT/registry/<root name>.reg (CORVANE_ROOT
// defaults to ~/.local/share/corvane), in the format of HiveText.h. The folder is read from
// the environment at each call that names a root key; a key opened from a root stays with
// the file it was opened in.
//
// Several processes share the files. A change locks the hive (a .lock file beside it),
// re-reads it, applies itself, writes a temporary file, syncs it and renames it over the
// hive, so no other process's change is lost and no reader ever sees half a file. A read
// re-reads the file when its identity, size or times changed since this process last saw it.
//
// A damaged hive file (one that does not parse) is never read as empty and never
// overwritten: the call that finds it fails with ERROR_REGISTRY_CORRUPT, the file is renamed
// to <file>.damaged-<UTC time> for a person to recover, and a line on stderr says so. Later
// calls find no file and work on an empty hive. When the file cannot be renamed it stays in
// place and every call on that hive keeps failing with ERROR_REGISTRY_CORRUPT.
//
// Keys: names compare without regard to ASCII case and keep the case they were created
// with; a path separates names with '\'. Subkeys and values enumerate in that case-folded
// order, the default value (empty name) first. A handle names its key by path: a key
// deleted while a handle to it is open, here or by another process, answers
// ERROR_KEY_DELETED to every call on the handle but RegCloseKey. Handles are entries of a
// per-process table, never reused while the process lives; a closed or unknown handle
// answers ERROR_INVALID_HANDLE. The predefined root handles are always open.
//
// Access: a handle allows what it was opened for (KEY_QUERY_VALUE to read values,
// KEY_SET_VALUE to change them, KEY_ENUMERATE_SUB_KEYS to list subkeys, KEY_CREATE_SUB_KEY to
// create them); other uses answer ERROR_ACCESS_DENIED. Root handles and the handles of
// RegOpenKey and RegCreateKey allow everything.
#pragma once

#include "platform/win32/Errors.h"
#include "platform/win32/Kernel.h"
#include "platform/win32/Types.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
using PLONG = LONG*;
using PFILETIME = FILETIME*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000)));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001)));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002)));

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x00020019;   // read control, query, enumerate, notify
constexpr REGSAM KEY_WRITE = 0x00020006;  // read control, set value, create subkey
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0x00000000;  // the only option: every key is kept
constexpr DWORD REG_CREATED_NEW_KEY = 0x00000001;
constexpr DWORD REG_OPENED_EXISTING_KEY = 0x00000002;

// Opens `subKey` (a '\'-separated path; null or empty: `key` itself) below `key`, creating
// every missing key on the way, and gives a new handle in *result (the caller closes it with
// RegCloseKey). *disposition, when given, tells whether the last key was created.
// ERROR_INVALID_PARAMETER: no result pointer, or options other than REG_OPTION_NON_VOLATILE;
// ERROR_BAD_PATHNAME: the path starts with '\' or has an empty name; ERROR_INVALID_NAME: a
// name with a control character; ERROR_ACCESS_DENIED: a key must be created and `key` lacks
// KEY_CREATE_SUB_KEY. The class and security attributes are not kept.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// RegCreateKeyEx with all access; a null or empty `subKey` gives back `key` itself.
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);

// Opens the existing key `subKey` below `key` (null or empty: `key` itself) with a new handle
// allowing `desired`. ERROR_FILE_NOT_FOUND: no such key; ERROR_BAD_PATHNAME as above.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// RegOpenKeyEx with all access; a null or empty `subKey` gives back `key` itself.
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);

// Closes a handle; closing a root handle does nothing. ERROR_INVALID_HANDLE: not open.
LONG RegCloseKey(HKEY key);

// Reads the value `name` (null or empty: the default value). *type, when given, receives its
// type. With `data` null, *size (when given) receives the size of the data in bytes; with
// `data`, *size is the buffer's size on entry and the data's size on return; a buffer that is
// too small answers ERROR_MORE_DATA, copies nothing and leaves the needed size in *size. The
// data is what was stored: a string stored with its terminating NUL counts it in the size.
// ERROR_FILE_NOT_FOUND: no such value; ERROR_INVALID_PARAMETER: `reserved` given, or `data`
// without `size`.
LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

// Stores `size` bytes of `data` as the value `name` (null or empty: the default value) of the
// given type, replacing a value of that name. Strings should be stored with their NUL.
// ERROR_INVALID_PARAMETER: `data` null with a non-zero size; ERROR_INVALID_NAME: a name with
// a control character.
LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

// Deletes the key `subKey` below `key`. ERROR_ACCESS_DENIED: it has subkeys (delete them
// first); ERROR_FILE_NOT_FOUND: no such key; ERROR_INVALID_PARAMETER: `subKey` null or empty.
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes the value `name` (null or empty: the default value). ERROR_FILE_NOT_FOUND: none.
LONG RegDeleteValue(HKEY key, LPCSTR name);

// The name of subkey number `index` into `name`, whose size in characters *nameSize gives on
// entry (with room for the NUL) and which holds the length without the NUL on return.
// ERROR_NO_MORE_ITEMS: `index` is past the last subkey; ERROR_MORE_DATA: the name does not
// fit (nothing copied). Keys have no class here (an empty one is given back) and no write
// time (zero is given back).
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                  LPDWORD classSize, PFILETIME lastWriteTime);
// RegEnumKeyEx into a buffer of `nameSize` characters.
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);

// Value number `index`: its name as RegEnumKeyEx gives a subkey's, and its type and data as
// RegQueryValueEx gives them. ERROR_NO_MORE_ITEMS past the last value; ERROR_MORE_DATA when
// the name or the data does not fit.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize);

// The default value of `subKey` below `key` (null or empty: of `key`), as a string with its
// NUL; *size as for RegQueryValueEx (it may be null only when `data` is). A key without a
// default value gives the empty string. ERROR_FILE_NOT_FOUND: no such key;
// ERROR_INVALID_DATA: the default value is not a REG_SZ.
LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, PLONG size);
// Sets the default value of `subKey` below `key` (created when missing; null or empty: of
// `key`) to the NUL-terminated `data` (`size` is not used). `type` must be REG_SZ, else
// ERROR_INVALID_PARAMETER.
LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD size);

// Every change is on disk when its call returns; this only checks the handle.
LONG RegFlushKey(HKEY key);
