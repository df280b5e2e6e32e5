// One hive file shared by several processes: read when it changed, changed under an
// exclusive lock with an atomic replace, and set aside (never emptied) when it is damaged.
// See Registry.h for the protocol. Not thread-safe: the registry serialises the calls.
#pragma once

#include "platform/win32/RegistryTree.h"

#include <functional>
#include <string>
#include <sys/types.h>

namespace win32 {

class CHiveFile {
public:
    // `path` is the hive file, `rootName` the name of its root key. Nothing is read yet.
    CHiveFile(std::string path, std::string rootName);

    // The hive as the file holds it now, in *tree (valid until the next call on this object).
    // ERROR_REGISTRY_CORRUPT: the file is damaged (and has been set aside when it could be);
    // ERROR_CANTREAD: it could not be read.
    DWORD Read(const RegKey*& tree);

    // Applies `change` to the hive as the file holds it, under the lock, and writes the result
    // when `change` answers ERROR_SUCCESS (it must leave the tree alone otherwise). Answers
    // the error of `change`, ERROR_REGISTRY_CORRUPT as Read, ERROR_CANTOPEN when the lock
    // cannot be taken, or ERROR_CANTWRITE when the new file cannot be written (the old one
    // then stays as it was).
    DWORD Modify(const std::function<DWORD(RegKey&)>& change);

private:
    struct Signature {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        long long changedNs = 0;

        friend bool operator==(const Signature&, const Signature&) = default;
    };

    Signature CurrentSignature() const;
    DWORD Load(RegKey& tree, Signature& signature, std::string& damage) const;
    DWORD LoadForChange(RegKey& tree);
    DWORD Write(const RegKey& tree) const;
    void SetAside(const std::string& damage) const;
    void Remember(RegKey tree);

    std::string m_path;
    std::string m_rootName;
    bool m_cached = false;
    Signature m_signature;
    RegKey m_tree;
};

}  // namespace win32
