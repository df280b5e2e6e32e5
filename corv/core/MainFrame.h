// CMainFrame: the configuration server's main window, holding a child frame for each open
// document, a toolbar of the common commands and a status bar whose right-hand panes show
// the active document's supervisor association and its status server's display and logging
// switches as pictures with tool tips, and its system model and on-line state on a green (on
// line) or red ground. It takes the active document on line and broadcasts a message to the
// switcher's monitors. While that document's view is busy with a transfer the window does not
// close from its close box.
// Its caption stays the program's title whatever document is active. It is told during
// start-up how the process was started. UI thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"

class CCmdUI;
class CDocument;

namespace corvane::corv {

class CCorvDoc;
struct FrameDocumentState;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    // As the base, without FWS_ADDTOTITLE; then the toolbar and the status bar. FALSE when
    // any of them cannot be made.
    BOOL LoadFrame(UINT resourceId, DWORD defaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    // The bars first, then as the base.
    void DestroyWindow() override;

    // TRUE from the frame's creation until the interactive start-up has shown it.
    void SetStartingUp(BOOL startingUp) { m_bStartingUp = startingUp; }
    BOOL IsStartingUp() const { return m_bStartingUp; }
    // How COM started the process (CCommandLineInfo::RunEmbedded, RunAutomated).
    void SetStartedBy(BOOL runEmbedded, BOOL runAutomated)
    {
        m_bRunEmbedded = runEmbedded;
        m_bRunAutomated = runAutomated;
    }
    BOOL IsRunEmbedded() const { return m_bRunEmbedded; }
    BOOL IsRunAutomated() const { return m_bRunAutomated; }

    // Runs the status panes' update handlers at once.
    void UpdateStatusBar();

    // The grid cells copied last, for pasting into another document's grid, and where the
    // next paste goes in them; Copy and Cut empty the store, every paste starts at 0.
    std::vector<std::unique_ptr<CObject>>& GetCopiedCells() { return m_copiedCells; }
    void ClearCopiedCells() { m_copiedCells.clear(); }
    LONG GetPastePosition() const { return m_nPastePosition; }
    void SetPastePosition(LONG position) { m_nPastePosition = position; }

    // For tests that read what the bars show.
    CToolBar& GetToolBar() { return m_wndToolBar; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }

    // The close of the main window, as the base's with two differences: an active document
    // that automation clients hold is not asked whether the window may close, and without an
    // active document only the documents that no client holds are asked to save their changes
    // (CCorvApp::SaveAllModified); held documents stay their clients' to save or drop. A
    // refusal keeps the window. The program then hides, closes its documents and, unless
    // clients still hold objects, ends. With an active document: closed when no other frame
    // shows it, whatever its auto-delete flag, else this window alone goes.
    void OnClose() override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    // Greys the system commands while the active document's view is busy with a transfer.
    void OnInitMenu() override;

    void OnUpdateModelPane(CCmdUI* cmdUI);
    void OnUpdateSupervisorPane(CCmdUI* cmdUI);
    void OnUpdateStatusPane(CCmdUI* cmdUI);
    void OnUpdateTransfer(CCmdUI* cmdUI);
    void OnUpdateGoOnLine(CCmdUI* cmdUI);
    // The active document goes on line, without a sink.
    void OnGoOnLine();
    // The Broadcast Message dialog; OK sends its text to the active document's
    // MonitorBroadcastMessage, without a sink. Nothing without an active document.
    void OnBroadcast();

    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<CObject>> m_copiedCells;
    LONG m_nPastePosition = 0;
    BOOL CreateToolBar();
    BOOL CreateStatusBar();
    // Loads the six pictures, their magenta ground made the button face.
    void LoadPictures();
    CCorvDoc* ActiveCorvDocument();
    BOOL ShownInOtherFrame(CDocument& document) const;
    FrameDocumentState ActiveDocumentState();

    BOOL m_bStartingUp = FALSE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    // Each pair: the "off" picture (not associated, disabled), then the "on" one.
    CBitmap m_supervisorPictures[2];
    CBitmap m_statusPictures[2];
    CBitmap m_loggingPictures[2];
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
};

}  // namespace corvane::corv
