// The application's commands: File New, Open, the recent files, Print Setup and Help About,
// with the configuration-file dialog they share.
#include "corv/core/CorvApp.h"

#include "corv/core/AboutDlg.h"
#include "corv/core/ConfigFileDialog.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/OutOfMemoryDlg.h"
#include "corv/core/RegistryValues.h"
#include "corv/core/SystemModelDlg.h"
#include "corv/res/resource.h"

#include "shared/SwallowedException.h"

#include "platform/mfc/RecentFileList.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"

#include <filesystem>

namespace corvane::corv {

namespace {

constexpr DWORD kConfigFileFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
constexpr DWORD kPrintSetupFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                   PD_NOSELECTION;
constexpr int kConfigFileKind = 0;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Everything up to and including the last '/', or the whole path when it has none.
CString FolderOf(const CString& path)
{
    const std::string text = path.GetString();
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? path : CString(text.substr(0, slash + 1).c_str());
}

// The remembered folder of configuration files when it still exists, else empty.
CString RememberedFolder()
{
    TCHAR folder[kRegistryValueLength] = "";
    try {
        ReadRegistryValue(kCorvAppClassId, kDefaultDirKey, folder, kRegistryValueLength);
    } catch (const char*) {
        return CString();
    }
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored) ? CString(folder) : CString();
}

// Printer errors after which the dialog is worth another try on the default printer.
bool IsStalePrinterError(DWORD error)
{
    return error == PDERR_DNDMMISMATCH || error == PDERR_PRINTERNOTFOUND || error == PDERR_DEFAULTDIFFERENT;
}

void ShowOutOfMemory()
{
    COutOfMemoryDlg dialog;
    dialog.DoModal();
}

void ShowHardwareDocCreationFailed()
{
    AfxMessageBox(IDS_HARDWARE_DOC_CREATION_FAILED, MB_ICONEXCLAMATION);
}

}  // namespace

void CCorvApp::OnFileNew()
{
    CSystemModelDlg dialog(m_nNewDocumentModel);
    if (dialog.DoModal() != IDOK)
        return;
    try {
        CWinApp::OnFileNew();
    } catch (const CQuendalMemoryException&) {
        ShowOutOfMemory();
    } catch (const CHardwareDocCreationException&) {
        ShowHardwareDocCreationFailed();
    }
}

void CCorvApp::OnFileOpen()
{
    m_nNewDocumentModel = 0;
    const CString path = PromptConfigFileName(kConfigFileKind, TRUE, LoadText(IDS_OPEN_TITLE), "");
    if (path.IsEmpty())
        return;
    CCorvDoc* document = nullptr;
    if (FindOpenDocument(path, document)) {
        document->Activate();
        return;
    }
    OpenDocumentFile(path);
}

BOOL CCorvApp::OnOpenRecentFile(UINT id)
{
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (m_pRecentFileList == nullptr || index >= m_pRecentFileList->GetSize())
        return FALSE;
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty())
        return FALSE;
    std::error_code ignored;
    if (!std::filesystem::exists(path.GetString(), ignored)) {
        AfxMessageBox(path + LoadText(IDS_NO_LONGER_EXISTS));
        m_pRecentFileList->Remove(index);
        return TRUE;
    }
    CCorvDoc* document = nullptr;
    if (FindOpenDocument(path, document)) {
        document->Activate();
        return TRUE;
    }
    if (OpenDocumentFile(path) == nullptr)
        m_pRecentFileList->Remove(index);
    return TRUE;
}

CDocument* CCorvApp::OpenDocumentFile(LPCTSTR path)
{
    // A file's document takes its model from the file, not from the last File New.
    m_nNewDocumentModel = 0;
    try {
        return CWinApp::OpenDocumentFile(path);
    } catch (const CQuendalMemoryException&) {
        ShowOutOfMemory();
    } catch (const CQuendalFileException&) {
        AfxMessageBox(IDS_FILE_IO_EXCEPTION, MB_ICONEXCLAMATION);
    } catch (const CHardwareDocCreationException&) {
        // Opening makes a document too, which needs its hardware document as File New does.
        ShowHardwareDocCreationFailed();
    } catch (...) {
        // The operator has nothing to act on; the application carries on as it was.
        SwallowCurrentException(LogCategory::Ui, "opening a configuration file");
    }
    return nullptr;
}

void CCorvApp::OnFilePrintSetup()
{
    for (;;) {
        CPrintDialog dialog(TRUE, kPrintSetupFlags);
        dialog.m_pd.hDevMode = m_hDevMode;
        dialog.m_pd.hDevNames = m_hDevNames;
        const INT_PTR result = dialog.DoModal();
        if (result == IDOK) {
            m_hDevMode = dialog.m_pd.hDevMode;
            m_hDevNames = dialog.m_pd.hDevNames;
            return;
        }
        // Another try makes sense only with a stale printer set-up to drop.
        const bool stale = m_hDevMode != nullptr || m_hDevNames != nullptr;
        if (result == IDCANCEL || !stale || !IsStalePrinterError(CommDlgExtendedError()))
            return;
        GlobalFree(m_hDevMode);
        GlobalFree(m_hDevNames);
        m_hDevMode = nullptr;
        m_hDevNames = nullptr;
    }
}

void CCorvApp::OnAppAbout()
{
    CAboutDlg dialog;
    dialog.DoModal();
}

CString CCorvApp::PromptConfigFileName(int kind, BOOL open, LPCTSTR title, LPCTSTR initialName)
{
    const CString filter = LoadText(IDS_CONFIG_FILE_FILTER);
    const CString extension = LoadText(IDS_CONFIG_FILE_EXTENSION);
    CConfigFileDialog dialog(kind, open, extension, initialName, kConfigFileFlags, filter, nullptr);
    const CString folder = RememberedFolder();
    if (!folder.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = folder;
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return CString();
    const CString path = dialog.GetPathName();
    try {
        WriteRegistryValue(kCorvAppClassId, kDefaultDirKey, FolderOf(path));
    } catch (const char*) {
        // The next dialog then starts in its own default folder.
    }
    return path;
}

BOOL CCorvApp::FindOpenDocument(LPCTSTR path, CCorvDoc*& document)
{
    POSITION position = GetFirstDocTemplatePosition();
    while (position != nullptr) {
        CDocument* match = nullptr;
        if (GetNextDocTemplate(position)->MatchDocType(path, match) != CDocTemplate::yesAlreadyOpen)
            continue;
        document = dynamic_cast<CCorvDoc*>(match);
        return document != nullptr;
    }
    return FALSE;
}

}  // namespace corvane::corv
