/*
 * Implements window geometry calls on top of Qt widgets. Each call turns its handle into a widget
 * through the CWnd registered for it, and returns FALSE before touching anything when either is
 * absent. Sizes passed in and out include the frame, whereas Qt sizes a widget without it, so the
 * code converts between the two.
 */
#include "platform/ui/Rect.h"

#include "platform/ui/Wnd.h"

#include <QWidget>

namespace {

QWidget* WidgetOf(HWND window)
{
    CWnd* found = CWnd::FromHandle(window);
    return found == nullptr ? nullptr : found->GetWidget();
}

}  // namespace

BOOL GetClientRect(HWND window, LPRECT rect)
{
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr)
        return FALSE;
    const QSize size = widget->size();
    *rect = {0, 0, size.width(), size.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr)
        return FALSE;
    // A child has no frame, so its origin is mapped to the screen instead. Right and bottom are
    // exclusive and are computed from the width and height, because QRect::right() is one pixel
    // less.
    const QRect frame = widget->isWindow() ? widget->frameGeometry()
                                           : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    *rect = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr)
        return FALSE;
    if (insertAfter == HWND_BOTTOM && (flags & SWP_NOZORDER) == 0)
        widget->lower();
    // A top-level window's move places its frame; its size is that of its client area.
    if ((flags & SWP_NOMOVE) == 0)
        widget->move(x, y);
    if ((flags & SWP_NOSIZE) == 0) {
        // With a frame adding 2 by 30 pixels, a request for 200 by 130 resizes the widget to 198
        // by 100. For a child the difference is zero.
        const QSize frameExtra = widget->frameGeometry().size() - widget->size();
        const QSize size(cx - frameExtra.width(), cy - frameExtra.height());
        // A dialog keeps the size it is given: the operator cannot drag it to another.
        if (widget->minimumSize() == widget->maximumSize())
            widget->setFixedSize(size);
        else
            widget->resize(size);
    }
    if ((flags & SWP_SHOWWINDOW) == 0)
        return TRUE;
    const bool activate = (flags & SWP_NOACTIVATE) == 0;
    const bool quiet = widget->testAttribute(Qt::WA_ShowWithoutActivating);
    // Qt reads this attribute while showing, so it has to be set before show(); the earlier value
    // is put back afterwards so that later shows behave as before.
    widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    widget->show();
    widget->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    if (activate)
        widget->activateWindow();
    return TRUE;
}
