#include "corvhw/link/base/WaitThread.h"

#include "corvhw/link/base/ServerServices.h"

#include "shared/ErrorCodes.h"

CWaitThread::CWaitThread(int priority) : m_exitItem(*this)
{
    CCorvHWApp::LockServer();
    m_waitSet.Add(&m_exitItem, TRUE);
    m_bStoppable = TRUE;
    const HRESULT hr = Start(priority);
    if (FAILED(hr)) {
        CCorvHWApp::UnlockServer();
        ThrowErrorCode(hr);
    }
}

CWaitThread::~CWaitThread()
{
    CCorvHWApp::UnlockServer();
}

DWORD CWaitThread::Run()
{
    for (;;)
        m_waitSet.WaitOnce(FALSE, INFINITE);
}
