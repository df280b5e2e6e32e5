/*
 * Carries a document through new, open, save and close, and keeps the list of views that show it.
 * The commands and the frame-closing question end in DoSave or OnCloseDocument; DoSave settles the
 * name, SaveUnderName calls OnSaveDocument, and that writes a sibling file and renames it over the
 * target. AddView and RemoveView both report to OnChangedViewList, which renumbers the frames or,
 * once the list is empty, closes the document. Closing may delete the object, so code that can
 * reach OnCloseDocument must not touch members afterwards unless it holds m_bAutoDelete off. Load
 * and save errors arrive as exceptions and are turned into operator text at the end.
 */
#include "platform/ui/Document.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/CommandIds.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/mfc/WinApp.h"
#include "platform/ole/StorageTypes.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/LayerStrings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TemplateDocManager.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// Characters that make a title unfit as a proposed file name; the name is cut at the first.
constexpr LPCTSTR kBadNameChars = " #%;/\\";
constexpr int kProposedNameLength = 8;

// weakly_canonical resolves the part of the path that exists and tidies the rest lexically, so a
// file not yet created can be compared too. On an error the path is used as given.
std::filesystem::path ResolvedPath(LPCTSTR path)
{
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path(path) : resolved;
}

// A new, empty file beside path for the save to write; the caller renames or removes it.
CString CreateSiblingFile(LPCTSTR path)
{
    // mkstemp needs a writable buffer and fills in the six X characters in place, so
    // "/tmp/plan.txt" gives "/tmp/plan.txt." plus six characters. Staying in the target's folder
    // lets the later rename replace the target without copying between file systems.
    std::string name = std::string(path) + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        CFileException::ThrowErrno(errno, path);
    ::close(fd);
    return CString(name.c_str());
}

// Runs Serialize into path, and throws on failure. The file is declared before the archive, so the
// archive is destroyed first while its file still exists.
void WriteDocumentFile(CDocument& document, LPCTSTR path)
{
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = &document;
    document.Serialize(ar);
    // Closing here writes out what the archive still buffers while an error can still be thrown to
    // OnSaveDocument, before it renames. With bNoFlushOnDelete the destructor does not attempt
    // that write while an exception unwinds.
    ar.Close();
    file.Close();
}

}  // namespace

BOOL AfxComparePath(LPCTSTR path1, LPCTSTR path2)
{
    return ResolvedPath(path1) == ResolvedPath(path2);
}

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // The template must drop its pointer to this document before the memory goes; a document made
    // without a template has nothing to tell.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR title)
{
    m_strTitle = title;
    UpdateFrameCounts();
}

// For "/tmp/plan.txt" the title becomes "plan.txt". SetTitle is virtual and also refreshes the
// frame titles, so the path is stored before it runs.
void CDocument::SetPathName(LPCTSTR path, BOOL addToMRU)
{
    m_strPathName = path;
    m_bEmbedded = FALSE;
    SetTitle(std::filesystem::path(path).filename().c_str());
    if (addToMRU)
        AddToRecentFileList(m_strPathName);
}

// The title is left alone; just the path is emptied, which makes a later DoFileSave ask for a
// name.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Leaves the path and title unchanged, so setting them is up to the caller. The file and archive
// live inside the try block and are gone before the catch block reports the failure.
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
        // Serialize may have filled in part of the document before it threw. The modified flag
        // stays set from above, since the success path alone clears it.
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
    // Stays empty until the sibling file exists, which tells the catch block whether there is
    // anything to remove.
    CString written;
    try {
        written = CreateSiblingFile(pathName);
        WriteDocumentFile(*this, written);
        // The last step that can fail. Until it succeeds the target still holds its old contents,
        // and the modified flag is cleared after it.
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
    // The views leave as their frames go; that must not close the document a second time.
    const BOOL autoDelete = m_bAutoDelete;
    // Destroying the last frame empties the view list, and OnChangedViewList would then call
    // OnCloseDocument again and delete the object inside this loop. Clearing the flag sends it to
    // UpdateFrameCounts instead.
    m_bAutoDelete = FALSE;
    // Takes the head afresh each time, because destroying one frame can remove several views and
    // would leave a saved position stale. The loop ends because destroyed views take themselves
    // off the list.
    while (!m_viewList.IsEmpty()) {
        CView* view = static_cast<CView*>(m_viewList.GetHead());
        if (CFrameWnd* frame = view->GetParentFrame()) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;  // the document's lifetime ends with its close, as for every heap document
}

void CDocument::DeleteContents() {}

// The name comes from the caller, else from the dialog, which is offered the current path or a
// name built from the title. With replace FALSE the document keeps its own path and title after
// the save.
BOOL CDocument::DoSave(LPCTSTR pathName, BOOL replace)
{
    CString newName = pathName;
    const bool asked = newName.IsEmpty();
    if (asked) {
        newName = m_strPathName;
        if (replace && newName.IsEmpty()) {
            // The title is shortened first and then cut at the first bad character: "Report 2024"
            // becomes "Report 2", then "Report", and a template extension of ".txt" makes it
            // "Report.txt".
            newName = m_strTitle.Left(kProposedNameLength);
            const int bad = newName.FindOneOf(kBadNameChars);
            if (bad >= 0)
                newName = newName.Left(bad);
            CString extension;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt))
                newName += extension;
        }
        if (!DoPromptFileName(newName, replace))
            return FALSE;
    }
    if (!SaveUnderName(newName, asked))
        return FALSE;
    // Done after the save succeeded, so a failed or cancelled one leaves the old path, title and
    // recent-file list in place.
    if (replace)
        SetPathName(newName);
    return TRUE;
}

// The base OnSaveDocument clears up its own sibling file; the removal here matters for an override
// that writes straight to name. Existence has to be tested before the save, since afterwards a new
// file looks like an old one.
BOOL CDocument::SaveUnderName(const CString& name, bool asked)
{
    std::error_code ignored;
    const bool existedBefore = std::filesystem::exists(name.GetString(), ignored);
    if (OnSaveDocument(name))
        return TRUE;
    // Only a file this save created under an asked-for name is a half-written leftover.
    if (asked && !existedBefore)
        std::filesystem::remove(name.GetString(), ignored);
    return FALSE;
}

BOOL CDocument::DoFileSave()
{
    // access also fails for a file that no longer exists, so a moved or deleted file leads to the
    // name dialog just as a read-only one does.
    if (m_strPathName.IsEmpty() || ::access(m_strPathName, W_OK) != 0)
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The question shows the full path when there is one, then the title, then the untitled text.
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (name.IsEmpty())
        name = AfxLayerString(AFX_IDS_UNTITLED);
    CString prompt = AfxLayerString(AFX_IDP_ASK_TO_SAVE);
    prompt.Replace("%1", name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    // No lets the document go without saving; the modified flag is not cleared.
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    // One view in another frame is enough to let this frame go without a question, as the document
    // stays open there.
    for (POSITION position = GetFirstViewPosition(); position;) {
        if (GetNextView(position)->GetParentFrame() != frame)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::AddView(CView* view)
{
    m_viewList.AddTail(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    POSITION position = m_viewList.Find(view);
    if (!position)
        return;
    // The view is unlinked in both directions before the notification, because OnChangedViewList
    // may delete this document. A view not on the list returns above and causes no second
    // notification.
    m_viewList.RemoveAt(position);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& position) const
{
    return static_cast<CView*>(m_viewList.GetNext(position));
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // GetNextView moves position on before OnUpdate runs, so the loop no longer depends on the
    // current view's list entry.
    for (POSITION position = GetFirstViewPosition(); position;) {
        CView* view = GetNextView(position);
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        // This may delete the document, hence the immediate return.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    // Collects each frame once, in the order of its first view. Two views in frame A and one in
    // frame B give A number 1 and B number 2; when B goes, A is renumbered to 0.
    std::vector<CFrameWnd*> frames;
    for (POSITION position = GetFirstViewPosition(); position;) {
        CFrameWnd* frame = GetNextView(position)->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i]->m_nWindow = frames.size() == 1 ? 0 : static_cast<int>(i + 1);
        frames[i]->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // Must stay the last statement, as the document may be gone when it returns.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}

BOOL CDocument::DoPromptFileName(CString& fileName, BOOL replace)
{
    return CTemplateDocManager::DoPromptFileName(fileName, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY, 0, FALSE,
                                                 m_pDocTemplate);
}

namespace {

// How a storage error reads to the operator: as the file or archive exception of its cause.
struct StorageErrorCause {
    HRESULT code;
    bool archive;  // a file that is no document of ours, rather than one that cannot be reached
    int cause;
};

constexpr StorageErrorCause kStorageErrorCauses[] = {
    {STG_E_FILENOTFOUND, false, CFileException::fileNotFound},
    {STG_E_PATHNOTFOUND, false, CFileException::badPath},
    {STG_E_ACCESSDENIED, false, CFileException::accessDenied},
    {STG_E_WRITEFAULT, false, CFileException::hardIO},
    {STG_E_READFAULT, false, CFileException::hardIO},
    {STG_E_MEDIUMFULL, false, CFileException::diskFull},
    {STG_E_FILEALREADYEXISTS, true, CArchiveException::badSchema},
    {STG_E_INVALIDHEADER, true, CArchiveException::badSchema},
    {STG_E_DOCFILECORRUPT, true, CArchiveException::badSchema},
};

// Compared with bits 16 to 28 of the code: STG_E_FILENOTFOUND is 0x80030002, whose upper half
// 0x8003 masked with 0x1FFF gives 3.
constexpr SCODE kStorageFacility = 3;

CString MessageOf(const CException& e)
{
    // An exception that supplies no message yields an empty string, which SaveLoadExceptionText
    // takes as its cue for the default prompt.
    TCHAR message[256] = {};
    return e.GetErrorMessage(message, sizeof message) ? CString(message) : CString();
}

// The text of a storage error about path; empty for a code outside the storage facility.
CString StorageErrorText(SCODE code, LPCTSTR path)
{
    if (((code >> 16) & 0x1FFF) != kStorageFacility)
        return CString();
    for (const StorageErrorCause& entry : kStorageErrorCauses) {
        if (entry.code != code)
            continue;
        if (entry.archive)
            return MessageOf(CArchiveException(entry.cause, path));
        return MessageOf(CFileException(entry.cause, -1, path));
    }
    // A storage code that is not in the table still reads as a file error about path, in general
    // terms.
    return MessageOf(CFileException(CFileException::genericException, -1, path));
}

}  // namespace

CString CDocument::SaveLoadExceptionText(LPCTSTR pathName, CException* e, UINT defaultPromptId)
{
    // An automation error code means nothing to an operator: a storage error reads as the
    // file error it is, any other as the failed save or open.
    CString text;
    // Tested before the general case because a COleException is also a CException and would
    // otherwise show its own message. A null e leaves text empty and so gets the default prompt.
    if (e && e->IsKindOf(RUNTIME_CLASS(COleException)))
        text = StorageErrorText(static_cast<COleException*>(e)->m_sc, pathName);
    else if (e)
        text = MessageOf(*e);
    return text.IsEmpty() ? AfxLayerString(defaultPromptId) : text;
}

void CDocument::ReportSaveLoadException(LPCTSTR pathName, CException* e, BOOL, UINT defaultPromptId)
{
    AfxMessageBox(SaveLoadExceptionText(pathName, e, defaultPromptId), MB_ICONEXCLAMATION);
}

void CDocument::OnFinalRelease()
{
    OnCloseDocument();
}

void CDocument::AddToRecentFileList(LPCTSTR path)
{
    if (CWinApp* application = AfxGetApp())
        application->AddToRecentFileList(path);
}
