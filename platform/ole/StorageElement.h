// The in-memory tree of a compound file: storages holding streams and storages.
#pragma once

#include "platform/ole/StorageTypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Orders element names the way the file format's directory tree does: shorter names first,
// names of equal length by their upper-cased characters.
int CompareStorageNames(std::u16string_view a, std::u16string_view b);

struct StorageNameLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const { return CompareStorageNames(a, b) < 0; }
};

// At most 31 characters, not empty, none of / \ : !
bool IsValidStorageName(std::u16string_view name);

// False for a name holding a NUL or a '/', which a file may hold but no caller could open by.
bool IsOpenableStorageName(std::u16string_view name);

struct StorageElement {
    using Children = std::map<std::u16string, std::shared_ptr<StorageElement>, StorageNameLess>;

    std::u16string name;
    DWORD type = STGTY_STORAGE;
    CLSID clsid{};
    DWORD stateBits = 0;
    FILETIME ctime{};
    FILETIME mtime{};
    std::vector<BYTE> data;  // a stream's bytes
    Children children;       // a storage's elements
    // Elements a file held in this storage that cannot be opened by name: a name holding a NUL
    // or a '/', or siblings whose names are equal but for case. Kept so that saving writes them
    // back; opening one answers STG_E_DOCFILECORRUPT.
    std::vector<std::shared_ptr<StorageElement>> damaged;

    // A deep copy: changes to the copy never reach this element.
    std::shared_ptr<StorageElement> Clone() const;
    // True when one of damaged goes by name, as callers see it: up to its first NUL, case-blind.
    bool HoldsDamaged(std::u16string_view name) const;
    // Removes the damaged elements that go by name.
    void DropDamaged(std::u16string_view name);
};
