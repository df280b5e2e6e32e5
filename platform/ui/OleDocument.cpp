/*
 * Loads and saves a document through one stream inside a transacted root storage, which the
 * document holds by a single reference. Opening and saving first settle which root is in
 * m_lpRootStg; then LoadFromStorage or SaveToStorage runs Serialize over an archive on that root's
 * stream. A save reaches the file only when the root is committed, after the stream is closed.
 * With m_bCompoundFile off, opening and saving are left to CDocument.
 */
#include "platform/ui/OleDocument.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/StorageText.h"

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

namespace {

constexpr LPCTSTR kContentsStream = "Contents";

constexpr DWORD kTemporaryRootMode = STGM_DELETEONRELEASE | STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE |
                                     STGM_CREATE;
constexpr DWORD kNewRootMode = STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_CREATE;
constexpr DWORD kOpenRootMode = STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadOnlyRootMode = STGM_READ | STGM_TRANSACTED;

// A missing stream is reported as a wrong file format, since the file itself was found; other
// causes keep their code and system error.
[[noreturn]] void ThrowStreamFailure(const CFileException& error)
{
    if (error.m_cause == CFileException::fileNotFound)
        AfxThrowArchiveException(CArchiveException::badSchema);
    AfxThrowFileException(error.m_cause, error.m_lOsError);
}

}  // namespace

COleDocument::COleDocument() = default;

COleDocument::~COleDocument()
{
    ReleaseRoot();
}

void COleDocument::EnableCompoundFile(BOOL compoundFile)
{
    m_bCompoundFile = compoundFile;
}

// Clearing the pointer makes a second call harmless, which matters because closing releases the
// root and the destructor does so again.
void COleDocument::ReleaseRoot()
{
    if (m_lpRootStg == nullptr)
        return;
    m_lpRootStg->Release();
    m_lpRootStg = nullptr;
}

BOOL COleDocument::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (!m_bCompoundFile || m_bEmbedded)
        return TRUE;
    // The old root must go first: StgCreateDocfile writes the new pointer over m_lpRootStg, and
    // the old reference would be lost.
    ReleaseRoot();
    return SUCCEEDED(StgCreateDocfile(nullptr, kTemporaryRootMode, 0, &m_lpRootStg)) ? TRUE : FALSE;
}

// Expects m_lpRootStg to be null already, as it is overwritten without a release. The member is
// set only on success, so a throw leaves the document without a root.
void COleDocument::OpenRoot(LPCTSTR pathName)
{
    const std::u16string name = StorageWideFromUtf8(pathName);
    LPSTORAGE root = nullptr;
    SCODE sc = StgOpenStorage(name.c_str(), nullptr, kOpenRootMode, nullptr, 0, &root);
    // Any failure of the read-write open leads here, and if this one fails too, its code is the
    // one thrown.
    if (FAILED(sc))
        sc = StgOpenStorage(name.c_str(), nullptr, kReadOnlyRootMode, nullptr, 0, &root);
    if (FAILED(sc))
        AfxThrowOleException(sc);
    m_lpRootStg = root;
}

BOOL COleDocument::OnOpenDocument(LPCTSTR pathName)
{
    if (!m_bCompoundFile)
        return CDocument::OnOpenDocument(pathName);
    DeleteContents();
    ReleaseRoot();
    SetModifiedFlag();  // whatever a failed load leaves behind is not the file
    try {
        OpenRoot(pathName);
        LoadFromStorage();
    } catch (CException* e) {
        DeleteContents();
        ReleaseRoot();
        ReportSaveLoadException(pathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    } catch (...) {
        // The document's own exceptions are its callers' to report.
        DeleteContents();
        ReleaseRoot();
        throw;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL COleDocument::OnSaveDocument(LPCTSTR pathName)
{
    if (!m_bCompoundFile)
        return CDocument::OnSaveDocument(pathName);
    const BOOL saved = SaveCompoundFile(pathName);
    m_bSameAsLoad = TRUE;
    m_bRemember = TRUE;
    return saved;
}

BOOL COleDocument::SaveCompoundFile(LPCTSTR pathName)
{
    // Decides between saving in place and writing a new file; a null name counts as the same file.
    m_bSameAsLoad = pathName == nullptr || AfxComparePath(m_strPathName, pathName);
    LPSTORAGE previousRoot = nullptr;
    bool newRootInPlace = false;
    try {
        if (!m_bSameAsLoad) {
            // The current root stays as it is until the new file has been written completely.
            LPSTORAGE newRoot = nullptr;
            const SCODE sc = StgCreateDocfile(StorageWideFromUtf8(pathName).c_str(), kNewRootMode, 0, &newRoot);
            if (FAILED(sc))
                AfxThrowOleException(sc);
            // SaveToStorage writes to whatever m_lpRootStg holds, so the new root has to be in
            // place before it runs. The old one waits in previousRoot for the outcome.
            previousRoot = m_lpRootStg;
            m_lpRootStg = newRoot;
            newRootInPlace = true;
        }
        if (m_lpRootStg == nullptr)
            AfxThrowOleException(STG_E_INVALIDPOINTER);
        SaveToStorage();
    } catch (CException* e) {
        // The old root goes back before the exception is rethrown or reported, so the document
        // keeps its storage either way.
        if (newRootInPlace) {
            ReleaseRoot();
            m_lpRootStg = previousRoot;
        }
        if (pathName == nullptr)
            throw;
        ReportSaveLoadException(pathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    if (pathName != nullptr)
        KeepSavedRoot(previousRoot);
    return TRUE;
}

// Runs only after a successful save under a given name. In place, previousRoot is null and the
// root stays. For Save As the new root stays and the old one is released. For Save Copy As the
// roots are swapped back, and the modified flag is left alone because the document's own file was
// not written.
void COleDocument::KeepSavedRoot(LPSTORAGE previousRoot)
{
    CommitItems(m_bRemember && !m_bSameAsLoad);
    if (m_bRemember)
        SetModifiedFlag(FALSE);
    if (m_bSameAsLoad)
        return;
    if (m_bRemember) {
        if (previousRoot != nullptr)
            previousRoot->Release();
        return;
    }
    // Save Copy As: the copy is written; the document goes on with the storage it had.
    ReleaseRoot();
    m_lpRootStg = previousRoot;
}

void COleDocument::OnCloseDocument()
{
    // The base must not delete the document while the root is still held.
    const BOOL autoDelete = m_bAutoDelete;
    // The flag is held in a local while the base runs, then restored, so the deletion happens
    // here, after the root is released. Nothing may touch the object after that.
    m_bAutoDelete = FALSE;
    CDocument::OnCloseDocument();
    ReleaseRoot();
    m_bAutoDelete = autoDelete;
    if (m_bAutoDelete)
        delete this;  // see CDocument::OnCloseDocument
}

void COleDocument::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(0);
        return;
    }
    DWORD count = 0;
    ar >> count;
    if (count != 0)
        AfxThrowArchiveException(CArchiveException::badClass);
}

void COleDocument::CommitItems(BOOL) {}

void COleDocument::UpdateModifiedFlag() {}

void COleDocument::LoadFromStorage()
{
    COleStreamFile file;
    CFileException error;
    // Creating is tried only when opening fails. Both attempts fill the same error, and a stream
    // just created is empty, so Serialize is skipped below.
    if (!file.OpenStream(m_lpRootStg, kContentsStream, CFile::modeRead | CFile::shareExclusive, &error) &&
        !file.CreateStream(m_lpRootStg, kContentsStream, CFile::modeRead | CFile::shareExclusive | CFile::modeCreate,
                           &error))
        ThrowStreamFailure(error);
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    ar.m_bForceFlat = FALSE;
    try {
        // A file whose "Contents" is empty holds a document with nothing in it.
        if (file.GetLength() != 0)
            Serialize(ar);
        // The archive closes before the file because it works through it; closing both here lets
        // their failures reach the handler below.
        ar.Close();
        file.Close();
    } catch (CException*) {
        file.Abort();
        DeleteContents();
        ar.Abort();
        throw;
    }
}

void COleDocument::SaveToStorage(CObject* object)
{
    COleStreamFile file;
    CFileException error;
    if (!file.CreateStream(m_lpRootStg, kContentsStream,
                           CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, &error))
        ThrowStreamFailure(error);
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    ar.m_bForceFlat = FALSE;
    try {
        if (object != nullptr)
            object->Serialize(ar);
        else
            Serialize(ar);
        ar.Close();
        file.Close();
        // Until this commit the new stream exists only in the root's transaction. It comes after
        // the file is closed, so that the whole stream is part of what is committed.
        const SCODE sc = m_lpRootStg->Commit(STGC_OVERWRITE);
        if (FAILED(sc))
            AfxThrowOleException(sc);
    } catch (CException*) {
        // The file is aborted before the archive, and the exception passes on without a commit.
        file.Abort();
        CommitItems(FALSE);
        ar.Abort();
        throw;
    }
}
