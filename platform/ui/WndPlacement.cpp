/*
 * Passes placement questions and requests on to the Qt widget; without a widget they answer FALSE
 * or do nothing.
 */
#include "platform/ui/Wnd.h"

#include <QWidget>

BOOL CWnd::IsIconic() const
{
    return m_pWidget != nullptr && m_pWidget->isMinimized() ? TRUE : FALSE;
}

BOOL CWnd::IsZoomed() const
{
    return m_pWidget != nullptr && m_pWidget->isMaximized() ? TRUE : FALSE;
}

void CWnd::BringWindowToTop()
{
    if (m_pWidget != nullptr)
        m_pWidget->raise();
}

BOOL CWnd::SetForegroundWindow()
{
    if (m_pWidget == nullptr)
        return FALSE;
    m_pWidget->raise();
    m_pWidget->activateWindow();
    // TRUE means the request was made; the window system may still refuse activation.
    return TRUE;
}
