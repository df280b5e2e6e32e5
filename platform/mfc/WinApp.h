// CWinApp: the class library's application object. One object per process (AfxGetApp), made
// before main and living until the process ends. Its members belong to the main thread.
//
// A program without windows uses the thread message loop with idle processing (Run). A
// program with windows links the window layer (platform/ui), which installs Qt's event loop
// in Run (AfxSetRunLoop, done by EnsureUiApplication) and defines the members marked
// "window layer" below; programs without windows never call those.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DocManager.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Messages.h"

#include <memory>
#include <vector>

class CCommandLineInfo;
class CRecentFileList;
class CWnd;

class CWinApp : public CCmdTarget {
public:
    // appName null: the application's name is string AFX_IDS_APP_TITLE when a string table
    // has it (looked up in AfxWinInit), else the program's file name without its folder.
    explicit CWinApp(LPCTSTR appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    // The objects the application owns (document templates with their documents, the
    // recent-file list) go with it.
    ~CWinApp() override;

    // Start-up; FALSE ends the program (AfxWinMain then calls ExitInstance, not Run). The
    // base does nothing: TRUE.
    virtual BOOL InitInstance();
    // End; the program's exit code. The base writes the recent-file list to the profile and
    // answers m_msgCur.wParam, the code of the WM_QUIT that ended Run.
    virtual int ExitInstance();

    // The message loop of the calling thread, then ExitInstance, whose code it answers. The
    // window layer's loop when one is installed; otherwise: while the queue is empty,
    // OnIdle(0), OnIdle(1), ... until it returns FALSE; then messages are pumped until the
    // queue is empty again, and every message pumped starts the idle counts over at 0. A program
    // the user does not control (AfxOleSetUserCtrl(FALSE)) whose class objects no creator has
    // used within ole::kUnclaimedServerLifetime withdraws them and ends.
    virtual int Run();
    // Idle work for the given count; TRUE when more is wanted. The base has none to do past
    // count 0: TRUE for a count below 1, else FALSE.
    virtual BOOL OnIdle(LONG count);
    // Takes one message (blocking until there is one) into m_msgCur and dispatches it;
    // FALSE when it was WM_QUIT (not dispatched; its exit code in m_msgCur.wParam).
    virtual BOOL PumpMessage();

    // Documents. AddDocTemplate (window layer) gives the application the template, which it
    // then owns, and starts the document manager. The others work through the manager; with
    // no template added there are no documents: OpenDocumentFile answers null,
    // SaveAllModified TRUE, the positions null, the commands do nothing.
    void AddDocTemplate(CDocTemplate* docTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& position) const;
    // Opens the file in the template that matches it best (the document when it is already
    // open); null after a failure, which has been reported to the user.
    virtual CDocument* OpenDocumentFile(LPCTSTR fileName);
    // Asks every modified document to save; FALSE as soon as one is refused.
    virtual BOOL SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments(BOOL endSession);
    // Adds path to the recent-file list, when there is one.
    virtual void AddToRecentFileList(LPCTSTR pathName);
    // Called by the main frame's close once it has hidden itself, before the documents are
    // closed: the rest of the program leaves the screen. The base has nothing more to hide.
    virtual void HideApplication();

    // Commands; the application's message map names the ones it offers. OnFileNew opens a new
    // document of the first template; OnFileOpen asks for a file name with the file dialog
    // and opens it; OnFilePrintSetup (window layer) runs the print set-up dialog on
    // m_hDevMode and m_hDevNames, which take the printer chosen on OK.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    // ID_FILE_MRU_FILE1 .. ID_FILE_MRU_FILE16: opens that recent file; an entry whose open
    // fails is removed. TRUE (the command was handled) for an entry that exists.
    BOOL OnOpenRecentFile(UINT id);

    // The profile: SetRegistryKey places it in the registry at
    // HKEY_CURRENT_USER\Software\<key>\<profile name>; without it at
    // HKEY_CURRENT_USER\Software\<profile name>. The profile name is the application's name.
    void SetRegistryKey(LPCTSTR registryKey);
    // Makes the recent-file list of maxMRU entries (none for 0; at most 16) and reads it from
    // the profile's section "Recent File List".
    void LoadStdProfileSettings(UINT maxMRU = 4);
    // A value of a section; defaultValue (the empty string for null) when there is none.
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    // Sets a value (REG_SZ); a null value removes it, a null entry the whole section. FALSE
    // when the registry refused.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);

    // Feeds the program's arguments (AfxWinInit) to info, as AfxParseCommandLine does.
    void ParseCommandLine(CCommandLineInfo& info);
    // The look of dialogs (window layer): their background and text colours. Qt draws the
    // controls in 3D already, so Enable3dControls has nothing to do: TRUE.
    void SetDialogBkColor(COLORREF background, COLORREF text);
    BOOL Enable3dControls();
    // Shell integration. RegisterShellFileTypes writes, for every template
    // with a file extension and type id, HKEY_CLASSES_ROOT\<ext> = <type id>,
    // HKEY_CLASSES_ROOT\<type id> = <type name> and its shell\open\command, the program with
    // "%1". There is no shell to send open requests, so EnableShellOpen only notes that the
    // program accepts them.
    void EnableShellOpen();
    void RegisterShellFileTypes(BOOL compat = FALSE);

    // The application's name, the program's file name without folder, the registry key and
    // profile name (null until set); they point into the application's own strings.
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    // The arguments after the program's name, joined by single blanks (empty when none).
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 1;  // SW_SHOWNORMAL
    BOOL m_bShellOpen = FALSE;

    // The main window, set by the program; not owned (it is destroyed as a window is).
    CWnd* m_pMainWnd = nullptr;
    // Made by LoadStdProfileSettings; owned by the application. Null when there is none.
    CRecentFileList* m_pRecentFileList = nullptr;
    // The printer set-up of the print dialogs (GlobalMemory.h blocks), owned by the
    // application; null for the default printer.
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;

    // The message PumpMessage took last.
    MSG m_msgCur{};

    // The document manager (DocManager.h), made by AddDocTemplate; null until then.
    std::unique_ptr<CDocManager> m_pDocManager;

    DECLARE_MESSAGE_MAP()

private:
    friend void AfxWinInit(int argc, const char* const* argv);

    CString ProfileKeyPath(LPCTSTR section) const;

    CWinApp* m_pPreviousApp;  // the application object again after this one's end (tests make several)
    CString m_strAppName;
    CString m_strExeName;
    CString m_strRegistryKey;
    CString m_strCmdLine;
    std::vector<CString> m_arguments;
    std::unique_ptr<CRecentFileList> m_recentFiles;
};

// The application object, or null before its construction and after its end (when another
// was made before it and still lives, that one again).
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
// The application's name, or null when there is no application.
LPCTSTR AfxGetAppName();

// Gives the application the program's arguments (m_lpCmdLine, ParseCommandLine) and fills in
// the names the constructor left open. Main thread, before InitInstance.
void AfxWinInit(int argc, const char* const* argv);

// The loop Run runs in place of its own: it returns once a WM_QUIT was pumped (its code in
// app.m_msgCur.wParam). Installed by the window layer; null restores the layer's own loop.
using AFX_RUNLOOP = void (*)(CWinApp& app);
void AfxSetRunLoop(AFX_RUNLOOP loop);
