/*
 * Serves a wait set in an endless loop that ends by exception: the stop event signals the internal
 * exit item, whose handler throws out of WaitOnce and Run.
 */
#include "corvhw/link/base/WaitThread.h"

#include "corvhw/link/base/ServerServices.h"

#include "shared/ErrorCodes.h"

namespace corvane::corvhw {

CWaitThread::CWaitThread(int priority) : m_exitItem(*this)
{
    CServerServices::LockServer();
    m_waitSet.Add(&m_exitItem, TRUE);
    m_bStoppable = TRUE;
    const HRESULT hr = Start(priority);
    if (FAILED(hr)) {
        // The destructor does not run when the constructor throws, so the server lock is given
        // back here.
        CServerServices::UnlockServer();
        ThrowErrorCode(hr);
    }
}

CWaitThread::~CWaitThread()
{
    CServerServices::UnlockServer();
}

DWORD CWaitThread::Run()
{
    for (;;)
        m_waitSet.WaitOnce(FALSE, INFINITE);
}

}  // namespace corvane::corvhw
