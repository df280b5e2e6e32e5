#include "platform/mfc/WinApp.h"

int CWinApp::Run()
{
    MSG peeked;
    for (;;) {
        LONG idleCount = 0;
        while (!PeekMessage(&peeked, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) {
        }
        do {
            if (!PumpMessage())
                return static_cast<int>(m_msgCur.wParam);
        } while (PeekMessage(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG count) { return count < 1; }

BOOL CWinApp::PumpMessage()
{
    if (!GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    DispatchMessage(&m_msgCur);
    return TRUE;
}
