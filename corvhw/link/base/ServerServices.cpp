#include "corvhw/link/base/ServerServices.h"

#include "platform/win32/Kernel.h"

#include <atomic>

namespace corvane::corvhw {

namespace {

class CStandInServices final : public IServerServices {
public:
    BOOL WaitWithDispatch(DWORD ms) override
    {
        Sleep(ms);
        return TRUE;
    }
    void LockServer() override { ++m_lockCount; }
    void UnlockServer() override { --m_lockCount; }
    LONG GetLockCount() override { return m_lockCount; }

private:
    // Atomic, so that threads locking and unlocking at the same time lose no count.
    std::atomic<LONG> m_lockCount{0};
};

CStandInServices g_standIn;
std::atomic<IServerServices*> g_services{&g_standIn};

}  // namespace

std::unique_ptr<IMainThreadRegistration> IServerServices::RegisterMainThreadWait(HANDLE, MainThreadCallback, LPVOID)
{
    return nullptr;
}

void SetServerServices(IServerServices* services)
{
    // Only the pointer changes: a lock count kept by the former services is not carried over.
    g_services = services ? services : &g_standIn;
}

BOOL CServerServices::WaitWithDispatch(DWORD ms)
{
    return g_services.load()->WaitWithDispatch(ms);
}

std::unique_ptr<IMainThreadRegistration> CServerServices::RegisterWait(HANDLE handle, MainThreadCallback callback,
                                                                       LPVOID context)
{
    return g_services.load()->RegisterMainThreadWait(handle, callback, context);
}

void CServerServices::LockServer()
{
    g_services.load()->LockServer();
}

void CServerServices::UnlockServer()
{
    g_services.load()->UnlockServer();
}

LONG CServerServices::GetLockCount()
{
    return g_services.load()->GetLockCount();
}

}  // namespace corvane::corvhw
