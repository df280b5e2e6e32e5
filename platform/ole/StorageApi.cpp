/*
 * Turns the public storage calls into work on a file path and an element tree. Creating and
 * opening a root run the same course: clear the out pointer, check the mode, fill a
 * StorageFileBinding, get a tree (a fresh one, or one parsed from the file's image), then hand
 * both to CStorage::OpenRoot. The steps that return an error all come before that hand-over, so a
 * failed call leaves null in *ppstgOpen. The class id calls work through the IStorage they are
 * given and name no file.
 */
#include "platform/ole/Storage.h"

#include "platform/ole/StorageFormat.h"
#include "platform/ole/StorageObject.h"
#include "platform/ole/StorageText.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr DWORD kAccessMask = 0x3;

// The modes a root may be opened in. A writable root must be transacted: all changes reach the
// file in one Commit, so that a failure can be reported and the old file is kept.
HRESULT CheckRootMode(DWORD mode)
{
    // After masking only 3 can exceed STGM_READWRITE (2), so this refuses the one access value
    // without a meaning.
    if ((mode & kAccessMask) > STGM_READWRITE)
        return STG_E_INVALIDFLAG;
    if ((mode & kAccessMask) != STGM_READ && (mode & STGM_TRANSACTED) == 0)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

// The process id keeps processes apart and the atomic counter keeps calls within one process
// apart: /tmp/stg812-0.tmp, then /tmp/stg812-1.tmp. An empty TMPDIR counts as unset, since the
// path would otherwise land in the root folder.
std::string TemporaryPath()
{
    static std::atomic<unsigned> counter{0};
    const char* folder = std::getenv("TMPDIR");
    const std::string base = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    return base + "/stg" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// Gives a new root the name ReadCompoundFile gives a parsed one; the type is already STGTY_STORAGE
// by default.
std::shared_ptr<StorageElement> EmptyRoot()
{
    auto root = std::make_shared<StorageElement>();
    root->name = u"Root Entry";
    return root;
}

}  // namespace

HRESULT StgCreateDocfile(const OLECHAR* pwcsName, DWORD grfMode, DWORD, IStorage** ppstgOpen)
{
    if (ppstgOpen == nullptr)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    HRESULT hr = CheckRootMode(grfMode);
    if (FAILED(hr))
        return hr;
    // CheckRootMode lets a read-only root pass because StgOpenStorage allows one. A new file needs
    // write access, so any mode that gets past here is transacted as well.
    if ((grfMode & kAccessMask) == STGM_READ)
        return STG_E_INVALIDFLAG;
    StorageFileBinding file;
    file.deleteOnRelease = pwcsName == nullptr || (grfMode & STGM_DELETEONRELEASE) != 0;
    file.path = pwcsName == nullptr ? TemporaryPath() : StorageUtf8FromWide(pwcsName);
    if ((grfMode & STGM_CREATE) == 0 && ::access(file.path.c_str(), F_OK) == 0)
        return STG_E_FILEALREADYEXISTS;
    // Nothing reaches the file before the root's first commit, so that a save that fails on
    // the way leaves the file that was there as it was.
    if (FAILED(hr = ProbeStorageFile(file.path)))
        return hr;
    CStorage::OpenRoot(std::move(file), EmptyRoot(), grfMode, ppstgOpen);
    return S_OK;
}

HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD,
                       IStorage** ppstgOpen)
{
    if (ppstgOpen == nullptr)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (pwcsName == nullptr)
        return STG_E_INVALIDNAME;
    if (pstgPriority != nullptr || snbExclude != nullptr)
        return STG_E_INVALIDFUNCTION;
    HRESULT hr = CheckRootMode(grfMode);
    if (FAILED(hr))
        return hr;
    if ((grfMode & STGM_CREATE) != 0)
        return STG_E_INVALIDFLAG;
    StorageFileBinding file;
    file.path = StorageUtf8FromWide(pwcsName);
    file.deleteOnRelease = (grfMode & STGM_DELETEONRELEASE) != 0;
    file.isOwn = true;
    std::vector<BYTE> image;
    // The image lives only until this call returns; the tree can outlive it because each element
    // holds its bytes in a vector of its own.
    if (FAILED(hr = ReadStorageFile(file.path, &image)))
        return hr;
    std::shared_ptr<StorageElement> tree;
    if (FAILED(hr = ReadCompoundFile(image, &tree)))
        return hr;
    CStorage::OpenRoot(std::move(file), std::move(tree), grfMode, ppstgOpen);
    return S_OK;
}

HRESULT StgIsStorageFile(const OLECHAR* pwcsName)
{
    if (pwcsName == nullptr)
        return STG_E_INVALIDNAME;
    const std::string path = StorageUtf8FromWide(pwcsName);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return STG_E_FILENOTFOUND;
    BYTE start[storage_format::kHeaderSize] = {};
    const ssize_t n = ::read(fd, start, sizeof start);
    ::close(fd);
    // The cast keeps the comparison signed: as an unsigned number, the -1 of a failed read would
    // pass for a full header. A file of 511 bytes stops here too, whatever it starts with.
    if (n < static_cast<ssize_t>(sizeof start))
        return S_FALSE;
    return HasCompoundFileSignature(start) ? S_OK : S_FALSE;
}

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid)
{
    if (pStg == nullptr)
        return STG_E_INVALIDPOINTER;
    return pStg->SetClass(rclsid);
}

HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid)
{
    if (pStg == nullptr || pclsid == nullptr)
        return STG_E_INVALIDPOINTER;
    STATSTG stat{};
    // Without STATFLAG_NONAME the caller of Stat would get a name to free.
    const HRESULT hr = pStg->Stat(&stat, STATFLAG_NONAME);
    *pclsid = SUCCEEDED(hr) ? stat.clsid : CLSID{};
    return hr;
}
