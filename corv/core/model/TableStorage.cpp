/*
 * Puts an archive over one stream inside a named storage of the document's root. The constructor
 * opens or creates both, then reads or writes the class record, so the caller's data starts just
 * past it. Stored data goes from the archive's buffer to the stream and reaches the root only when
 * Close commits; destruction without Close drops it.
 */
#include "corv/core/model/TableStorage.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

namespace corvane::corv {

namespace {

// The modes stored files were written and read with.
constexpr DWORD kOpenStorageMode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Streams carry no STGM_TRANSACTED: what is written to them belongs to the pending changes of
// their transacted storage, so the one Commit in Close covers them.
constexpr DWORD kOpenStreamMode = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kCreateStorageMode = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kCreateStreamMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

constexpr char kStreamSuffix[] = " Stream";

// The schema a class writes: the low word of its schema.
UINT CurrentSchema(const CRuntimeClass& runtimeClass)
{
    // MFC keeps the VERSIONABLE_SCHEMA flag in the top bit, so without the mask 0x80000003 would
    // not compare as schema 3.
    return runtimeClass.m_wSchema & 0xFFFF;
}

}  // namespace

CTableArchive::CTableArchive(CFile* file, UINT mode, int bufferSize) : CArchive(file, mode, bufferSize)
{
    m_bForceFlat = file->IsKindOf(RUNTIME_CLASS(CMemFile));
}

// Members are initialised in declaration order: m_stream exists before Open fills it, and
// m_archive comes last, over a stream that is already open.
CTableStorage::CTableStorage(LPCTSTR objectName, CObject* object, CConfigurationDocument* document, BOOL loading,
                             int bufferSize)
    : m_bStoring(!loading), m_pStorage(Open(objectName, document, loading)),
      m_archive(&m_stream, loading ? CArchive::load : CArchive::store, bufferSize)
{
    if (loading)
        ReadClassRecord(*object);
    else
        object->GetRuntimeClass()->Store(m_archive);
}

CTableStorage::~CTableStorage()
{
    // Abort discards the buffer without throwing, where the archive's Close would flush and could
    // throw out of a destructor.
    m_archive.Abort();
    m_stream.Close();
}

CComPtr<IStorage> CTableStorage::Open(LPCTSTR objectName, CConfigurationDocument* document, BOOL loading)
{
    IStorage* root = document == nullptr ? nullptr : document->GetRootStorage();
    if (root == nullptr)
        AfxThrowOleException(STG_E_INVALIDPOINTER);
    const std::u16string name = StorageWideFromUtf8(objectName);
    CComPtr<IStorage> storage;
    const HRESULT hr = loading ? root->OpenStorage(name.c_str(), nullptr, kOpenStorageMode, nullptr, 0, &storage)
                               : root->CreateStorage(name.c_str(), kCreateStorageMode, 0, 0, &storage);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    const CString streamName = CString(objectName) + kStreamSuffix;
    CFileException error;
    const BOOL opened = loading ? m_stream.OpenStream(storage, streamName, kOpenStreamMode, &error)
                                : m_stream.CreateStream(storage, streamName, kCreateStreamMode, &error);
    if (!opened)
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
    return storage;
}

void CTableStorage::ReadClassRecord(const CObject& object)
{
    UINT schema = 0;
    const CRuntimeClass* stored = CRuntimeClass::Load(m_archive, &schema);
    if (stored == nullptr || !stored->IsDerivedFrom(object.GetRuntimeClass()))
        AfxThrowArchiveException(CArchiveException::badClass, m_archive.m_strFileName);
    // An older schema passes, for Serialize to branch on. The limit is that of the class named in
    // the record, which may be derived from object's class.
    if (schema > CurrentSchema(*stored))
        AfxThrowArchiveException(CArchiveException::badSchema, m_archive.m_strFileName);
    m_archive.SetObjectSchema(schema);
}

void CTableStorage::Close()
{
    // Closing the archive flushes its buffer into the stream, so it must come before the stream is
    // closed, and both before the commit.
    m_archive.Close();
    m_stream.Close();
    if (m_bStoring) {
        const HRESULT hr = m_pStorage->Commit(STGC_OVERWRITE);
        if (FAILED(hr))
            AfxThrowOleException(hr);
    }
    m_pStorage.Release();
}

}  // namespace corvane::corv
