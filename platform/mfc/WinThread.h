// CWinThread: the class library's thread object, as far as worker threads use it: a thread
// procedure run on a thread of its own, and the object's end when the thread ends.
#pragma once

#include "platform/win32/Kernel.h"

using AFX_THREADPROC = UINT (*)(LPVOID parameter);

class CWinThread {
public:
    // The thread runs procedure(parameter); its result is the thread's exit code, and the
    // thread then ends through AfxEndThread(code, TRUE).
    CWinThread(AFX_THREADPROC procedure, LPVOID parameter);
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    // Closes the thread handle (which does not stop a thread still running).
    virtual ~CWinThread();

    // Starts the thread (suspended with CREATE_SUSPENDED; stackSize 0 is the default).
    // FALSE, with the last error set, when it cannot be created; m_hThread and
    // m_nThreadID then stay cleared.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0);
    // The previous suspend count, or (DWORD)-1 with the last error set.
    DWORD ResumeThread();
    BOOL SetThreadPriority(int priority);

    // Called on the ending thread by AfxEndThread(code, TRUE): deletes the object when
    // m_bAutoDelete is set. Overrides may end the object's life in other ways; after it
    // the ending thread no longer touches the object.
    virtual void Delete();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

private:
    static DWORD ThreadEntry(LPVOID self);

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
};

// Ends the calling thread with exitCode; with bDelete, first calls Delete on the thread's
// CWinThread (when the thread was started by one). The stack is unwound: destructors run,
// and a catch (...) on the way must rethrow.
[[noreturn]] void AfxEndThread(UINT exitCode, BOOL bDelete = TRUE);
