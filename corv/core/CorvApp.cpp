#include "corv/core/CorvApp.h"

#include "corv/core/CorvChildWnd.h"
#include "corv/core/CorvClassIds.h"
#include "corv/core/CorvCommandLineInfo.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/HeapErrorHandler.h"
#include "corv/core/InPlaceFrame.h"
#include "corv/core/LoginServerDriver.h"
#include "corv/core/MainFrame.h"
#include "corv/core/RegistryValues.h"
#include "corv/gridkit/GridWindowClass.h"
#include "corv/res/resource.h"
// Its static initialiser installs the translator before main: a hardware fault in the server's
// own code (SIGSEGV, SIGFPE, ...) is thrown as CStructuredException, which the handlers that
// swallow failures by design log like any other; one that nothing catches ends the program as
// the fault itself would.
#include "shared/StructuredException.h"
#include "shared/reslib/ServerResourceLibrary.h"

#include "platform/log/Log.h"
#include "platform/mfc/ObjectFactory.h"
#include "platform/mfc/OleLock.h"
#include "platform/ole/Activation.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "platform/win32/Module.h"

#include <filesystem>
#include <memory>

namespace corvane::corv {

const CString g_strCopyrightBanner = "Corvane configuration server. All rights reserved.";

namespace {

CCorvApp* g_pCorvApp = nullptr;

constexpr UINT kRecentFileCount = 4;
constexpr COLORREF kDialogBackground = RGB(192, 192, 192);
constexpr COLORREF kDialogText = RGB(0, 0, 0);
// Resources of the document's container and server forms.
constexpr UINT kContainerResource = 6;
constexpr UINT kEmbeddingResource = 5;
constexpr UINT kInPlaceResource = 4;
// The resource library that the build installs beside the program.
constexpr char kServerResourceLibraryFile[] = "corv.reslib";
constexpr DWORD kProgramPathLength = 4096;

}  // namespace

BEGIN_MESSAGE_MAP(CCorvApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, OnOpenRecentFile)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_FILE_USER_PROFILE, OnUserProfile)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CCorvApp::CCorvApp()
{
    EnableAutomation();
    g_pCorvApp = this;
}

CCorvApp::~CCorvApp()
{
    g_pCorvApp = nullptr;
}

CCorvApp* CCorvApp::GetApp()
{
    return g_pCorvApp;
}

BOOL CCorvApp::InitInstance()
{
    InstallHeapErrorHandler();
    m_bOleInitialized = SUCCEEDED(CoInitialize(nullptr));
    if (!m_bOleInitialized) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        return FALSE;
    }
    if (!RegisterGridWindowClass())
        return FALSE;

    m_nNewDocumentModel = 0;
    m_brushFace.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    m_brushShadow.CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    SetDialogBkColor(kDialogBackground, kDialogText);
    LoadStdProfileSettings(kRecentFileCount);
    Enable3dControls();

    auto docTemplate = std::make_unique<CCorvDocTemplate>(IDR_CORVTYPE, RUNTIME_CLASS(CCorvDoc),
                                                          RUNTIME_CLASS(CCorvChildWnd), RUNTIME_CLASS(CCorvView));
    docTemplate->SetContainerInfo(kContainerResource);
    docTemplate->SetServerInfo(kEmbeddingResource, kInPlaceResource, RUNTIME_CLASS(CInPlaceFrame));
    m_pDocTemplate = docTemplate.get();
    AddDocTemplate(docTemplate.release());
    const BOOL factoriesRegistered = COleObjectFactory::RegisterAll();

    // The command line decides how the frame starts, so it is read before the frame exists.
    CCorvCommandLineInfo info;
    ParseCommandLine(info);
    if (!CreateMainFrame(info.RunEmbedded(), info.RunAutomated()))
        return FALSE;
    EnableShellOpen();
    RegisterShellFileTypes(FALSE);

    // Started by COM: the clients' calls are all there is to do, and no client can reach a
    // process whose class objects are not registered.
    if (info.RunEmbedded() || info.RunAutomated())
        return factoriesRegistered || EndStartUp();
    if (!UpdateRegistration(info.m_nShellCommand, info.m_bRegisterOnly) || !StartInteractive())
        return EndStartUp();
    return TRUE;
}

BOOL CCorvApp::EndStartUp()
{
    DestroyMainFrame();
    return FALSE;
}

void CCorvApp::DestroyMainFrame()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        frame->DestroyWindow();
}

BOOL CCorvApp::CreateMainFrame(BOOL runEmbedded, BOOL runAutomated)
{
    std::unique_ptr<CMainFrame> frame(static_cast<CMainFrame*>(RUNTIME_CLASS(CMainFrame)->CreateObject()));
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return FALSE;
    frame->SetStartingUp(TRUE);
    frame->SetStartedBy(runEmbedded, runAutomated);
    m_pMainWnd = frame.release();
    return TRUE;
}

BOOL CCorvApp::UpdateRegistration(int shellCommand, BOOL registerOnly)
{
    if (shellCommand == CCommandLineInfo::AppUnregister) {
        COleObjectFactory::UpdateRegistryAll(FALSE);
        AfxOleUnregisterTypeLib(kCorvTypeLibrary, 0, 0, 0);
        return FALSE;
    }
    COleObjectFactory::UpdateRegistryAll(TRUE);
    RegisterServerResourceLibrary();
    if (!registerOnly)
        return TRUE;
    if (!AfxOleRegisterTypeLib(nullptr, kCorvTypeLibrary))
        AfxMessageBox("Error registering type library");
    return FALSE;
}

void CCorvApp::RegisterServerResourceLibrary()
{
    char program[kProgramPathLength] = "";
    const DWORD length = GetModuleFileName(nullptr, program, kProgramPathLength);
    if (length == 0 || length == kProgramPathLength) {
        Log(LogCategory::Registry, LogLevel::Error, "Resource library not registered: the program's path is unknown");
        return;
    }
    const std::string library = (std::filesystem::path(program).parent_path() / kServerResourceLibraryFile).string();
    const LONG result = RegisterResourceLibrary(GuidToString(kCorvApplicationClass).c_str(), library.c_str());
    if (result != ERROR_SUCCESS)
        Log(LogCategory::Registry, LogLevel::Error, "Resource library {} not registered: error {}", library, result);
}

BOOL CCorvApp::StartInteractive()
{
    auto* frame = static_cast<CMainFrame*>(m_pMainWnd);
    frame->DragAcceptFiles(TRUE);
    ShowMainWindow();
    frame->UpdateWindow();
    frame->SetStartingUp(FALSE);

    TCHAR lastLogin[kRegistryValueLength] = "";
    try {
        ReadRegistryValue(kCorvAppClassId, kLastLoginKey, lastLogin, kRegistryValueLength);
        m_strUserName = lastLogin;
    } catch (const char*) {
        // No operator has logged in yet: the name starts empty.
    }
    if (!LogInAtStart())
        return FALSE;
    frame->SetFocus();
    if (m_lpCmdLine != nullptr && *m_lpCmdLine != '\0')
        OpenDocumentFile(m_lpCmdLine);
    return TRUE;
}

BOOL CCorvApp::LogInAtStart()
{
    CLoginServerDriver loginServer;
    if (!loginServer.CreateDispatch(kLoginServerProgId)) {
        AfxMessageBox(IDS_NO_LOGIN_SERVER);
        return FALSE;
    }
    return LogIn(loginServer);
}

int CCorvApp::ExitInstance()
{
    // Only an operator who logged in replaces the last one; a start by COM or a registration
    // run has none to keep.
    if (m_bLoggedIn) {
        try {
            WriteRegistryValue(kCorvAppClassId, kLastLoginKey, m_strUserName);
        } catch (const char*) {
            // The name is a convenience for the next login; losing it is harmless.
        }
    }
    // A server started by COM ends with its last object, its hidden main window still there.
    DestroyMainFrame();
    const int exitCode = CWinApp::ExitInstance();
    if (m_bOleInitialized) {
        // Documents hold the hardware server's objects, which must go before the apartment.
        CWinApp::CloseAllDocuments(TRUE);
        COleObjectFactory::RevokeAll();
        CoUninitialize();
        m_bOleInitialized = FALSE;
    }
    return exitCode;
}

LONG CCorvApp::MainWindowHandle() const
{
    if (m_pMainWnd == nullptr)
        return 0;
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(m_pMainWnd->m_hWnd));
}

void CCorvApp::HideApplication()
{
    if (m_pMainWnd != nullptr) {
        m_pMainWnd->ShowWindow(SW_HIDE);
        m_pMainWnd->HideOwnedPopups();
    }
    AfxOleSetUserCtrl(FALSE);
    if (m_pMainWnd != nullptr)
        SetWindowPos(m_pMainWnd->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CCorvApp::ShowMainWindow()
{
    if (m_pMainWnd == nullptr)
        return;
    m_pMainWnd->ShowWindow(m_bMainWindowShown ? SW_RESTORE : m_nCmdShow);
    m_bMainWindowShown = TRUE;
}

BOOL CCorvApp::SaveAllModified()
{
    POSITION templatePosition = GetFirstDocTemplatePosition();
    while (templatePosition != nullptr) {
        auto* docTemplate = dynamic_cast<CCorvDocTemplate*>(GetNextDocTemplate(templatePosition));
        if (docTemplate != nullptr && !docTemplate->SaveModifiedUnheld())
            return FALSE;
    }
    return TRUE;
}

void CCorvApp::CloseAllDocuments()
{
    CWinApp::CloseAllDocuments(FALSE);
    HideApplication();
}

void CCorvApp::HideIfNoVisibleDocument()
{
    POSITION templatePosition = GetFirstDocTemplatePosition();
    while (templatePosition != nullptr) {
        CDocTemplate* docTemplate = GetNextDocTemplate(templatePosition);
        POSITION position = docTemplate->GetFirstDocPosition();
        while (position != nullptr) {
            auto* document = dynamic_cast<CCorvDoc*>(docTemplate->GetNextDoc(position));
            if (document != nullptr && document->GetVisible())
                return;
        }
    }
    HideApplication();
}

}  // namespace corvane::corv
