// CWinApp::Run in a program with windows: Qt's event loop, with the thread's message queue
// (posted messages, WM_QUIT, thread timers) and the incoming automation calls of the
// thread's apartment delivered inside it. EnsureUiApplication installs it. GUI thread only.
#pragma once

class CWinApp;

// Runs Qt's event loop until app.PumpMessage meets WM_QUIT (its code then in
// app.m_msgCur.wParam). Whenever the queue's descriptor is readable the queued messages are
// pumped; whenever the apartment's endpoint is readable its Dispatch runs. When the loop
// goes idle, app.OnIdle(0), OnIdle(1), ... run, one per pass, until one answers FALSE; the
// count starts over at 0 after anything else woke the loop. Messages and calls are also
// served inside modal loops (dialogs) run within it; idle processing is not. A program the user
// does not control (AfxOleSetUserCtrl(FALSE)) whose class objects no creator has used within
// ole::kUnclaimedServerLifetime withdraws them and ends.
void RunUiMessageLoop(CWinApp& app);
