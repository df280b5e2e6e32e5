/*
 * Implements IStorage on a tree of elements in memory; the file is written when the root commits.
 * Reads go through Current() and changes through Working(), which clones the source on a
 * transacted storage's first change. MarkDirty then passes the change up through direct storages
 * and stops at a transacted one, whose Commit puts its content into the parent's tree. A child
 * holds a reference to its parent and a name in the parent's open_, so that element can't be
 * opened again, replaced, renamed or destroyed meanwhile.
 */
#include "platform/ole/StorageObject.h"

#include "platform/ole/StorageEnum.h"
#include "platform/ole/StorageFormat.h"
#include "platform/ole/StorageStream.h"
#include "platform/ole/StorageText.h"
#include "platform/win32/Kernel.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;
// Flags a child element may not carry.
constexpr DWORD kRootOnlyFlags = STGM_DELETEONRELEASE;

// STGM_READ is 0 and can't be tested as a bit, so whatever else the access field holds counts as
// writing. For STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0x12 & 0x3 gives 2 and the answer is true.
bool WantsWrite(DWORD mode)
{
    return (mode & kAccessMask) != STGM_READ;
}

CEnumSTATSTG::Item EnumItem(const StorageElement& element)
{
    STATSTG stat{};
    stat.type = element.type;
    stat.cbSize.QuadPart = element.data.size();
    stat.mtime = element.mtime;
    stat.ctime = element.ctime;
    stat.clsid = element.clsid;
    stat.grfStateBits = element.stateBits;
    return {stat, element.name};
}

FILETIME Now()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return now;
}

}  // namespace

void CStorage::OpenRoot(StorageFileBinding file, std::shared_ptr<StorageElement> tree, DWORD mode, IStorage** out)
{
    auto* root = new CStorage(nullptr, std::move(tree), mode);
    root->file_ = std::make_unique<StorageFileBinding>(std::move(file));
    // A new root's first commit writes its file, changed or not.
    root->dirty_ = !root->file_->isOwn;
    *out = root;
}

// depth_ and parentGeneration_ read the member parent_, since the parameter has been moved from by
// then; this relies on parent_ being declared before them.
CStorage::CStorage(CComPtr<CStorage> parent, std::shared_ptr<StorageElement> source, DWORD mode)
    : parent_(std::move(parent)), source_(std::move(source)), mode_(mode), depth_(parent_ ? parent_->depth_ + 1 : 0),
      parentGeneration_(parent_ ? parent_->generation_ : 0)
{
    if (!IsTransacted())
        working_ = source_;
}

CStorage::~CStorage()
{
    // Frees the name in the parent so that it can be opened again. source_->name still equals the
    // name put into open_, because CheckChange refuses to rename an open element.
    if (parent_) {
        parent_->ChildClosed(source_->name);
        return;
    }
    if (file_->deleteOnRelease && file_->isOwn)
        ::unlink(file_->path.c_str());
}

const StorageElement& CStorage::Current() const
{
    return working_ ? *working_ : *source_;
}

StorageElement& CStorage::Working()
{
    if (!working_)
        working_ = source_->Clone();
    return *working_;
}

bool CStorage::IsTransacted() const
{
    return (mode_ & STGM_TRANSACTED) != 0;
}

bool CStorage::CanWrite() const
{
    return WantsWrite(mode_);
}

// Asks upward: a child opened while its parent was at generation 0 stays reverted once the
// parent's Revert makes that 1, and the parent asks its own parent in turn, up to the root, which
// has none to ask.
bool CStorage::IsReverted() const
{
    return parent_ && parent_->RevertedSince(parentGeneration_);
}

bool CStorage::RevertedSince(unsigned generation) const
{
    return generation != generation_ || IsReverted();
}

// A direct storage has edited its parent's tree, so the parent needs saving too. A transacted one
// has edited a private copy, which concerns the parent only after CommitChild.
void CStorage::MarkDirty()
{
    dirty_ = true;
    if (!IsTransacted() && parent_)
        parent_->MarkDirty();
}

void CStorage::ChildClosed(const std::u16string& name)
{
    open_.erase(name);
}

// The checks common to opening and creating a child element.
HRESULT CStorage::CheckChildOpen(const OLECHAR* name, DWORD mode, IUnknown** out) const
{
    if (out == nullptr)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (IsReverted())
        return STG_E_REVERTED;
    if (name == nullptr || !IsValidStorageName(name))
        return STG_E_INVALIDNAME;
    if ((mode & kShareMask) != STGM_SHARE_EXCLUSIVE || (mode & kRootOnlyFlags) != 0)
        return STG_E_INVALIDFLAG;
    if (WantsWrite(mode) && !CanWrite())
        return STG_E_ACCESSDENIED;
    if (open_.count(name) > 0)
        return STG_E_ACCESSDENIED;
    return S_OK;
}

// The checks of opening an element that exists: a name the file holds only damaged elements of
// answers STG_E_DOCFILECORRUPT, even one that could not be given to a new element.
HRESULT CStorage::CheckExistingOpen(const OLECHAR* name, DWORD mode, IUnknown** out) const
{
    // An invalid name still goes on to the damaged test, because the reader puts elements with
    // names that can't be opened among the damaged ones. In a file with both "Data" and "DATA"
    // neither becomes a child, so opening "Data" gives STG_E_DOCFILECORRUPT.
    const HRESULT hr = CheckChildOpen(name, mode, out);
    if (FAILED(hr) && hr != STG_E_INVALIDNAME)
        return hr;
    if (name != nullptr && Current().children.count(name) == 0 && Current().HoldsDamaged(name))
        return STG_E_DOCFILECORRUPT;
    return hr;
}

// The checks of a change to this storage's own list of elements.
HRESULT CStorage::CheckChange(const OLECHAR* name) const
{
    if (IsReverted())
        return STG_E_REVERTED;
    if (name == nullptr || !IsValidStorageName(name))
        return STG_E_INVALIDNAME;
    if (!CanWrite())
        return STG_E_ACCESSDENIED;
    return open_.count(name) > 0 ? STG_E_ACCESSDENIED : S_OK;
}

// A damaged element taken over by name would be saved beside the new one and make both
// unreadable, so the name counts as taken by it when no child has it.
HRESULT CStorage::ReplaceForCreate(const std::u16string& name, DWORD mode)
{
    const StorageElement& current = Current();
    const bool taken = current.children.count(name) > 0 || current.HoldsDamaged(name);
    if (!taken)
        return S_OK;
    if ((mode & STGM_CREATE) == 0)
        return STG_E_FILEALREADYEXISTS;
    StorageElement& working = Working();
    // erase returns 0 when no child had the name, so it was a damaged element that took it. The
    // callers call MarkDirty once the new element is in.
    if (working.children.erase(name) == 0)
        working.DropDamaged(name);
    return S_OK;
}

std::shared_ptr<StorageElement> CStorage::MakeElement(const std::u16string& name, DWORD type) const
{
    auto element = std::make_shared<StorageElement>();
    element->name = name;
    element->type = type;
    if (type == STGTY_STORAGE)
        element->ctime = element->mtime = Now();
    return element;
}

HRESULT CStorage::CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD, DWORD, IStream** ppstm)
{
    HRESULT hr = CheckChildOpen(pwcsName, grfMode, reinterpret_cast<IUnknown**>(ppstm));
    if (FAILED(hr))
        return hr;
    if ((grfMode & STGM_TRANSACTED) != 0)
        return STG_E_INVALIDFLAG;
    // CheckChildOpen lets a read-only child mode pass, but adding an element changes this storage
    // whatever the child's mode is.
    if (!CanWrite())
        return STG_E_ACCESSDENIED;
    const std::u16string name = pwcsName;
    if (FAILED(hr = ReplaceForCreate(name, grfMode)))
        return hr;
    auto element = MakeElement(name, STGTY_STREAM);
    Working().children.emplace(name, element);
    MarkDirty();
    open_.insert(name);
    CStream::Open(this, std::move(element), grfMode, ppstm);
    return S_OK;
}

HRESULT CStorage::OpenStream(const OLECHAR* pwcsName, void*, DWORD grfMode, DWORD, IStream** ppstm)
{
    const HRESULT hr = CheckExistingOpen(pwcsName, grfMode, reinterpret_cast<IUnknown**>(ppstm));
    if (FAILED(hr))
        return hr;
    if ((grfMode & (STGM_TRANSACTED | STGM_CREATE)) != 0)
        return STG_E_INVALIDFLAG;
    // A writable stream must get its element from the working copy, or its writes would change the
    // source directly and Revert could not undo them. A read-only open makes no copy and may go on
    // showing the source's element after the storage is changed.
    const StorageElement& parent = WantsWrite(grfMode) ? Working() : Current();
    const auto found = parent.children.find(pwcsName);
    if (found == parent.children.end() || found->second->type != STGTY_STREAM)
        return STG_E_FILENOTFOUND;
    open_.insert(found->first);
    CStream::Open(this, found->second, grfMode, ppstm);
    return S_OK;
}

HRESULT CStorage::CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD, DWORD, IStorage** ppstg)
{
    HRESULT hr = CheckChildOpen(pwcsName, grfMode, reinterpret_cast<IUnknown**>(ppstg));
    if (FAILED(hr))
        return hr;
    if (!CanWrite())
        return STG_E_ACCESSDENIED;
    // The reader refuses deeper storages, so a file holding one could not be opened again.
    if (depth_ >= storage_format::kMaxNestingDepth)
        return STG_E_INVALIDFUNCTION;
    const std::u16string name = pwcsName;
    if (FAILED(hr = ReplaceForCreate(name, grfMode)))
        return hr;
    auto element = MakeElement(name, STGTY_STORAGE);
    Working().children.emplace(name, element);
    MarkDirty();
    open_.insert(name);
    *ppstg = new CStorage(this, std::move(element), grfMode);
    return S_OK;
}

HRESULT CStorage::OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD,
                              IStorage** ppstg)
{
    const HRESULT hr = CheckExistingOpen(pwcsName, grfMode, reinterpret_cast<IUnknown**>(ppstg));
    if (FAILED(hr))
        return hr;
    if (pstgPriority != nullptr || snbExclude != nullptr)
        return STG_E_INVALIDFUNCTION;
    if ((grfMode & STGM_CREATE) != 0)
        return STG_E_INVALIDFLAG;
    const StorageElement& parent = WantsWrite(grfMode) ? Working() : Current();
    const auto found = parent.children.find(pwcsName);
    if (found == parent.children.end() || found->second->type != STGTY_STORAGE)
        return STG_E_FILENOTFOUND;
    open_.insert(found->first);
    *ppstg = new CStorage(this, found->second, grfMode);
    return S_OK;
}

HRESULT CStorage::Commit(DWORD)
{
    if (IsReverted())
        return STG_E_REVERTED;
    if (!dirty_)
        return S_OK;
    if (!parent_)
        return CommitRoot();
    if (IsTransacted())
        CommitChild();
    else
        dirty_ = false;
    return S_OK;
}

// Moves the committed state one level up; it reaches the file only after the transacted storages
// above and the root commit too. Open children may hold elements of the working copy, so that copy
// has to stay in place while open_ is not empty, and the source gets a clone instead.
void CStorage::CommitChild()
{
    StorageElement& working = Working();
    working.mtime = Now();
    // The parent keeps its element (its map points at it); only the content is replaced. With
    // nothing open below, the working copy itself becomes the content, and a new one is made
    // only when the storage is changed again.
    if (open_.empty()) {
        *source_ = std::move(working);
        working_.reset();
    } else {
        *source_ = std::move(*working.Clone());
    }
    dirty_ = false;
    parent_->MarkDirty();
}

HRESULT CStorage::CommitRoot()
{
    // The file is written before the storage's state changes: if that fails, dirty_ is still set
    // and the caller can commit again.
    const HRESULT hr = ReplaceStorageFile(file_->path, WriteCompoundFile(Current()), file_->write);
    if (FAILED(hr))
        return hr;
    file_->isOwn = true;
    if (working_)
        source_ = open_.empty() ? std::move(working_) : working_->Clone();
    dirty_ = false;
    return S_OK;
}

HRESULT CStorage::Revert()
{
    if (IsReverted())
        return STG_E_REVERTED;
    if (!IsTransacted())
        return S_OK;
    working_.reset();
    // The new generation makes the children opened so far answer STG_E_REVERTED. They may still
    // hold elements of the dropped copy, and their names stay in open_ until they are closed.
    ++generation_;
    dirty_ = false;
    return S_OK;
}

HRESULT CStorage::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** ppenum)
{
    if (ppenum == nullptr)
        return STG_E_INVALIDPOINTER;
    *ppenum = nullptr;
    if (IsReverted())
        return STG_E_REVERTED;
    std::vector<CEnumSTATSTG::Item> items;
    for (const auto& [name, element] : Current().children)
        items.push_back(EnumItem(*element));
    for (const auto& element : Current().damaged)
        items.push_back(EnumItem(*element));
    // Children and damaged elements come from two lists and are merged by name here; names that
    // compare equal keep the order they were collected in.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return CompareStorageNames(a.name, b.name) < 0; });
    CEnumSTATSTG::Open(std::move(items), ppenum);
    return S_OK;
}

HRESULT CStorage::DestroyElement(const OLECHAR* pwcsName)
{
    const HRESULT hr = CheckChange(pwcsName);
    if (FAILED(hr))
        return hr;
    // Looking before calling Working() spares a clone when the name is missing. A name that only
    // damaged elements have is not found here either.
    if (Current().children.count(pwcsName) == 0)
        return STG_E_FILENOTFOUND;
    if (Working().children.erase(pwcsName) == 0)
        return STG_E_FILENOTFOUND;
    MarkDirty();
    return S_OK;
}

HRESULT CStorage::RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName)
{
    HRESULT hr = CheckChange(pwcsOldName);
    if (FAILED(hr) || FAILED(hr = CheckChange(pwcsNewName)))
        return hr;
    const StorageElement& current = Current();
    if (current.children.count(pwcsOldName) == 0)
        return STG_E_FILENOTFOUND;
    if (current.children.count(pwcsNewName) > 0 || current.HoldsDamaged(pwcsNewName))
        return STG_E_FILEALREADYEXISTS;
    auto& children = Working().children;
    const auto found = children.find(pwcsOldName);
    // A map key can't be changed in place, so the element is taken out and put back under its new
    // name. This copy of the pointer keeps it alive across the erase.
    auto element = found->second;
    children.erase(found);
    element->name = pwcsNewName;
    children.emplace(element->name, std::move(element));
    MarkDirty();
    return S_OK;
}

HRESULT CStorage::SetClass(REFCLSID clsid)
{
    if (IsReverted())
        return STG_E_REVERTED;
    if (!CanWrite())
        return STG_E_ACCESSDENIED;
    Working().clsid = clsid;
    MarkDirty();
    return S_OK;
}

HRESULT CStorage::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    if (pstatstg == nullptr)
        return STG_E_INVALIDPOINTER;
    if (IsReverted())
        return STG_E_REVERTED;
    *pstatstg = STATSTG{};
    if ((grfStatFlag & STATFLAG_NONAME) == 0) {
        // The root has no name in a parent's tree, so it reports the path of its file instead.
        pstatstg->pwcsName = StorageTaskString(parent_ ? Current().name : StorageWideFromUtf8(file_->path));
        if (pstatstg->pwcsName == nullptr)
            return STG_E_INSUFFICIENTMEMORY;
    }
    pstatstg->type = STGTY_STORAGE;
    const StorageElement& current = Current();
    pstatstg->mtime = current.mtime;
    pstatstg->ctime = current.ctime;
    pstatstg->grfMode = mode_;
    pstatstg->clsid = current.clsid;
    pstatstg->grfStateBits = current.stateBits;
    return S_OK;
}
