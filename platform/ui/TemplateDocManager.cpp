/*
 * Keeps the document templates and routes opening, saving, closing and shell registration through
 * them. Opening a file polls the templates for the best match, then either activates the document
 * already open or lets the winning template load it. The Open command takes a longer way round: it
 * prompts for a name, hands it to the application object and leaves the rest to that. Two
 * containers hold the same templates, one for ownership and one for list positions, and they must
 * change together.
 */
#include "platform/ui/TemplateDocManager.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/LayerStrings.h"
#include "platform/ui/View.h"
#include "platform/win32/Registry.h"

#include <filesystem>
#include <system_error>

namespace {

// "<filter name>|*<ext>|" for a template with an extension; empty otherwise.
CString FilterOf(const CDocTemplate& docTemplate)
{
    // A name "Text" with the extension ".txt" gives "Text|*.txt|". The extension brings its own
    // dot, so only the star is added.
    CString name;
    CString extension;
    if (!docTemplate.GetDocString(name, CDocTemplate::filterName) ||
        !docTemplate.GetDocString(extension, CDocTemplate::filterExt))
        return CString();
    return name + "|*" + extension + "|";
}

CString ProgramPath()
{
    // The link names the running executable; an unreadable link gives an empty string instead of
    // an exception.
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? CString() : CString(path.c_str());
}

// Writes the unnamed default value of a key under HKEY_CLASSES_ROOT, creating the key when needed.
// A key that cannot be created is skipped silently.
void SetKeyDefault(LPCTSTR keyPath, const CString& value)
{
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_CLASSES_ROOT, keyPath, &key) != ERROR_SUCCESS)
        return;
    // The size counts the terminating null, as REG_SZ data requires: "abc" is stored as 4 bytes.
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(value)),
                  static_cast<DWORD>(value.GetLength() + 1));
    RegCloseKey(key);
}

void ActivateDocument(CDocument& document)
{
    // A document without views has no frame to raise, so nothing happens.
    POSITION position = document.GetFirstViewPosition();
    if (!position)
        return;
    if (CFrameWnd* frame = document.GetNextView(position)->GetParentFrame())
        frame->ActivateFrame();
}

}  // namespace

CTemplateDocManager::CTemplateDocManager() = default;

CTemplateDocManager::~CTemplateDocManager()
{
    // Documents go first, while their templates still exist. The position list holds plain
    // pointers, so it is emptied before the templates are deleted.
    CloseAllDocuments(TRUE);
    m_templateList.RemoveAll();
    m_templates.clear();
}

// Takes ownership of docTemplate, which must come from new and must not be added twice. The order
// of adding matters: it settles ties in OpenDocumentFile, and the first template serves OnFileNew.
void CTemplateDocManager::AddDocTemplate(CDocTemplate* docTemplate)
{
    m_templates.emplace_back(docTemplate);
    m_templateList.AddTail(docTemplate);
}

POSITION CTemplateDocManager::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CTemplateDocManager::GetNextDocTemplate(POSITION& position) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(position));
}

CDocument* CTemplateDocManager::OpenDocumentFile(LPCTSTR fileName)
{
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (const auto& docTemplate : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(fileName, match);
        // Strictly greater, so of two equal matches the template added first wins. The matched
        // document is recorded together with its template, so a weaker match cannot replace it.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = docTemplate.get();
            open = match;
        }
        // No other template can do better than a document already open, so the rest are not asked.
        if (confidence == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (open) {
        ActivateDocument(*open);
        return open;
    }
    return best ? best->OpenDocumentFile(fileName) : nullptr;
}

BOOL CTemplateDocManager::SaveAllModified()
{
    // Stops at the first template that answers FALSE; the ones after it are not asked.
    for (const auto& docTemplate : m_templates) {
        if (!docTemplate->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CTemplateDocManager::CloseAllDocuments(BOOL endSession)
{
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
}

void CTemplateDocManager::OnFileNew()
{
    // A null file name asks the template for a new, empty document.
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CTemplateDocManager::OnFileOpen()
{
    CString fileName;
    if (!DoPromptFileName(fileName, AFX_IDS_OPENFILE, OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    // Goes through the application's OpenDocumentFile, not this class's own directly, so whatever
    // the application does on opening also applies here.
    if (CWinApp* application = AfxGetApp())
        application->OpenDocumentFile(fileName);
}

void CTemplateDocManager::RegisterShellFileTypes(BOOL)
{
    // The shell replaces %1 with the file; the quotes keep a name with spaces in one argument.
    const CString command = ProgramPath() + " \"%1\"";
    for (const auto& docTemplate : m_templates) {
        CString extension;
        CString typeId;
        CString typeName;
        // Both the extension and the type id are needed as key names, so a template lacking either
        // is not registered. The type name is only descriptive and may stay empty.
        if (!docTemplate->GetDocString(extension, CDocTemplate::filterExt) ||
            !docTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId))
            continue;
        docTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
        SetKeyDefault(typeId, typeName);
        SetKeyDefault(typeId + "\\shell\\open\\command", command);
        SetKeyDefault(extension, typeId);
    }
}

BOOL CTemplateDocManager::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                                           CDocTemplate* docTemplate)
{
    CString filter;
    CString defaultExt;
    if (docTemplate) {
        filter = FilterOf(*docTemplate);
        // The dialog takes the default extension without its dot: ".txt" becomes "txt". With no
        // template given it stays empty and null is passed.
        if (docTemplate->GetDocString(defaultExt, CDocTemplate::filterExt))
            defaultExt.TrimLeft('.');
    } else if (CWinApp* application = AfxGetApp()) {
        for (POSITION position = application->GetFirstDocTemplatePosition(); position;)
            filter += FilterOf(*application->GetNextDocTemplate(position));
    }
    filter += AfxLayerString(AFX_IDS_ALLFILTER) + "|*.*|";
    // Kept in a local because lpstrTitle only points at the text, which must live until DoModal
    // returns.
    const CString title = AfxLayerString(titleId);
    DWORD allFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | flags;
    if (!openFileDialog)
        allFlags |= OFN_OVERWRITEPROMPT;
    // Each filter pair already ends in a bar; the extra one closes the whole list with "||".
    CFileDialog dialog(openFileDialog, defaultExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(defaultExt), fileName,
                       allFlags, filter + "|");
    dialog.m_ofn.lpstrTitle = title;
    // On Cancel fileName keeps the proposed name.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}
