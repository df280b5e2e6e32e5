/*
 * Takes a session off line after a short pause, on a thread that keeps session, semaphore and
 * server alive until its destructor. Launch goes on only if the semaphore was taken and the
 * document is not closing.
 */
#include "corvhw/link/session/GoOffLineThread.h"

#include "corvhw/link/base/ServerServices.h"
#include "corvhw/link/session/LinkSession.h"

namespace corvane::corvhw {

CGoOffLineThread::CGoOffLineThread(CLinkSession& session)
    : m_session(session), m_bAcquired(session.m_semaphore.Acquire())
{
    m_session.AddRef();
    CServerServices::LockServer();
}

CGoOffLineThread::~CGoOffLineThread()
{
    if (m_pDocument)
        m_pDocument->ReleaseLinkReference();
    // The semaphore is a member of the session, so it is given back before the session reference,
    // which may be the last.
    if (m_bAcquired)
        m_session.m_semaphore.Release();
    m_session.Release();
    CServerServices::UnlockServer();
}

void CGoOffLineThread::Launch(CLinkSession& session)
{
    // Counted: the creator's reference goes at the end of this call, the running one when
    // the thread ends.
    auto* thread = new CGoOffLineThread(session);
    if (thread->m_bAcquired && thread->HoldDocument() && FAILED(thread->Start(THREAD_PRIORITY_BELOW_NORMAL)))
        session.GoOffLine();
    thread->Release();
}

BOOL CGoOffLineThread::HoldDocument()
{
    ILinkDocument* document = m_session.GetServedDocument();
    // No document, or one on line and listed, needs no link reference; m_pDocument then stays null
    // and the destructor releases none.
    if (!document || (document->IsOnLine() && document->IsInOnLineList()))
        return TRUE;
    if (!document->AddLinkReference())
        return FALSE;
    m_pDocument = document;
    return TRUE;
}

DWORD CGoOffLineThread::Run()
{
    Sleep(kStartDelayMs);
    m_session.GoOffLine();
    return 0;
}

}  // namespace corvane::corvhw
