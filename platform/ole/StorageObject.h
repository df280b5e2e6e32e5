// CStorage, the IStorage of a root or child storage over an element tree in memory.
//
// A transacted storage works on a copy of its element: Commit puts the copy in place of the
// element in its parent's tree (the root: writes the file), Revert takes a fresh copy. A direct
// storage works on its parent's element itself. Streams always work on their storage's tree.
#pragma once

#include "platform/ole/Storage.h"
#include "platform/ole/StorageElement.h"
#include "platform/ole/StorageFile.h"
#include "platform/ole/UnknownImpl.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>

// The file behind a root storage.
struct StorageFileBinding {
    std::string path;
    bool deleteOnRelease = false;
    // Whether the file at path is the root's: opened, or written by a commit. A root created
    // but never committed leaves whatever was at path alone.
    bool isOwn = false;
    StorageWriteFunction write;  // empty: ::write
};

class CStorage final : public CUnknownImpl<IStorage, IID_IStorage> {
public:
    // A root storage on tree (what the file holds now), in mode. *out gets the only reference.
    static void OpenRoot(StorageFileBinding file, std::shared_ptr<StorageElement> tree, DWORD mode, IStorage** out);

    HRESULT CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                         IStream** ppstm) override;
    HRESULT OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                       IStream** ppstm) override;
    HRESULT CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                          IStorage** ppstg) override;
    HRESULT OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
                        IStorage** ppstg) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Revert() override;
    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) override;
    HRESULT DestroyElement(const OLECHAR* pwcsName) override;
    HRESULT RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) override;
    HRESULT SetClass(REFCLSID clsid) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

    // For the streams opened from this storage.
    // True when this storage (or one above it) was reverted after generation, or is itself reverted.
    bool RevertedSince(unsigned generation) const;
    unsigned Generation() const { return generation_; }
    // A change was made in this storage's tree.
    void MarkDirty();
    // The element name is no longer open.
    void ChildClosed(const std::u16string& name);

private:
    CStorage(CComPtr<CStorage> parent, std::shared_ptr<StorageElement> source, DWORD mode);
    ~CStorage() override;

    // What the storage holds now, for reading: the working copy, or the source while none has
    // been made since the last commit.
    const StorageElement& Current() const;
    // The working copy, made from the source when there is none: every change goes here.
    StorageElement& Working();
    bool IsTransacted() const;
    bool CanWrite() const;
    bool IsReverted() const;
    HRESULT CheckChildOpen(const OLECHAR* name, DWORD mode, IUnknown** out) const;
    HRESULT CheckExistingOpen(const OLECHAR* name, DWORD mode, IUnknown** out) const;
    HRESULT CheckChange(const OLECHAR* name) const;
    HRESULT ReplaceForCreate(const std::u16string& name, DWORD mode);
    std::shared_ptr<StorageElement> MakeElement(const std::u16string& name, DWORD type) const;
    HRESULT CommitRoot();
    void CommitChild();

    CComPtr<CStorage> parent_;                  // null for the root
    std::unique_ptr<StorageFileBinding> file_;  // the root's only
    std::shared_ptr<StorageElement> source_;    // the element in the parent's tree, or what the file holds
    std::shared_ptr<StorageElement> working_;   // source_ itself when direct; null while a
                                                // transacted storage has no changes of its own
    DWORD mode_;
    std::size_t depth_;  // how deep below the root: the root 0, its children 1
    unsigned parentGeneration_;
    unsigned generation_ = 0;
    bool dirty_ = false;
    std::set<std::u16string, StorageNameLess> open_;
};
