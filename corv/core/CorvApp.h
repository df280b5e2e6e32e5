// CCorvApp: the configuration server's application object. Started by hand it registers the
// program, logs the operator in and runs the main window; started by COM ("-Embedding",
// "-Automation") it only serves automation clients, with no window and no login. It keeps the
// operator's name, password and access level for the documents and answers the application's
// commands File New, Open, the recent files, Print Setup, User Profile and Help About.
//
// One object per process, made before main (see corv/main.cpp). UI thread only.
#pragma once

#include "platform/mfc/String.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Brush.h"

namespace corvane::corv {

class CCorvDoc;
class CCorvDocTemplate;
class CLoginServerDriver;

class CCorvApp : public CWinApp {
public:
    // The highest access level that may configure the system (installer 1, administrator 2).
    static constexpr SHORT kHighestConfiguringLevel = 2;

    // The operator fields start empty and the access level at 4, so that the login runs.
    CCorvApp();
    ~CCorvApp() override;

    // The application object; null when there is none.
    static CCorvApp* GetApp();

    // Start-up. FALSE ends the process: after registering or unregistering, when OLE or the
    // main window cannot be set up, or when no operator logs in.
    BOOL InitInstance() override;
    // Keeps the name of the operator who logged in this session as the last one, then the
    // base's end; its exit code.
    int ExitInstance() override;

    // Asks the operator to log in through loginServer until an operator with an access level
    // of kHighestConfiguringLevel or better does; a lesser level is told so (message 63860)
    // and asked again. FALSE when the server refuses or fails (the operator cancelled). On
    // success the operator's name, password and level are the application's.
    BOOL LogIn(CLoginServerDriver& loginServer);

    // The configuration-file dialog (Open when open, else Save As) starting in the folder
    // of the last choice when it still exists; the chosen path, whose folder is remembered,
    // or the empty string for Cancel.
    CString PromptConfigFileName(int kind, BOOL open, LPCTSTR title, LPCTSTR initialName);
    // TRUE (and the document) when a document of any template has that path open.
    BOOL FindOpenDocument(LPCTSTR path, CCorvDoc*& document);

    // Hands the process back to COM: the main window and its pop-ups are hidden, the main
    // window goes below every other window, and the application ends with its last
    // automation object.
    void HideApplication() override;
    // Shows the main window: the first time as the start-up asked (m_nCmdShow), later
    // restored.
    void ShowMainWindow();
    // Asks every document of every template that is not being closed and that no automation
    // client holds to save its changes (CCorvDocTemplate::SaveModifiedUnheld); FALSE as soon
    // as one refuses.
    BOOL SaveAllModified() override;
    // Closes every document without asking, then HideApplication.
    void CloseAllDocuments();
    using CWinApp::CloseAllDocuments;
    // HideApplication when no document shows a view.
    void HideIfNoVisibleDocument();

    // Opens the configuration file at path (a file given on the command line, chosen in File
    // Open or the recent files, or dropped on the main window), telling the operator of memory,
    // file and hardware-server failures; the document, or null after a failure.
    CDocument* OpenDocumentFile(LPCTSTR path) override;

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT id);
    void OnFilePrintSetup();
    void OnUserProfile();
    void OnAppAbout();

    // The operator: level as the login server gave it, name and password (in memory only).
    SHORT m_nAccessLevel = 4;
    CString m_strUserName;
    CString m_strPassword;
    // The SYSTEM_MODEL code the next new document gets (0: none chosen).
    LONG m_nNewDocumentModel = 0;
    // Solid brushes of COLOR_BTNFACE, the ground of the dialogs' static texts, and of
    // COLOR_BTNSHADOW; made by InitInstance.
    CBrush m_brushFace;
    CBrush m_brushShadow;
    // The one document template; owned by the application's document manager.
    CCorvDocTemplate* m_pDocTemplate = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateMainFrame(BOOL runEmbedded, BOOL runAutomated);
    // Destroys the main window, if any, and answers FALSE: start-up ends.
    BOOL EndStartUp();
    void DestroyMainFrame();
    // Writes or removes the registration as the command line asks; FALSE when start-up ends.
    BOOL UpdateRegistration(int shellCommand, BOOL registerOnly);
    // Marks the application object a server plug-in of the map program whose resource library
    // lies beside the program. The class's own registration is removed with the class.
    void RegisterServerResourceLibrary();
    BOOL StartInteractive();
    // Creates the login server and logs in; FALSE ends start-up.
    BOOL LogInAtStart();
    LONG MainWindowHandle() const;

    BOOL m_bOleInitialized = FALSE;
    BOOL m_bMainWindowShown = FALSE;
    BOOL m_bLoggedIn = FALSE;
};

// The rights line of the program, which the document's Copyright property answers. Built
// before main, gone at exit.
extern const CString g_strCopyrightBanner;

}  // namespace corvane::corv
