// CDocumentStatusApplication: a document's switches of its status application (the status
// display and logging to file) and their pause around transfers and automatic set-ups, with
// what the last pause switched off. Part of CCorvDoc, which passes its members on to it; UI
// thread only.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corv {

class CCorvDoc;
class CSupervisorDriver;

class CDocumentStatusApplication {
public:
    explicit CDocumentStatusApplication(CCorvDoc& document) : m_document(document) {}
    CDocumentStatusApplication(const CDocumentStatusApplication&) = delete;
    CDocumentStatusApplication& operator=(const CDocumentStatusApplication&) = delete;

    // The view's Display and Log to File: on line, the status display (logging to file) goes
    // off when it is active and on when it is not, the wish recorded in the status client.
    // Off line nothing. While an automatic set-up runs only the request is kept, for
    // ResumeStatusApplicationAfter: the display (logging) is switched on when the set-up ends.
    void ToggleStatusDisplay();
    void ToggleLogging();
    // The view's Shutdown Status Application and File Logging: on line, logging to file stops
    // when active, then the status display when active.
    void ShutdownStatusApplication();
    // Before a transfer or an automatic set-up. With a supervisor client and the status
    // server running, the operator is asked (message 8200, Yes/No) to let the status display
    // and logging to file pause: Yes remembers what ran, switches both off and has the main
    // frame show it. FALSE when the operator said No, TRUE otherwise.
    BOOL SuspendStatusApplication();
    // Switches back on what the last pause switched off: logging to file when it ran, else
    // the status display when the server ran; each remembered flag is cleared as it is used.
    void ResumeStatusApplication();
    // An automatic set-up starts: with a supervisor client, the status requests of the view
    // wait for its end. The supervisor client, or null.
    CSupervisorDriver* NoteAutoSetup();
    // The automatic set-up ended: the request made meanwhile is carried out (the display, or
    // logging to file, switched on, and what the pause remembered of it forgotten), then
    // ResumeStatusApplication.
    void ResumeStatusApplicationAfter();
    BOOL IsAutoSetupRunning() const { return m_bStatusRequest; }

private:
    // Switches the status display (logging to file) on or off, the wish recorded in the
    // status client; nothing off line.
    void SwitchStatusDisplay(BOOL on);
    void SwitchLogging(BOOL on);

    // What the view asked for while an automatic set-up ran.
    enum class PendingStatus : SHORT { None = 0, Display = 1, Logging = 2 };

    CCorvDoc& m_document;
    // What the last status pause switched off.
    BOOL m_bStatusWasLogging = FALSE;
    BOOL m_bStatusWasRunning = FALSE;
    // An automatic set-up runs, and what the view asked for meanwhile.
    BOOL m_bStatusRequest = FALSE;
    PendingStatus m_pendingStatus = PendingStatus::None;
};

}  // namespace corvane::corv
