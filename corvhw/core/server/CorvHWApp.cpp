/*
 * Takes the server from start-up to exit and decides when it ends. Live objects are counted under
 * one critical section; the static functions and the link both arrive there through
 * CServerServices and CLinkServices. When the count returns to zero, the shutdown mark is set for
 * good. The main thread then either releases the application lock itself or is woken from its idle
 * wait by the shutdown event.
 */
#include "corvhw/core/server/CorvHWApp.h"

#include "corvhw/core/server/PriorityClass.h"

#include "shared/ErrorCodes.h"

#include "platform/log/Log.h"
#include "platform/mfc/CommandLineInfo.h"
#include "platform/mfc/ObjectFactory.h"
#include "platform/ole/Activation.h"

#include <atomic>

namespace corvane::corvhw {

namespace {

// The static getters load it once into a local, so that the null test and the use see the same
// pointer.
std::atomic<CCorvHWApp*> g_application{nullptr};
// Whether the framework's own idle work is still under way in the current idle phase.
BOOL g_bFrameworkIdle = FALSE;

class CLinkWaitRegistration final : public IMainThreadRegistration {
public:
    CLinkWaitRegistration(HANDLE handle, MainThreadCallback callback, LPVOID context)
        : m_registration(handle, callback, context)
    {
    }
    BOOL IsValid() const { return m_registration.IsValid(); }

private:
    CDispatcherRegistration m_registration;
};

HANDLE CreateShutdownEvent()
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!event)
        ThrowLastError();
    return event;
}

}  // namespace

class CCorvHWApp::CCountGuard {
public:
    explicit CCountGuard(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    CCountGuard(const CCountGuard&) = delete;
    CCountGuard& operator=(const CCountGuard&) = delete;
    ~CCountGuard() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION& m_section;
};

class CCorvHWApp::CLinkServices final : public IServerServices {
public:
    explicit CLinkServices(CCorvHWApp& application) : m_application(application) {}

    void LockServer() override { m_application.AddLiveObject(); }
    void UnlockServer() override { m_application.RemoveLiveObject(); }
    LONG GetLockCount() override { return m_application.CountLiveObjects(); }
    BOOL WaitWithDispatch(DWORD milliseconds) override
    {
        return m_application.m_pDispatcher->WaitWithDispatch(milliseconds);
    }
    // Null when the handle cannot be served. Throws the memory exception (CMemoryException*)
    // when the dispatcher's tables cannot grow.
    std::unique_ptr<IMainThreadRegistration> RegisterMainThreadWait(HANDLE handle, MainThreadCallback callback,
                                                                    LPVOID context) override
    {
        auto registration = std::make_unique<CLinkWaitRegistration>(handle, callback, context);
        if (!registration->IsValid())
            return nullptr;
        return registration;
    }

private:
    CCorvHWApp& m_application;
};

CCorvHWApp::CCorvHWApp() : m_dwMainThreadId(GetCurrentThreadId()), m_hShutdownEvent(CreateShutdownEvent())
{
    // Comes before the dispatcher and the services, because calls into this object's count enter
    // it. The services are published last: their wait uses m_pDispatcher without a null test.
    InitializeCriticalSection(&m_countGuard);
    m_pDispatcher = std::make_unique<CCentralizedDispatcher>(*this, m_hShutdownEvent);
    g_application = this;
    m_pLinkServices = std::make_unique<CLinkServices>(*this);
    SetServerServices(m_pLinkServices.get());
}

CCorvHWApp::~CCorvHWApp()
{
    // The service's registration and watcher go before the dispatcher they use.
    m_pApartmentService.reset();
    // Withdrawn while the dispatcher still exists, because of that unchecked use; the event is
    // closed only after the dispatcher that has it registered is gone.
    SetServerServices(nullptr);
    g_application = nullptr;
    m_pDispatcher.reset();
    CloseHandle(m_hShutdownEvent);
    DeleteCriticalSection(&m_countGuard);
}

BOOL CCorvHWApp::InitInstance(int argc, const char* const* argv)
{
    CCommandLineInfo info;
    AfxParseCommandLine(info, argc, argv);
    // S_FALSE, from a thread that was already initialised, counts as success and also needs its
    // CoUninitialize.
    m_bOleInitialized = SUCCEEDED(CoInitialize(nullptr));
    if (!m_bOleInitialized) {
        m_bInitFailed = TRUE;
        return FALSE;
    }
    if (info.RunEmbedded() || info.RunAutomated()) {
        m_pApartmentService = std::make_unique<CApartmentService>(*ole::CurrentApartment());
        // A server whose class object no client can reach would wait for one forever.
        m_bInitFailed = !COleObjectFactory::RegisterAll();
        return !m_bInitFailed;
    }
    const BOOL bRegister = info.m_nShellCommand != CCommandLineInfo::AppUnregister;
    m_bInitFailed = !COleObjectFactory::UpdateRegistryAll(bRegister);
    // FALSE on success too, since there is no loop to run; m_bInitFailed decides whether
    // ExitInstance returns 1 or the caller's code.
    return FALSE;
}

int CCorvHWApp::ExitInstance(int runCode)
{
    // Class objects are revoked and the service is released while COM is still initialised.
    // Clearing the flag afterwards keeps a second call from uninitialising twice.
    COleObjectFactory::RevokeAll();
    m_pApartmentService.reset();
    if (m_bOleInitialized)
        CoUninitialize();
    m_bOleInitialized = FALSE;
    return m_bInitFailed ? 1 : runCode;
}

BOOL CCorvHWApp::OnIdle(LONG count)
{
    // Count 0 opens a new idle phase. If the base wants more at 0 and is done at 1, the call with
    // 1 clears the flag and waits in the dispatcher; calls with 2 and up then skip the base until
    // the next 0.
    if (count == 0) {
        g_bFrameworkIdle = TRUE;
        if (CWinApp::OnIdle(0))
            return TRUE;
    } else if (g_bFrameworkIdle && CWinApp::OnIdle(count)) {
        return TRUE;
    }
    g_bFrameworkIdle = FALSE;
    return m_pDispatcher->DispatchPass();
}

DWORD CCorvHWApp::GetMainThreadId()
{
    const CCorvHWApp* application = g_application;
    return application ? application->m_dwMainThreadId : 0;
}

CCentralizedDispatcher* CCorvHWApp::GetDispatcher()
{
    CCorvHWApp* application = g_application;
    return application ? application->m_pDispatcher.get() : nullptr;
}

void CCorvHWApp::LockServer()
{
    CServerServices::LockServer();
}

void CCorvHWApp::UnlockServer()
{
    CServerServices::UnlockServer();
}

LONG CCorvHWApp::GetLockCount()
{
    return CServerServices::GetLockCount();
}

void CCorvHWApp::AddLiveObject()
{
    CCountGuard guard(m_countGuard);
    if (m_bShuttingDown)
        return;
    if (m_nLockCount++ == 0)
        AfxOleLockApp();
}

void CCorvHWApp::RemoveLiveObject()
{
    CCountGuard guard(m_countGuard);
    // With two objects, the first release reads 2 and returns; the second reads 1, leaves 0 and
    // goes on to shutdown. Once the mark is set the decrement is not evaluated, so the count stays
    // put.
    if (m_bShuttingDown || m_nLockCount-- != 1)
        return;
    if (GetCurrentThreadId() == m_dwMainThreadId)
        AfxOleUnlockApp();
    else if (!SetEvent(m_hShutdownEvent))
        Log(LogCategory::Server, LogLevel::Error, "server: the shutdown event could not be signalled (error {})",
            GetLastError());
    // Still under the guard: a main thread woken by the event blocks in IsShuttingDown until the
    // mark is set, so it cannot read the old value.
    m_bShuttingDown = TRUE;
}

void CCorvHWApp::RaisePriorityClass()
{
    CPriorityClass::Process().Raise();
}

void CCorvHWApp::LowerPriorityClass()
{
    CPriorityClass::Process().Lower();
}

LONG CCorvHWApp::CountLiveObjects()
{
    CCountGuard guard(m_countGuard);
    return m_nLockCount;
}

BOOL CCorvHWApp::IsShuttingDown()
{
    CCountGuard guard(m_countGuard);
    return m_bShuttingDown;
}

}  // namespace corvane::corvhw
