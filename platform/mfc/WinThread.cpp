/*
 * Runs a thread procedure on a thread of its own and ties the CWinThread object's life to it.
 * CreateThread passes the object to ThreadEntry, which notes it in t_currentThread; AfxEndThread
 * finds it there, lets it delete itself and ends the thread.
 */
#include "platform/mfc/WinThread.h"

namespace {

thread_local CWinThread* t_currentThread = nullptr;

}  // namespace

CWinThread::CWinThread(AFX_THREADPROC procedure, LPVOID parameter)
    : m_pfnThreadProc(procedure), m_pThreadParams(parameter)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize)
{
    // Always created suspended, so that the fields are set before the thread can end and
    // delete the object.
    DWORD threadId = 0;
    HANDLE thread = ::CreateThread(nullptr, stackSize, &CWinThread::ThreadEntry, this, createFlags | CREATE_SUSPENDED,
                                   &threadId);
    if (!thread)
        return FALSE;
    m_hThread = thread;
    m_nThreadID = threadId;
    if (createFlags & CREATE_SUSPENDED)
        return TRUE;
    ::ResumeThread(thread);
    // No member may be read after the resume: the thread may already have ended and deleted this
    // object.
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int priority)
{
    return ::SetThreadPriority(m_hThread, priority);
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

DWORD CWinThread::ThreadEntry(LPVOID self)
{
    auto* thread = static_cast<CWinThread*>(self);
    t_currentThread = thread;
    // AfxEndThread does not return, so no return statement follows.
    AfxEndThread(thread->m_pfnThreadProc(thread->m_pThreadParams), TRUE);
}

void AfxEndThread(UINT exitCode, BOOL bDelete)
{
    CWinThread* thread = t_currentThread;
    // Cleared before Delete, so that the pointer does not outlive the object.
    t_currentThread = nullptr;
    if (thread && bDelete)
        thread->Delete();
    ExitThread(exitCode);
}
