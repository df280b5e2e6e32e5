// CWinApp: the class library's application object as far as a program without windows
// uses it: the thread message loop with idle processing, run on the thread that calls Run.
#pragma once

#include "platform/win32/Messages.h"

class CWinApp {
public:
    CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp() = default;

    // The message loop of the calling thread: while the queue is empty, OnIdle(0), OnIdle(1),
    // ... until it returns FALSE; then messages are pumped until the queue is empty again,
    // and every message pumped starts the idle counts over at 0. Returns the exit code of
    // the WM_QUIT that ends it.
    virtual int Run();
    // Idle work for the given count; TRUE when more is wanted. The base has none to do past
    // count 0: TRUE for a count below 1, else FALSE.
    virtual BOOL OnIdle(LONG count);
    // Takes one message (blocking until there is one) into m_msgCur and dispatches it;
    // FALSE when it was WM_QUIT (not dispatched; its exit code in m_msgCur.wParam).
    virtual BOOL PumpMessage();

    // The message PumpMessage took last.
    MSG m_msgCur{};
};
