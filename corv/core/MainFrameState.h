// What the main frame shows of its active document, as plain functions of the document's
// state, so that the status pane and the commands' enabling are decided without a window.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

namespace corvane::corv {

// The status bar's model pane: its text and the colour of its ground.
struct ModelStatePane {
    CString text;
    COLORREF ground;
};

// The pane of a document of system model `model` (the SYSTEM_MODEL codes), on line or not.
ModelStatePane ModelStatePaneOf(int model, bool onLine);

// A status picture: the "on" one of its pair (associated, enabled) or the other, and its
// tool tip (empty for none).
struct StatusPicture {
    bool on;
    const char* tip;
};

// The supervisor picture: associated only for a ZVT 6900 document (model 5) that is
// associated with a supervisor.
StatusPicture SupervisorPictureOf(int model, bool associated);
// The System Status picture, enabled while the status display shows; the Event Logging
// picture, enabled while the status server logs to file.
StatusPicture SystemStatusPictureOf(bool displayShown);
StatusPicture EventLoggingPictureOf(bool loggingToFile);

// What the frame's commands need to know of the active document.
struct FrameDocumentState {
    bool hasDocument = false;
    bool onLine = false;
    bool busy = false;  // a transfer runs in the document's view
    bool goingOnLine = false;
    bool hasComPort = false;  // its on-line set-up names a communication port
};

// Go On-Line: a document off line, not going on line, with a communication port.
bool CanGoOnLine(const FrameDocumentState& state);

// Download and Upload: a document on line whose view is not busy.
bool CanTransfer(const FrameDocumentState& state);

}  // namespace corvane::corv
