#include "platform/ui/Rect.h"

#include "platform/ui/Wnd.h"

#include <QWidget>

BOOL GetClientRect(HWND window, LPRECT rect)
{
    CWnd* found = CWnd::FromHandle(window);
    if (found == nullptr || found->GetWidget() == nullptr)
        return FALSE;
    const QSize size = found->GetWidget()->size();
    *rect = {0, 0, size.width(), size.height()};
    return TRUE;
}
