/*
 * Keeps a key's subkeys and values in vectors sorted by case-folded name, so that lookups,
 * insertions and removals are binary searches sharing one comparison, CompareRegistryNames.
 * Lookups and removals go through FindKeyIn or FindValueIn; insertions run the search themselves,
 * because they need the place where a missing name belongs. Inserting or erasing shifts the
 * entries behind it, so references given out earlier for a key's entries must not be kept across a
 * change.
 */
#include "platform/win32/RegistryTree.h"

#include <algorithm>

namespace win32 {

namespace {

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

template <class Item>
bool NameLess(const Item& item, std::string_view name)
{
    return CompareRegistryNames(item.Name(), name) < 0;
}

bool ValueNameLess(const RegValue& value, std::string_view name)
{
    return CompareRegistryNames(value.name, name) < 0;
}

template <class Vector>
auto FindKeyIn(Vector& keys, std::string_view name)
{
    auto it = std::lower_bound(keys.begin(), keys.end(), name, NameLess<RegKey>);
    // lower_bound stops at the first name not less than the one sought, which may be another name:
    // a search for "b" among "a" and "c" stops at "c". Hence the test for equality.
    return it != keys.end() && CompareRegistryNames(it->Name(), name) == 0 ? it : keys.end();
}

template <class Vector>
auto FindValueIn(Vector& values, std::string_view name)
{
    auto it = std::lower_bound(values.begin(), values.end(), name, ValueNameLess);
    return it != values.end() && CompareRegistryNames(it->name, name) == 0 ? it : values.end();
}

}  // namespace

int CompareRegistryNames(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is
        // signed.
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // A name that is a prefix of the other sorts first, which puts the empty name ahead of the
    // rest.
    return a.size() < b.size() ? -1 : 1;
}

const RegKey* RegKey::FindSubkey(std::string_view name) const
{
    auto it = FindKeyIn(m_subkeys, name);
    return it == m_subkeys.end() ? nullptr : &*it;
}

RegKey* RegKey::FindSubkey(std::string_view name)
{
    auto it = FindKeyIn(m_subkeys, name);
    return it == m_subkeys.end() ? nullptr : &*it;
}

RegKey& RegKey::OpenOrAddSubkey(std::string_view name)
{
    auto it = std::lower_bound(m_subkeys.begin(), m_subkeys.end(), name, NameLess<RegKey>);
    if (it != m_subkeys.end() && CompareRegistryNames(it->Name(), name) == 0)
        return *it;
    return *m_subkeys.insert(it, RegKey(std::string(name)));
}

bool RegKey::RemoveSubkey(std::string_view name)
{
    auto it = FindKeyIn(m_subkeys, name);
    if (it == m_subkeys.end())
        return false;
    m_subkeys.erase(it);
    return true;
}

const RegValue* RegKey::FindValue(std::string_view name) const
{
    auto it = FindValueIn(m_values, name);
    return it == m_values.end() ? nullptr : &*it;
}

void RegKey::SetValue(RegValue value)
{
    auto it = std::lower_bound(m_values.begin(), m_values.end(), value.name, ValueNameLess);
    if (it != m_values.end() && CompareRegistryNames(it->name, value.name) == 0) {
        it->type = value.type;
        it->data = std::move(value.data);
        return;
    }
    m_values.insert(it, std::move(value));
}

bool RegKey::RemoveValue(std::string_view name)
{
    auto it = FindValueIn(m_values, name);
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

}  // namespace win32
