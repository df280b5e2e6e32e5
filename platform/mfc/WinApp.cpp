/*
 * Runs the program around one current application object, which g_application names. AfxWinInit
 * supplies arguments and names; Run then alternates OnIdle and PumpMessage, or hands over to the
 * loop in g_runLoop, and finishes through ExitInstance. Document calls go to m_pDocManager.
 * Profile calls build a path with ProfileKeyPath and open and close the registry key within the
 * same call, so no key handle is kept between them.
 */
#include "platform/mfc/WinApp.h"

#include "platform/mfc/CommandIds.h"
#include "platform/mfc/CommandLineInfo.h"
#include "platform/mfc/OleLock.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/ole/Activation.h"
#include "platform/win32/Registry.h"

#include <atomic>
#include <chrono>
#include <filesystem>

namespace {

std::atomic<CWinApp*> g_application{nullptr};
AFX_RUNLOOP g_runLoop = nullptr;

constexpr LPCTSTR kRecentFileSection = "Recent File List";
constexpr LPCTSTR kRecentFileEntry = "File%d";
constexpr UINT kMaxRecentFiles = 16;

// A program started by COM that no creator comes for ends as it would with its last object; its
// class objects are withdrawn first, so that no creator is handed one on the way out.
void EndIfUnclaimed(HWND, UINT, UINT_PTR id, DWORD)
{
    // A timer repeats until it is killed; this makes the check happen once.
    KillTimer(nullptr, id);
    if (!AfxOleGetUserCtrl() && AfxOleCanExitApp() && ole::ClassObjectsUnclaimed()) {
        CoSuspendClassObjects();
        PostQuitMessage(0);
    }
}

// The registry key of a profile section, opened (created with create) for the caller to close.
HKEY OpenSectionKey(const CString& path, bool create)
{
    HKEY key = nullptr;
    const LONG result = create ? RegCreateKey(HKEY_CURRENT_USER, path, &key)
                               : RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
    // Null stands for every failure, so a section that does not exist and one that cannot be
    // opened look the same to callers.
    return result == ERROR_SUCCESS ? key : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) : m_pPreviousApp(g_application)
{
    if (appName) {
        m_strAppName = appName;
        m_pszAppName = m_strAppName;
    }
    m_strCmdLine = "";
    // The pointer refers to the buffer of m_strCmdLine and has to be fetched again after each
    // assignment to that string, as AfxWinInit does.
    m_lpCmdLine = m_strCmdLine.GetBuffer(0);
    g_application = this;
}

CWinApp::~CWinApp()
{
    // Documents and their windows go before the application's other parts that they use.
    m_pDocManager.reset();
    // A failed exchange writes the current value into its first argument, hence the local copy of
    // this. When a later application object is current, g_application stays as it is.
    CWinApp* self = this;
    g_application.compare_exchange_strong(self, m_pPreviousApp);
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    // The list is written here and not in the destructor, so an override that skips the base
    // leaves the list unsaved.
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run()
{
    // The installed loop has to leave the WM_QUIT in m_msgCur, because ExitInstance takes the exit
    // code from there.
    if (g_runLoop) {
        g_runLoop(*this);
        return ExitInstance();
    }
    if (!AfxOleGetUserCtrl())
        SetTimer(nullptr, 0, static_cast<UINT>(std::chrono::milliseconds(ole::kUnclaimedServerLifetime).count()),
                 EndIfUnclaimed);
    MSG peeked;
    for (;;) {
        LONG idleCount = 0;
        // PM_NOREMOVE leaves the message in the queue for PumpMessage. With the base OnIdle, an
        // empty queue gives OnIdle(0) TRUE and OnIdle(1) FALSE; the loop then ends and PumpMessage
        // blocks until a message comes.
        while (!PeekMessage(&peeked, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) {
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
        } while (PeekMessage(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG count)
{
    return count < 1;
}

BOOL CWinApp::PumpMessage()
{
    // GetMessage answers 0 for WM_QUIT but has filled m_msgCur by then, so the exit code is kept.
    if (!GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    DispatchMessage(&m_msgCur);
    return TRUE;
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& position) const
{
    // Needs a non-null position from GetFirstDocTemplatePosition; that one is null while there is
    // no manager, so a loop that tests the position does not get here without one.
    return m_pDocManager->GetNextDocTemplate(position);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR fileName)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(fileName) : nullptr;
}

BOOL CWinApp::SaveAllModified()
{
    // Without a manager nothing can refuse to save, so the answer lets the caller go on.
    return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(endSession);
}

void CWinApp::AddToRecentFileList(LPCTSTR pathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(pathName);
}

void CWinApp::HideApplication() {}

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

BOOL CWinApp::OnOpenRecentFile(UINT id)
{
    // The command ids run in the order of the list: ID_FILE_MRU_FILE1 is index 0,
    // ID_FILE_MRU_FILE16 index 15.
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (!m_pRecentFileList || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    // A copy, so that the path does not depend on the list entry while OpenDocumentFile runs.
    const CString path = (*m_pRecentFileList)[index];
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
    // A failed open still counts as handled; FALSE is kept for an entry that does not exist.
    return TRUE;
}

void CWinApp::SetRegistryKey(LPCTSTR registryKey)
{
    m_strRegistryKey = registryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // May still be null when the constructor got no name; AfxWinInit then fills in both names.
    m_pszProfileName = m_pszAppName;
}

void CWinApp::LoadStdProfileSettings(UINT maxMRU)
{
    // A second call drops the earlier list without writing it; the plain pointer is cleared too,
    // so that it does not dangle when maxMRU is 0.
    m_recentFiles.reset();
    m_pRecentFileList = nullptr;
    if (maxMRU == 0)
        return;
    m_recentFiles = std::make_unique<CRecentFileList>(0, kRecentFileSection, kRecentFileEntry,
                                                      static_cast<int>(std::min(maxMRU, kMaxRecentFiles)));
    m_pRecentFileList = m_recentFiles.get();
    m_pRecentFileList->ReadList();
}

CString CWinApp::ProfileKeyPath(LPCTSTR section) const
{
    CString path = "Software\\";
    if (m_pszRegistryKey) {
        path += m_pszRegistryKey;
        path += "\\";
    }
    // With registry key K, profile name P and section S the path is Software\K\P\S; without a
    // registry key it is Software\P\S.
    path += m_pszProfileName ? m_pszProfileName : (m_pszAppName ? m_pszAppName : "");
    path += "\\";
    path += section;
    return path;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    const CString fallback(defaultValue);
    HKEY key = OpenSectionKey(ProfileKeyPath(section), false);
    if (!key)
        return fallback;
    DWORD type = 0;
    DWORD size = 0;
    CString value = fallback;
    // The first query asks for type and size alone, the second fetches the data into a buffer of
    // that size. A value of another type, or a failure in either query, leaves the fallback in
    // place.
    if (RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        std::string data(size, '\0');
        if (RegQueryValueEx(key, entry, nullptr, nullptr, reinterpret_cast<LPBYTE>(data.data()), &size) ==
            ERROR_SUCCESS)
            value = CString(data.c_str());
    }
    RegCloseKey(key);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    const CString path = ProfileKeyPath(section);
    // Has to come before OpenSectionKey, which would create the very section that is to be
    // removed.
    if (!entry)
        return RegDeleteKey(HKEY_CURRENT_USER, path) == ERROR_SUCCESS;
    HKEY key = OpenSectionKey(path, true);
    if (!key)
        return FALSE;
    LONG result;
    if (value) {
        // The terminator is stored with the text: "abc" takes 4 bytes.
        const DWORD size = static_cast<DWORD>(std::char_traits<char>::length(value) + 1);
        result = RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), size);
    } else {
        result = RegDeleteValue(key, entry);
        // Removing a value that is not there counts as success, since the wanted state is reached.
        if (result == ERROR_FILE_NOT_FOUND)
            result = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    HKEY key = OpenSectionKey(ProfileKeyPath(section), false);
    if (!key)
        return static_cast<UINT>(defaultValue);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG result = RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // Type and result are both checked, since a value of another type may have written into the
    // four bytes. A stored -1 comes back as 0xFFFFFFFF.
    return result == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    HKEY key = OpenSectionKey(ProfileKeyPath(section), true);
    if (!key)
        return FALSE;
    const DWORD data = static_cast<DWORD>(value);
    const LONG result = RegSetValueEx(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    std::vector<const char*> argv;
    // By reference, because the pointers collected must refer to the strings in m_arguments and
    // not to copies that end with each pass.
    for (const CString& argument : m_arguments)
        argv.push_back(argument);
    AfxParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
}

BOOL CWinApp::Enable3dControls()
{
    return TRUE;
}

void CWinApp::EnableShellOpen()
{
    m_bShellOpen = TRUE;
}

void CWinApp::RegisterShellFileTypes(BOOL compat)
{
    if (m_pDocManager)
        m_pDocManager->RegisterShellFileTypes(compat);
}

CWinApp* AfxGetApp()
{
    return g_application;
}

CWnd* AfxGetMainWnd()
{
    CWinApp* application = g_application;
    return application ? application->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName()
{
    CWinApp* application = g_application;
    return application ? application->m_pszAppName : nullptr;
}

void AfxWinInit(int argc, const char* const* argv)
{
    CWinApp* application = g_application;
    if (!application)
        return;
    // Kept with the program's name at index 0, as ParseCommandLine hands the list on in argv form.
    application->m_arguments.assign(argv, argv + argc);
    CString commandLine;
    // Arguments "-a" and "b c" become "-a b c", so the joined text no longer shows where an
    // argument ends; ParseCommandLine works from m_arguments instead.
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += " ";
        commandLine += argv[i];
    }
    application->m_strCmdLine = commandLine;
    application->m_lpCmdLine = application->m_strCmdLine.GetBuffer(0);
    application->m_strExeName = argc > 0 ? std::filesystem::path(argv[0]).filename().c_str() : "";
    application->m_pszExeName = application->m_strExeName;
    // The order matters: the executable name is set first because it is the last resort for the
    // application name, which in turn stands in for a missing profile name.
    if (!application->m_pszAppName) {
        if (!application->m_strAppName.LoadString(AFX_IDS_APP_TITLE))
            application->m_strAppName = application->m_strExeName;
        application->m_pszAppName = application->m_strAppName;
    }
    if (!application->m_pszProfileName)
        application->m_pszProfileName = application->m_pszAppName;
}

void AfxSetRunLoop(AFX_RUNLOOP loop)
{
    g_runLoop = loop;
}
