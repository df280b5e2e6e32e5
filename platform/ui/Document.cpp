#include "platform/ui/Document.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// Characters that make a title unfit as a proposed file name; the name is cut at the first.
constexpr LPCTSTR kBadNameChars = " #%;/\\";
constexpr int kProposedNameLength = 8;

std::filesystem::path ResolvedPath(LPCTSTR path)
{
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path(path) : resolved;
}

// A new, empty file beside path for the save to write; the caller renames or removes it.
CString CreateSiblingFile(LPCTSTR path)
{
    std::string name = std::string(path) + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        CFileException::ThrowErrno(errno, path);
    ::close(fd);
    return CString(name.c_str());
}

void WriteDocumentFile(CDocument& document, LPCTSTR path)
{
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = &document;
    document.Serialize(ar);
    ar.Close();
    file.Close();
}

} // namespace

BOOL AfxComparePath(LPCTSTR path1, LPCTSTR path2)
{
    return ResolvedPath(path1) == ResolvedPath(path2);
}

CDocument::CDocument() = default;

CDocument::~CDocument() = default;

void CDocument::SetTitle(LPCTSTR title)
{
    m_strTitle = title;
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToMRU)
{
    m_strPathName = path;
    m_bEmbedded = FALSE;
    SetTitle(std::filesystem::path(path).filename().c_str());
    if (addToMRU)
        AddToRecentFileList(m_strPathName);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR pathName)
{
    DeleteContents();
    SetModifiedFlag();  // whatever a failed load leaves behind is not the file
    try {
        CFile file(pathName, CFile::modeRead | CFile::shareExclusive);
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        DeleteContents();
        ReportSaveLoadException(pathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR pathName)
{
    CString written;
    try {
        written = CreateSiblingFile(pathName);
        WriteDocumentFile(*this, written);
        CFile::Rename(written, pathName);
    } catch (CException* e) {
        if (!written.IsEmpty())
            ::unlink(written);
        ReportSaveLoadException(pathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    DeleteContents();
    if (m_bAutoDelete)
        delete this;  // the document's lifetime ends with its close, as for every heap document
}

void CDocument::DeleteContents() {}

BOOL CDocument::DoSave(LPCTSTR pathName, BOOL replace)
{
    CString newName = pathName;
    const bool asked = newName.IsEmpty();
    if (asked) {
        newName = m_strPathName;
        if (replace && newName.IsEmpty()) {
            newName = m_strTitle.Left(kProposedNameLength);
            const int bad = newName.FindOneOf(kBadNameChars);
            if (bad >= 0)
                newName = newName.Left(bad);
        }
        if (!DoPromptFileName(newName, replace))
            return FALSE;
    }
    if (!OnSaveDocument(newName)) {
        if (asked)
            ::unlink(newName);  // a half-written file under a name the operator just chose helps nobody
        return FALSE;
    }
    if (replace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    if (m_strPathName.IsEmpty() || ::access(m_strPathName, W_OK) != 0)
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoPromptFileName(CString&, BOOL)
{
    return FALSE;
}

void CDocument::ReportSaveLoadException(LPCTSTR pathName, CException* e, BOOL saving, UINT)
{
    TCHAR text[256] = {};
    e->GetErrorMessage(text, sizeof text);
    std::fprintf(stderr, "%s %s failed: %s\n", saving ? "Saving" : "Opening", pathName, text);
}

void CDocument::OnFinalRelease()
{
    OnCloseDocument();
}

void CDocument::AddToRecentFileList(LPCTSTR) {}
