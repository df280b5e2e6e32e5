// The in-memory model of one registry hive: a tree of keys, each with named values.
// Names compare without regard to ASCII case and keep the case they were created with.
// Subkeys and values are kept sorted by that comparison (the default value, whose name is
// empty, first), which fixes both the enumeration order and the order of the hive file.
// Not thread-safe; the registry guards every tree with its own lock.
#pragma once

#include "platform/win32/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// Three-way comparison of two key or value names with ASCII case folded.
int CompareRegistryNames(std::string_view a, std::string_view b);

struct RegValue {
    std::string name;  // empty: the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;

    friend bool operator==(const RegValue&, const RegValue&) = default;
};

class RegKey {
public:
    RegKey() = default;
    explicit RegKey(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    const std::vector<RegKey>& Subkeys() const { return m_subkeys; }
    const std::vector<RegValue>& Values() const { return m_values; }

    // The subkey of that name, or null. The pointer is valid until the next change of this key.
    const RegKey* FindSubkey(std::string_view name) const;
    RegKey* FindSubkey(std::string_view name);
    // The subkey of that name, created (with the name as given) when there is none.
    RegKey& OpenOrAddSubkey(std::string_view name);
    // False when there is no subkey of that name.
    bool RemoveSubkey(std::string_view name);

    const RegValue* FindValue(std::string_view name) const;
    // Adds the value or replaces the one of the same name (which keeps its stored name).
    void SetValue(RegValue value);
    bool RemoveValue(std::string_view name);

    friend bool operator==(const RegKey&, const RegKey&) = default;

private:
    std::string m_name;
    std::vector<RegKey> m_subkeys;
    std::vector<RegValue> m_values;
};

}  // namespace win32
