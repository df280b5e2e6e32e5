// CFrameWnd: a top-level window with the menu, accelerators and title of a resource id, and
// around one active view. Frames are made on the heap (new, or their runtime class's
// CreateObject) and delete themselves when their window is destroyed (PostNcDestroy).
//
// Commands (menu items, accelerators, SendMessage(WM_COMMAND)) go to the active view (which
// passes them to its document), then to the frame's own message map, then to the
// application. Before a menu opens each item asks the same route for its update handler;
// an item no one handles is disabled. The recent-file item ID_FILE_MRU_FILE1 stands for the
// application's recent-file list: one item per entry, or the item itself disabled when the
// list is empty. The frame's message map answers ID_APP_EXIT by closing the main window
// (OnClose), which ends the application. GUI thread only.
#pragma once

#include "platform/ui/WindowStyles.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/Messages.h"

#include <memory>
#include <set>
#include <vector>

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CFrameMenu;
class CView;
class QAction;

// Frame styles of LoadFrame: the active document's title joins the frame's (FWS_ADDTOTITLE),
// in front of it with FWS_PREFIXTITLE.
inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
inline constexpr DWORD FWS_PREFIXTITLE = 0x00004000;

// What a new frame is made for: the view class to create in it and the document it shows.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// System commands (the window's system menu), with the Windows values.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// The sizes a window may take (WM_GETMINMAXINFO); only the smallest tracking size is used.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the frame's window: title string resourceId (up to its first '\n'), menu and
    // accelerator table resourceId when there are such resources, style as given
    // (WS_OVERLAPPEDWINDOW and the FWS_ bits). With a context, its view is created as the
    // frame's active view. The window stays hidden until shown (ActivateFrame, ShowWindow).
    // FALSE when the view cannot be made; nothing of the frame remains then but the object.
    virtual BOOL LoadFrame(UINT resourceId, DWORD defaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    // Destroys the window (and its views); the frame is deleted (PostNcDestroy). The
    // application's main window is then cleared.
    void DestroyWindow() override;

    CView* GetActiveView() const { return m_pViewActive; }
    // Makes view the active one; with notify the views hear of it (OnActivateView).
    void SetActiveView(CView* view, BOOL notify = TRUE);
    // The active view's document; null without one.
    virtual CDocument* GetActiveDocument();
    // The frame whose view has the user's attention: the frame itself here, the active child
    // of an MDI frame.
    virtual CFrameWnd* GetActiveFrame();
    // Shows the frame (nCmdShow -1: normally) and brings it to the front.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Initial update of the views of document (null: the active document); with makeVisible
    // the frame is shown.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

    // The title (without a document's): string resourceId's first field, or SetTitle's.
    void SetTitle(LPCTSTR title);
    CString GetTitle() const { return m_strTitle; }
    // Puts title and the active document's title together in the window caption when the
    // style has FWS_ADDTOTITLE: "<title> - <doc>" ("<doc> - <title>" with FWS_PREFIXTITLE).
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR documentName);

    // Shows text in the status bar at the foot of the frame's window (which appears with the
    // first text) until the next text. A frame without a window of its own (an MDI child)
    // shows nothing.
    void SetMessageText(LPCTSTR text);

    // The close of the window (its close button, the system menu). The main window asks every
    // document to save (SaveAllModified), hides itself (and the program: HideApplication),
    // closes the documents, destroys itself and ends the application's loop (WM_QUIT 0);
    // while clients still hold objects it stays, hidden, and the program is theirs
    // (AfxOleSetUserCtrl(FALSE)). Any other frame asks its document (CanCloseFrame) and
    // closes it when it showed its last view, else destroys only itself.
    virtual void OnClose();
    // Before the operator's system command takes effect (the close box): the frame's chance to
    // grey or enable its system commands. The base does nothing.
    virtual void OnInitMenu();
    // Greys (enable FALSE) or enables a system command; all are enabled at first. A greyed
    // SC_CLOSE refuses the close box; the other commands are the window system's, which
    // offers them whatever the frame says.
    void EnableSystemCommand(UINT command, BOOL enable);
    BOOL IsSystemCommandEnabled(UINT command) const;
    // The close box: OnInitMenu, then OnClose unless SC_CLOSE is greyed.
    void OnSystemClose();
    // Files dropped on the frame (DragAcceptFiles): the frame comes to the front and the
    // application opens each (CWinApp::OpenDocumentFile).
    void OnDropFiles(const std::vector<CString>& paths) override;

    // Asked once, when the window is made: a ptMinTrackSize above 0 is the smallest size in
    // pixels the operator can give it. The base sets no limit.
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);

    // WM_COMMAND (LOWORD(wParam) the command id) routes the command as a menu item would, when
    // its update does not disable it: answers 1 when it was handled, 0 otherwise. WM_CLOSE
    // calls OnClose. WM_KEYDOWN (wParam the virtual key), a key a window of the frame passed
    // on, runs the command of the frame's accelerator for it, else of the main window's, with
    // the modifier keys GetKeyState answers. Other messages answer 0.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // SendMessage once the event loop runs again, so that the message may end what the
    // caller is in the middle of; a frame gone by then gets nothing. A key takes the modifier
    // keys down when it was posted along. TRUE.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Active view, own message map, application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    // ID_APP_EXIT: OnClose of the application's main window.
    void OnAppExit();
    // ID_VIEW_TOOLBAR and ID_VIEW_STATUS_BAR: the frame's bar of that control id shows or
    // hides, and its item is checked while it shows. A frame without the bar leaves the
    // command to the next target.
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* cmdUI);

    // The number of this frame among its document's frames (0 when it is the only one).
    int m_nWindow = 0;
    // The frame's style as LoadFrame was given it.
    DWORD m_dwStyle = 0;

    // The menu item of command id (the first one of the frame's menu), for tests that read or
    // press it; null when the menu has none.
    QAction* FindMenuItem(UINT id) const;

    // For views: widget (a view's) becomes the frame's client, owned by the frame's window.
    virtual void SetViewWidget(QWidget* widget);
    // The frame's own menu; null when it has none.
    CFrameMenu* GetFrameMenu() const { return m_pMenu.get(); }

protected:
    // Creates the view of context in the frame; null when the view class cannot make one.
    CView* CreateView(CCreateContext* context, UINT id);
    // After the window is gone: deletes the frame.
    virtual void PostNcDestroy();
    // Destroys the frame's views (each leaves its document).
    void DestroyViews();
    // The menu and accelerators of resourceId, the accelerators working inside shortcutHost.
    void BuildMenu(UINT resourceId, QWidget* shortcutHost);
    // Shows menu (the frame's own, or an MDI child's) in the frame's menu bar, its commands
    // routed by this frame; null empties the bar.
    void ShowMenu(CFrameMenu* menu);
    // The icon of resourceId on the window; without one, the main window's.
    void ShowIcon(UINT resourceId);
    // Applies OnGetMinMaxInfo's smallest size to the window.
    void ApplyMinTrackSize();
    // The caption the window shows.
    void SetCaption(const CString& caption);
    // The title of resourceId's string (its first field) and the style.
    void TakeResourceTitle(UINT resourceId, DWORD style);

    CString m_strTitle;

    DECLARE_MESSAGE_MAP()

private:
    class FrameWindow;

    LRESULT TranslateAcceleratorKey(UINT key);

    std::set<UINT> m_greyedSystemCommands;
    CView* m_pViewActive = nullptr;
    std::vector<CView*> m_views;  // made in this frame; each ends with its window
    std::unique_ptr<FrameWindow> m_pMainWindow;
    std::unique_ptr<CFrameMenu> m_pMenu;
};
