// Structured storage: compound files of storages (folders) and streams (byte sequences).
// Every interface here belongs to the thread that opened it; nothing is locked.
#pragma once

#include "platform/ole/StorageTypes.h"
#include "platform/ole/Unknown.h"

inline constexpr IID IID_ISequentialStream{
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr IID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IStorage{0x0000000B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IEnumSTATSTG{0x0000000D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersist{0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistStreamInit{
    0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

using SNB = OLECHAR**;

struct ISequentialStream : IUnknown {
    // Copies up to cb bytes from the current position to pv and advances; *pcbRead (may be null)
    // gets the count, which is short only at the end of the stream. S_OK, or STG_E_REVERTED when
    // the storage holding the stream (or one above it) was reverted since the stream was opened;
    // every call of a reverted stream fails so.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    // Writes cb bytes at the current position, growing the stream (a gap reads as zeros), and
    // advances. STG_E_ACCESSDENIED for a stream opened for reading, STG_E_MEDIUMFULL beyond 4 GB.
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : ISequentialStream {
    // Moves the position; STG_E_INVALIDFUNCTION for an unknown origin or a position before 0.
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    // Cuts or extends (with zeros) the stream; the position stays.
    virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
    // Copies up to cb bytes from this stream's position to pstm's position, advancing both.
    virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) = 0;
    // Fills *pstatstg; its name (unless STATFLAG_NONAME) is the caller's, to free with CoTaskMemFree.
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

struct IEnumSTATSTG : IUnknown {
    // Up to celt records of the elements as they were when the enumeration was made, in the
    // directory's order; S_FALSE when fewer than celt were left. Names are the caller's.
    virtual HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
};

struct IStorage : IUnknown {
    // Creates a stream (STGM_CREATE replaces an element of that name, else STG_E_FILEALREADYEXISTS;
    // one that cannot be opened counts, as OpenStream finds it).
    // Modes must hold STGM_SHARE_EXCLUSIVE and no STGM_TRANSACTED (STG_E_INVALIDFLAG).
    // STG_E_INVALIDNAME for a bad name, STG_E_ACCESSDENIED on a read-only storage or an element
    // that is open already.
    virtual HRESULT CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                 IStream** ppstm) = 0;
    // Opens a stream; STG_E_FILENOTFOUND when there is none of that name. STG_E_DOCFILECORRUPT
    // when the file holds an element of that name (up to a NUL it holds) that no name can open:
    // one whose name holds a NUL or a '/', or one of siblings whose names are equal but for case.
    virtual HRESULT OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                               IStream** ppstm) = 0;
    // As CreateStream, for a storage; STGM_TRANSACTED keeps its changes until its Commit.
    // STG_E_INVALIDFUNCTION when it would lie more than 256 storages deep below the root, which
    // no file may hold.
    virtual HRESULT CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                  IStorage** ppstg) = 0;
    // As OpenStream, for a storage. pstgPriority and snbExclude must be null.
    virtual HRESULT OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                DWORD reserved, IStorage** ppstg) = 0;
    // Hands a transacted storage's changes to its parent (the root: to the file, which is then
    // replaced as a whole, the old file kept on failure). S_OK, STG_E_REVERTED, or the write's error.
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    // Drops the changes made since the last commit; elements opened from it become reverted.
    virtual HRESULT Revert() = 0;
    // Lists the elements that cannot be opened too, each name up to a NUL it holds.
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) = 0;
    // STG_E_FILENOTFOUND when there is no such element, STG_E_ACCESSDENIED when it is open.
    virtual HRESULT DestroyElement(const OLECHAR* pwcsName) = 0;
    // STG_E_FILEALREADYEXISTS when the new name is taken, by an element that cannot be opened too.
    virtual HRESULT RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};

// An object that saves itself into a stream and loads itself from one.
struct IPersistStreamInit : IPersist {
    // S_OK when changed since the last save, S_FALSE otherwise.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* pStm) = 0;
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* pCbSize) = 0;
    virtual HRESULT InitNew() = 0;
};

// Creates a compound file and opens its root storage. pwcsName null makes a temporary file that
// is removed when the root is released. Without STGM_CREATE an existing file gives
// STG_E_FILEALREADYEXISTS, and a path where no file can be written fails here. Nothing is
// written before the root's first Commit, which writes the file (changed or not) in one
// replacement: until then a file that was at the path stays as it was.
HRESULT StgCreateDocfile(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);

// Opens the root storage of an existing file. STG_E_FILENOTFOUND when there is no file,
// STG_E_FILEALREADYEXISTS when it is not a compound file, STG_E_INVALIDHEADER or
// STG_E_DOCFILECORRUPT when it is damaged. pstgPriority and snbExclude must be null.
HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
                       IStorage** ppstgOpen);

// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND when there is none.
HRESULT StgIsStorageFile(const OLECHAR* pwcsName);

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid);
// CLSID_NULL (all zero) for a storage that never had a class.
HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid);
