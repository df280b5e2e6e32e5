#include "platform/mfc/OleLock.h"

#include "platform/win32/Kernel.h"
#include "platform/win32/Messages.h"

#include <atomic>

namespace {

std::atomic<LONG> g_lockCount{0};
std::atomic<bool> g_userCtrl{true};
std::atomic<DWORD> g_serverThread{0};

}  // namespace

void AfxOleLockApp()
{
    ++g_lockCount;
}

void AfxOleUnlockApp()
{
    LONG count = g_lockCount.load();
    while (count > 0 && !g_lockCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count == 1 && !g_userCtrl)
        PostThreadMessage(g_serverThread, WM_QUIT, 0, 0);
}

BOOL AfxOleCanExitApp()
{
    return g_lockCount.load() == 0 ? TRUE : FALSE;
}

void AfxOleSetUserCtrl(BOOL bUserCtrl)
{
    if (!bUserCtrl) {
        // The last unlock posts WM_QUIT to this thread; a thread without a queue would lose it
        // when the first creation and the last release come before the thread's first look at
        // its queue.
        MSG ignored;
        PeekMessage(&ignored, nullptr, 0, 0, PM_NOREMOVE);
        g_serverThread = GetCurrentThreadId();
    }
    g_userCtrl = bUserCtrl != FALSE;
}

BOOL AfxOleGetUserCtrl()
{
    return g_userCtrl ? TRUE : FALSE;
}
