/*
 * Implements the registry calls over one hive file per root key. An open handle is a number that
 * maps to an OpenKey: a hive, a path of names and the granted rights. Calls that work on a key's
 * content walk that path again from the hive's root, through Read for queries and Modify for
 * changes, so handles hold no pointers into the tree. A single mutex guards the handle table and
 * the hive map and is held while a hive is used. It is not recursive: functions that call other
 * registry calls, such as RegQueryValue and RegSetValue, must not hold it.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/HiveFile.h"
#include "platform/win32/RootFolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <unordered_map>

using win32::CHiveFile;
using win32::CompareRegistryNames;
using win32::RegKey;
using win32::RegValue;

namespace {

using KeyPath = std::vector<std::string>;

// Opened keys get handles from here up, clear of the root handles and of null.
constexpr ULONG_PTR kFirstKeyHandle = 0x1'0000'0000;

// The handle is a fixed constant, so a root needs no entry in the table of open keys and is not
// closed.
struct RootKey {
    HKEY handle;
    const char* name;  // also the name of its hive file
};

// Null when `key` is not a root handle. A function's table, so that it is there for calls
// made while other files' globals are being built.
const RootKey* FindRoot(HKEY key)
{
    static const RootKey roots[] = {
        {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
        {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
        {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    };
    for (const RootKey& root : roots) {
        if (root.handle == key)
            return &root;
    }
    return nullptr;
}

// What a handle stands for. The path holds names from the root down, empty for the root itself.
// The hive pointer stays valid because hives are not removed from the state. Once deleted is set
// it is not cleared, so the handle can only be closed.
struct OpenKey {
    CHiveFile* hive;
    KeyPath path;
    REGSAM access;
    bool deleted = false;
};

// Handle numbers only count up and are not reused, so a closed handle does not turn into a key
// opened later.
struct RegistryState {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<CHiveFile>> hives;  // by file path; live as long as the process
    std::unordered_map<ULONG_PTR, OpenKey> keys;
    ULONG_PTR nextHandle = kFirstKeyHandle;
};

RegistryState& State()
{
    static RegistryState state;
    return state;
}

std::string RegistryDirectory()
{
    return win32::CorvaneFolder("registry");
}

// Hives are found by file path, not by root. If the registry folder changes, a root handle leads
// to a hive in the new folder, while keys opened earlier keep the hive they came from.
CHiveFile* HiveOfRoot(RegistryState& state, const RootKey& root)
{
    const std::string path = RegistryDirectory() + "/" + root.name + ".reg";
    std::unique_ptr<CHiveFile>& hive = state.hives[path];
    if (!hive)
        hive = std::make_unique<CHiveFile>(path, root.name);
    return hive.get();
}

// The key a handle stands for. Roots resolve to the hive of the current folder.
DWORD Lookup(RegistryState& state, HKEY key, OpenKey& found)
{
    // Roots are tried first and carry every right, so later access checks pass for them.
    if (const RootKey* root = FindRoot(key)) {
        found = {HiveOfRoot(state, *root), {}, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    auto it = state.keys.find(reinterpret_cast<ULONG_PTR>(key));
    if (it == state.keys.end())
        return ERROR_INVALID_HANDLE;
    if (it->second.deleted)
        return ERROR_KEY_DELETED;
    found = it->second;
    return ERROR_SUCCESS;
}

// Lookup plus the rights check: all bits of needed must be among those the handle was opened with.
DWORD LookupFor(RegistryState& state, HKEY key, REGSAM needed, OpenKey& found)
{
    const DWORD error = Lookup(state, key, found);
    if (error != ERROR_SUCCESS)
        return error;
    return (found.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Takes the key by value and moves it into the table; the caller must hold the state's mutex.
HKEY InsertKey(RegistryState& state, OpenKey key)
{
    const ULONG_PTR handle = state.nextHandle++;
    state.keys.emplace(handle, std::move(key));
    return reinterpret_cast<HKEY>(handle);
}

bool HasControlCharacter(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Splits a '\'-separated path; null and empty give no names, one trailing '\' is allowed.
DWORD SplitPath(LPCSTR subKey, KeyPath& names)
{
    names.clear();
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::string_view rest(subKey);
    // "A\B\" and "A\B" both give A and B. After this one suffix is gone, an empty name is an
    // error, so "\A", "A\\B" and a lone "\" all end in ERROR_BAD_PATHNAME.
    if (rest.ends_with('\\'))
        rest.remove_suffix(1);
    for (;;) {
        const std::size_t slash = rest.find('\\');
        const std::string_view name = rest.substr(0, slash);
        if (name.empty())
            return ERROR_BAD_PATHNAME;
        names.emplace_back(name);
        if (slash == std::string_view::npos)
            return ERROR_SUCCESS;
        rest.remove_prefix(slash + 1);
    }
}

// Follows the first count names of path down from key, and gives null as soon as one is missing or
// when key is null. Being a template, it serves the const tree of Read and the writable one of
// Modify. A count of 0 gives key itself.
template <class Key>
Key* Walk(Key* key, const KeyPath& path, std::size_t count)
{
    for (std::size_t i = 0; key && i < count; ++i)
        key = key->FindSubkey(path[i]);
    return key;
}

template <class Key>
Key* Walk(Key* key, const KeyPath& path)
{
    return Walk(key, path, path.size());
}

// The key behind `open` in the hive as it is now; ERROR_KEY_DELETED when it is gone.
DWORD ReadKey(const OpenKey& open, const RegKey*& key)
{
    // The result points into the hive's tree, so callers use it only while they hold the state's
    // mutex.
    const RegKey* root = nullptr;
    const DWORD error = open.hive->Read(root);
    if (error != ERROR_SUCCESS)
        return error;
    key = Walk(root, open.path);
    return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Applies change to the values of an open key, under the hive's lock, when the handle may set them.
template <class Change>
DWORD ModifyValues(HKEY key, Change change)
{
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey open;
    const DWORD error = LookupFor(state, key, KEY_SET_VALUE, open);
    if (error != ERROR_SUCCESS)
        return error;
    // The path is walked inside Modify, on the tree that is being changed; a key that has gone by
    // then gives ERROR_KEY_DELETED and change is not run.
    return open.hive->Modify([&](RegKey& root) -> DWORD {
        RegKey* target = Walk(&root, open.path);
        return target ? change(*target) : ERROR_KEY_DELETED;
    });
}

// The key behind an open handle with the given rights, read from its hive as it is now.
DWORD ReadKeyFor(RegistryState& state, HKEY key, REGSAM needed, const RegKey*& found)
{
    // Rights are checked before the hive is read, so a handle without them gets
    // ERROR_ACCESS_DENIED even when its key has gone.
    OpenKey open;
    const DWORD error = LookupFor(state, key, needed, open);
    return error == ERROR_SUCCESS ? ReadKey(open, found) : error;
}

// Keys that `deleted` (a path in `hive`) was, or was above, answer ERROR_KEY_DELETED from now
// on, even when a key of the same name comes back.
void MarkDeleted(RegistryState& state, const CHiveFile* hive, const KeyPath& deleted)
{
    for (auto& [handle, key] : state.keys) {
        // The size test also protects std::equal below, which would otherwise read past the end of
        // a shorter key.path.
        if (key.hive != hive || key.path.size() < deleted.size())
            continue;
        // A key is hit when the deleted path is a prefix of its own: deleting Software\App marks
        // Software\App and Software\App\Settings, but not Software or Software\Apple, since whole
        // names are compared.
        const bool below = std::equal(
            deleted.begin(), deleted.end(), key.path.begin(),
            [](const std::string& a, const std::string& b) { return CompareRegistryNames(a, b) == 0; });
        if (below)
            key.deleted = true;
    }
}

// Hands a value out by the registry's size rules. The type is given in each case, even when the
// data does not fit. Without data only the size is reported. For an 8-byte value and *size 4
// nothing is copied, *size becomes 8 and the result is ERROR_MORE_DATA. Callers have already
// refused data without size.
DWORD CopyOut(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = value.type;
    if (!size)
        return ERROR_SUCCESS;
    const auto needed = static_cast<DWORD>(value.data.size());
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// On entry *nameSize counts the NUL, on return it does not: "Run" needs 4 and reports 3. Unlike
// CopyOut, a buffer that is too small leaves *nameSize as it was.
DWORD CopyName(const std::string& from, LPSTR name, LPDWORD nameSize)
{
    if (from.size() + 1 > *nameSize)
        return ERROR_MORE_DATA;
    std::memcpy(name, from.c_str(), from.size() + 1);
    *nameSize = static_cast<DWORD>(from.size());
    return ERROR_SUCCESS;
}

// Opens the key when the whole path exists, otherwise creates what is missing. The caller holds
// the state's mutex and has split and checked the names.
DWORD CreateKey(RegistryState& state, HKEY key, const KeyPath& names, REGSAM desired, PHKEY result, LPDWORD disposition)
{
    OpenKey base;
    DWORD error = Lookup(state, key, base);
    if (error != ERROR_SUCCESS)
        return error;
    // The base must still exist in the hive; a handle whose key has gone cannot be used to bring
    // it back.
    const RegKey* existing = nullptr;
    error = ReadKey(base, existing);
    if (error != ERROR_SUCCESS)
        return error;
    OpenKey created{base.hive, base.path, desired};
    // Follows the path as far as it exists. The spelling stored in the hive goes into the new
    // handle's path, not the caller's. After the first missing name existing stays null, and the
    // partial path is thrown away below. With no names at all, existing is the base key, which
    // gets a second handle.
    for (const std::string& name : names) {
        existing = existing ? existing->FindSubkey(name) : nullptr;
        if (existing)
            created.path.push_back(existing->Name());
    }
    if (existing) {
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        *result = InsertKey(state, std::move(created));
        return ERROR_SUCCESS;
    }
    // Asked for only here, since opening a key that exists creates nothing.
    if (!(base.access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    created.path = base.path;
    bool createdNew = false;
    // The tree may have changed since the read above, so the base is walked again and each name is
    // opened or added.
    error = base.hive->Modify([&](RegKey& root) -> DWORD {
        RegKey* parent = Walk(&root, base.path);
        if (!parent)
            return ERROR_KEY_DELETED;
        for (const std::string& name : names) {
            // Overwritten for each name, so it ends up describing the last one. For A\B with A
            // present and B missing it goes false, then true, and the disposition is
            // REG_CREATED_NEW_KEY.
            createdNew = !parent->FindSubkey(name);
            parent = &parent->OpenOrAddSubkey(name);
            created.path.push_back(parent->Name());
        }
        return ERROR_SUCCESS;
    });
    if (error != ERROR_SUCCESS)
        return error;
    if (disposition)
        *disposition = createdNew ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = InsertKey(state, std::move(created));
    return ERROR_SUCCESS;
}

}  // namespace

// The reserved, class and security arguments are ignored, and only non-volatile keys are
// supported. The path is split and checked before the mutex is taken, as that needs no shared
// state.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD options, REGSAM desired, LPSECURITY_ATTRIBUTES,
                    PHKEY result, LPDWORD disposition)
{
    if (!result || options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    KeyPath names;
    DWORD error = SplitPath(subKey, names);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    // Only creation checks for control characters; an open with such a name goes on to the normal
    // search.
    if (std::any_of(names.begin(), names.end(), HasControlCharacter))
        return ERROR_INVALID_NAME;
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    return static_cast<LONG>(CreateKey(state, key, names, desired, result, disposition));
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    // Without a subkey the caller gets the same handle back, not a new one, so closing the result
    // closes key too, unless it is a root. RegFlushKey serves as the test that the handle is
    // valid. A null result falls through to RegCreateKeyEx, which refuses it.
    if (result && (!subKey || !*subKey)) {
        const LONG error = RegFlushKey(key);
        if (error == ERROR_SUCCESS)
            *result = key;
        return error;
    }
    return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

// Opens a path below key, or gives a second handle on key itself when the path is empty. The
// desired rights are granted as asked and recorded in the new handle; later calls check against
// them.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    KeyPath names;
    DWORD error = SplitPath(subKey, names);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey base;
    error = Lookup(state, key, base);
    const RegKey* found = nullptr;
    if (error == ERROR_SUCCESS)
        error = ReadKey(base, found);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    OpenKey opened{base.hive, base.path, desired};
    // found is not null here, because ReadKey succeeded. As in CreateKey, the handle's path takes
    // the names as the hive spells them.
    for (const std::string& name : names) {
        found = found->FindSubkey(name);
        if (!found)
            return ERROR_FILE_NOT_FOUND;
        opened.path.push_back(found->Name());
    }
    *result = InsertKey(state, std::move(opened));
    return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    // As in RegCreateKey, an empty subkey returns key itself after a validity check.
    if (result && (!subKey || !*subKey)) {
        const LONG error = RegFlushKey(key);
        if (error == ERROR_SUCCESS)
            *result = key;
        return error;
    }
    return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result);
}

// Closing a root does nothing and succeeds. The deleted mark is not looked at, so handles of
// deleted keys can still be closed; a second close of the same handle gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key)
{
    if (FindRoot(key))
        return ERROR_SUCCESS;
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    return state.keys.erase(reinterpret_cast<ULONG_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    // Data without a size is refused here because CopyOut would have no limit to copy by.
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    const RegKey* found = nullptr;
    DWORD error = ReadKeyFor(state, key, KEY_QUERY_VALUE, found);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    // A null name means the key's default value, which is stored under the empty name.
    const RegValue* value = found->FindValue(name ? name : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    // The copy is made while the mutex is still held, as value points into the hive's tree.
    return static_cast<LONG>(CopyOut(*value, type, data, size));
}

LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    // The value is built in full before any lock is taken. The bytes are stored as given, with no
    // check that they suit the type.
    RegValue value{name ? name : "", type, {}};
    if (HasControlCharacter(value.name))
        return ERROR_INVALID_NAME;
    if (size)
        value.data.assign(data, data + size);
    return static_cast<LONG>(ModifyValues(key, [&](RegKey& target) -> DWORD {
        target.SetValue(std::move(value));
        return ERROR_SUCCESS;
    }));
}

// Deletes one key that has no subkeys; a key with subkeys is refused with ERROR_ACCESS_DENIED and
// nothing below it is touched.
LONG RegDeleteKey(HKEY key, LPCSTR subKey)
{
    KeyPath names;
    DWORD error = SplitPath(subKey, names);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    // The key behind the handle itself cannot be named for deletion, only something below it. This
    // also guarantees that deleted has a last name.
    if (names.empty())
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey base;
    error = Lookup(state, key, base);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    // With a handle on Software and the subkey App\Old, deleted is Software, App, Old. Walking all
    // but the last name gives the parent App, from which Old is removed.
    KeyPath deleted = base.path;
    deleted.insert(deleted.end(), names.begin(), names.end());
    error = base.hive->Modify([&](RegKey& root) -> DWORD {
        // Checked apart from the parent to tell two cases apart: the handle's own key is gone
        // (ERROR_KEY_DELETED), or the named subkey is not there (ERROR_FILE_NOT_FOUND).
        if (!Walk(&root, base.path))
            return ERROR_KEY_DELETED;
        RegKey* parent = Walk(&root, deleted, deleted.size() - 1);
        const RegKey* target = parent ? parent->FindSubkey(deleted.back()) : nullptr;
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        if (!target->Subkeys().empty())
            return ERROR_ACCESS_DENIED;
        parent->RemoveSubkey(deleted.back());
        return ERROR_SUCCESS;
    });
    // Done only after the hive accepted the change, so a failed deletion leaves the open handles
    // usable.
    if (error == ERROR_SUCCESS)
        MarkDeleted(state, base.hive, deleted);
    return static_cast<LONG>(error);
}

LONG RegDeleteValue(HKEY key, LPCSTR name)
{
    return static_cast<LONG>(ModifyValues(key, [&](RegKey& target) -> DWORD {
        return target.RemoveValue(name ? name : "") ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    }));
}

// Gives one subkey name by position. Each call reads the hive anew, so an index refers to the list
// as it is then, and deleting keys between calls can shift the rest. Callers count up from 0 until
// ERROR_NO_MORE_ITEMS.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                  LPDWORD classSize, PFILETIME lastWriteTime)
{
    if (!name || !nameSize || reserved)
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    const RegKey* found = nullptr;
    DWORD error = ReadKeyFor(state, key, KEY_ENUMERATE_SUB_KEYS, found);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    if (index >= found->Subkeys().size())
        return ERROR_NO_MORE_ITEMS;
    error = CopyName(found->Subkeys()[index].Name(), name, nameSize);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    // No class or write time is read from the key: the class comes back as an empty string and the
    // time as zero.
    if (keyClass && classSize && *classSize > 0)
        *keyClass = '\0';
    if (classSize)
        *classSize = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize)
{
    // nameSize is this function's own copy, so the length written back to it does not reach the
    // caller.
    return RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize)
{
    if (!name || !nameSize || reserved || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    const RegKey* found = nullptr;
    DWORD error = ReadKeyFor(state, key, KEY_QUERY_VALUE, found);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    if (index >= found->Values().size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& value = found->Values()[index];
    // The name is written before the data is tried. When the data then gives ERROR_MORE_DATA,
    // *nameSize already holds the length without the NUL, so a caller that tries again must set it
    // anew: for "Run" it would be 3 where 4 are needed.
    error = CopyName(value.name, name, nameSize);
    if (error != ERROR_SUCCESS)
        return static_cast<LONG>(error);
    return static_cast<LONG>(CopyOut(value, type, data, dataSize));
}

// Reads the default value of key or of a subkey, as a string only. The mutex is not held across
// the open, the query and the close, so other threads may act in between.
LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, PLONG size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    HKEY opened = key;
    if (subKey && *subKey) {
        const LONG error = RegOpenKeyEx(key, subKey, 0, KEY_QUERY_VALUE, &opened);
        if (error != ERROR_SUCCESS)
            return error;
    }
    DWORD type = REG_SZ;
    // A negative size is taken as 0, as the cast to DWORD would otherwise make it a huge buffer
    // length.
    DWORD bytes = size ? static_cast<DWORD>(std::max<LONG>(*size, 0)) : 0;
    LONG error = RegQueryValueEx(opened, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(data),
                                 size ? &bytes : nullptr);
    // A missing subkey has already returned above, so this error can only mean that the key has no
    // default value.
    if (error == ERROR_FILE_NOT_FOUND) {
        // A key without a default value reads as the empty string.
        type = REG_SZ;
        // The empty string still needs one byte for its NUL, so a buffer of 0 bytes gives
        // ERROR_MORE_DATA and a size of 1.
        error = data && bytes == 0 ? ERROR_MORE_DATA : ERROR_SUCCESS;
        if (data && bytes > 0)
            *data = '\0';
        bytes = 1;
    }
    // Closes only the handle opened here; key still belongs to the caller.
    if (opened != key)
        RegCloseKey(opened);
    // The type is known even when the data did not fit, so a value of another type is refused in
    // both cases and *size is left alone.
    if ((error == ERROR_SUCCESS || error == ERROR_MORE_DATA) && type != REG_SZ)
        return ERROR_INVALID_DATA;
    if (size && (error == ERROR_SUCCESS || error == ERROR_MORE_DATA))
        *size = static_cast<LONG>(bytes);
    return error;
}

// Sets the default value of key or of a subkey, which is created when missing. The temporary
// handle asks for KEY_SET_VALUE only; without a subkey the caller's own handle needs that right.
LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD)
{
    if (type != REG_SZ || !data)
        return ERROR_INVALID_PARAMETER;
    HKEY opened = key;
    if (subKey && *subKey) {
        const LONG error = RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                          &opened, nullptr);
        if (error != ERROR_SUCCESS)
            return error;
    }
    // The caller's length argument is ignored. The size comes from the string and includes the
    // NUL, so "abc" is stored as 4 bytes.
    const LONG error = RegSetValueEx(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                                     static_cast<DWORD>(std::strlen(data) + 1));
    if (opened != key)
        RegCloseKey(opened);
    return error;
}

// Only tells whether the handle is usable: ERROR_INVALID_HANDLE for an unknown one,
// ERROR_KEY_DELETED for one marked deleted. It starts no write, and RegCreateKey and RegOpenKey
// rely on it as a plain check.
LONG RegFlushKey(HKEY key)
{
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey open;
    return static_cast<LONG>(Lookup(state, key, open));
}
