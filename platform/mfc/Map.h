// CMap: the class library's hash map, iterated with POSITION values.
#pragma once

#include "platform/mfc/List.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <functional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>

// The hash of a key; overload it for key types of your own.
template <class ARG_KEY>
UINT HashKey(ARG_KEY key)
{
    return static_cast<UINT>(std::hash<std::remove_cvref_t<ARG_KEY>>{}(key));
}

inline UINT HashKey(LPCTSTR key)
{
    return static_cast<UINT>(std::hash<std::string_view>{}(key ? key : ""));
}

inline UINT HashKey(const CString& key)
{
    return HashKey(key.GetString());
}

// One thread at a time. A POSITION stays valid until its association is removed or the
// map is changed by SetAt or operator[] of a new key.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    // blockSize is accepted for the class library's signature; memory is managed per entry.
    explicit CMap(int blockSize = 10) { static_cast<void>(blockSize); }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    int GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_map.empty(); }

    // TRUE and the value when the key is there; value is left alone otherwise.
    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        const auto found = m_map.find(key);
        if (found == m_map.end())
            return FALSE;
        value = found->second;
        return TRUE;
    }
    // The value of key, inserted value-initialised when the key is new.
    VALUE& operator[](ARG_KEY key) { return m_map[key]; }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[key] = value; }
    // FALSE when the key was not there.
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) != 0; }
    void RemoveAll() { m_map.clear(); }

    // Iteration in no particular order: GetNextAssoc gives the association at position and
    // moves position on, to null after the last one.
    POSITION GetStartPosition() const { return PositionOf(m_map.begin()); }
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        if (!position)
            throw std::out_of_range("CMap: null POSITION");
        const auto* entry = reinterpret_cast<const typename Map::value_type*>(position);
        key = entry->first;
        value = entry->second;
        auto next = m_map.find(entry->first);
        position = PositionOf(++next);
    }

    void InitHashTable(UINT hashSize, BOOL = TRUE) { m_map.rehash(hashSize); }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_map.bucket_count()); }

private:
    struct Hasher {
        size_t operator()(const KEY& key) const { return HashKey(static_cast<ARG_KEY>(key)); }
    };
    using Map = std::unordered_map<KEY, VALUE, Hasher>;

    POSITION PositionOf(typename Map::const_iterator at) const
    {
        return at == m_map.end() ? nullptr : reinterpret_cast<POSITION>(const_cast<typename Map::value_type*>(&*at));
    }

    Map m_map;
};
