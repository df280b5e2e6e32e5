/*
 * Gives windows written against the class library's calls a body of Qt widgets. A custom window is
 * a frame holding a canvas, which is the client area, and two scroll bars; Qt's events on the
 * canvas become On... calls, and the user's scroll actions become scroll codes whose handler
 * decides the new position. The in-place edit and list are Qt widgets with a key filter in front.
 * A window object and its widget may end in either order: the widget's destroyed signal detaches
 * the object, and DestroyWindow cuts that signal before it removes the widget.
 */
#include "platform/ui/CustomWnd.h"

#include "platform/ui/CursorFile.h"
#include "platform/ui/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// The Windows SB_ numbers. They are what OnScrollHorz and OnScrollVert receive as their code.
constexpr UINT kScrollLineUp = 0;
constexpr UINT kScrollLineDown = 1;
constexpr UINT kScrollPageUp = 2;
constexpr UINT kScrollPageDown = 3;
constexpr UINT kScrollThumbPosition = 4;
constexpr UINT kScrollThumbTrack = 5;
constexpr UINT kScrollTop = 6;
constexpr UINT kScrollBottom = 7;
constexpr UINT kScrollEnd = 8;

struct KeyMapping {
    int qtKey;
    UINT virtualKey;
};

// Keys whose Qt code differs from the virtual key. Two Qt keys may share one: Qt reports Shift+Tab
// as Backtab, so a handler that sees VK_TAB has to look at the shift state to tell the direction.
constexpr KeyMapping kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Minus, VK_OEM_MINUS},
};

// Qt's buttons are those held after the event, so a press includes its own button and a release no
// longer does.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= kMouseLeft;
    if (buttons & Qt::RightButton)
        flags |= kMouseRight;
    if (modifiers & Qt::ShiftModifier)
        flags |= kMouseShift;
    if (modifiers & Qt::ControlModifier)
        flags |= kMouseControl;
    return flags;
}

POINT PointOf(const QPointF& position)
{
    const QPoint point = position.toPoint();
    return POINT{point.x(), point.y()};
}

// Right and bottom are exclusive in a RECT, whereas QRect::right() is the last pixel inside. A
// QRect at 10, 20 sized 30 by 40 becomes 10, 20, 40, 60, which is why width and height are added
// here; QRectOf is the inverse.
RECT RectOf(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect QRectOf(const RECT& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The key data of a key-down: the repeat count, and bit 30 for a repeated key.
UINT KeyFlags(const QKeyEvent& event)
{
    // Key handlers get only the upper word of the window system's key data, where bit 30 lands on
    // bit 14, 0x4000.
    return event.isAutoRepeat() ? 0x4000u : 0u;
}

// The character a key event typed, in the program's 8-bit encoding; 0 for none.
UINT CharOf(const QKeyEvent& event)
{
    // The window system types a line feed for Ctrl+Enter and a carriage return for plain Enter;
    // Qt's text need not make that difference.
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && (event.modifiers() & Qt::ControlModifier))
        return '\n';
    const QByteArray bytes = event.text().toLocal8Bit();
    // A character that takes several bytes, such as an accented letter in a UTF-8 locale, does not
    // fit one OnChar and counts as none.
    if (bytes.size() != 1)
        return 0;
    // Going through unsigned char keeps codes from 128 up from turning into huge numbers.
    return static_cast<unsigned char>(bytes[0]);
}

// Hands a key to its filter; TRUE when the filter took it.
template <typename Filter>
bool Filtered(const Filter& keyFilter, const std::function<BOOL(UINT)>& charFilter, QKeyEvent& event)
{
    // Lives until the function returns, so both filters run with this event's modifiers in force.
    const CKeyStateScope keys((event.modifiers() & Qt::ShiftModifier) != 0,
                              (event.modifiers() & Qt::ControlModifier) != 0,
                              (event.modifiers() & Qt::AltModifier) != 0);
    const UINT key = VirtualKeyOfQtKey(event.key());
    // The character is offered only when the key was not taken, and either filter may be unset. Qt
    // delivers key and character in one event, so both steps happen here.
    if (key != 0 && keyFilter && keyFilter(key, (event.modifiers() & Qt::ControlModifier) != 0))
        return true;
    const UINT ch = CharOf(event);
    return ch != 0 && charFilter && charFilter(ch);
}

// Gives the edit's and the list's keys to their filters first.
class KeyFilter : public QObject {
public:
    // Takes pointers to the owner's filters, not copies, so a filter set after the window was made
    // still applies. The pointers must hold for as long as this object is installed; the owners
    // remove it in DestroyWindow.
    KeyFilter(std::function<BOOL(UINT, BOOL)>* keyFilter, std::function<BOOL(UINT)>* charFilter)
        : m_pKeyFilter(keyFilter), m_pCharFilter(charFilter)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            // The edit's own keys (Delete, the arrows, typing) beat the frame's accelerators.
            auto* key = static_cast<QKeyEvent*>(event);
            // Accepting this event makes Qt send the key on as an ordinary key press instead of
            // firing a shortcut. Combinations with Ctrl or Alt are left alone and can still reach
            // the accelerators.
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier)
                event->accept();
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            // A key that was taken stops here and the widget never sees it.
            if (Filtered(*m_pKeyFilter, *m_pCharFilter, *static_cast<QKeyEvent*>(event)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<BOOL(UINT, BOOL)>* m_pKeyFilter;
    std::function<BOOL(UINT)>* m_pCharFilter;
};

RECT GeometryInParent(const QWidget* widget)
{
    return widget == nullptr ? RECT{} : RectOf(widget->geometry());
}

void MoveWidget(QWidget* widget, const RECT& rect)
{
    if (widget != nullptr)
        widget->setGeometry(QRectOf(rect));
}

}  // namespace

UINT VirtualKeyOfQtKey(int qtKey)
{
    // Qt's codes for digits and capital letters are their ASCII codes, and so are the virtual
    // keys: Key_A and the virtual key A are both 0x41.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<UINT>(qtKey);
    // Both sets number the function keys in a row, so F5 becomes VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    for (const KeyMapping& mapping : kKeys) {
        if (mapping.qtKey == qtKey)
            return mapping.virtualKey;
    }
    // Callers take 0 as "no virtual key" and skip the key call, though a character may still
    // follow.
    return 0;
}

// ---- the custom-drawn window ----

class CCustomWnd::Impl {
public:
    // The client area: it turns Qt's events into calls on the window and holds no state besides
    // the reference to it.
    class Canvas : public QWidget {
    public:
        Canvas(CCustomWnd& window, QWidget* parent) : QWidget(parent), m_window(window)
        {
            setFocusPolicy(Qt::StrongFocus);
            // Without tracking Qt would report moves only while a button is held, and OnMouseMove
            // would miss the rest.
            setMouseTracking(true);
            // Qt does not clear the background before a paint, so OnPaint has to cover the whole
            // rectangle it is given or old pixels stay.
            setAttribute(Qt::WA_OpaquePaintEvent);
        }

    protected:
        bool event(QEvent* event) override
        {
            // Tab is the window's key like any other: its handler decides where the focus goes.
            if (event->type() == QEvent::KeyPress) {
                auto* key = static_cast<QKeyEvent*>(event);
                // QWidget::event would use these two keys to move the focus before keyPressEvent
                // saw them, so they are handed over here.
                if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                    keyPressEvent(key);
                    return true;
                }
            }
            return QWidget::event(event);
        }
        void paintEvent(QPaintEvent* event) override
        {
            // The painter is declared first so that it outlives the context that draws through it.
            QPainter painter(this);
            CDC dc(&painter, RGB(0, 0, 0), RGB(255, 255, 255));
            m_window.OnPaint(dc, RectOf(event->rect()));
        }
        // A left double click arrives as OnLButtonDown, OnLButtonUp, OnLButtonDblClk, OnLButtonUp:
        // Qt sends the second press to mouseDoubleClickEvent, so there is no second OnLButtonDown.
        void mousePressEvent(QMouseEvent* event) override
        {
            const Scope keys(*event);
            const UINT flags = MouseFlags(event->buttons(), event->modifiers());
            if (event->button() == Qt::LeftButton)
                m_window.OnLButtonDown(flags, PointOf(event->position()));
            else if (event->button() == Qt::RightButton)
                m_window.OnRButtonDown(flags, PointOf(event->position()));
        }
        void mouseDoubleClickEvent(QMouseEvent* event) override
        {
            const Scope keys(*event);
            if (event->button() == Qt::LeftButton)
                m_window.OnLButtonDblClk(MouseFlags(event->buttons(), event->modifiers()), PointOf(event->position()));
        }
        void mouseReleaseEvent(QMouseEvent* event) override
        {
            const Scope keys(*event);
            if (event->button() == Qt::LeftButton)
                m_window.OnLButtonUp(MouseFlags(event->buttons(), event->modifiers()), PointOf(event->position()));
        }
        void mouseMoveEvent(QMouseEvent* event) override
        {
            const Scope keys(*event);
            m_window.OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), PointOf(event->position()));
        }
        void keyPressEvent(QKeyEvent* event) override
        {
            const Scope keys(*event);
            const UINT key = VirtualKeyOfQtKey(event->key());
            // OnKeyDown may destroy the window and this canvas with it. The guard is tested before
            // m_window is used again, so the character is dropped in that case.
            QPointer<QWidget> alive(this);
            if (key != 0)
                m_window.OnKeyDown(key, 1, KeyFlags(*event));
            const UINT ch = CharOf(*event);
            if (alive && ch != 0)
                m_window.OnChar(ch, 1, KeyFlags(*event));
        }
        void resizeEvent(QResizeEvent* event) override
        {
            QWidget::resizeEvent(event);
            m_window.OnResize(width(), height());
        }

    private:
        // Makes the event's own modifiers the key state while a handler runs, whatever has
        // happened on the keyboard since the event was queued.
        class Scope : public CKeyStateScope {
        public:
            explicit Scope(const QInputEvent& event)
                : CKeyStateScope((event.modifiers() & Qt::ShiftModifier) != 0,
                                 (event.modifiers() & Qt::ControlModifier) != 0,
                                 (event.modifiers() & Qt::AltModifier) != 0)
            {
            }
        };

        CCustomWnd& m_window;
    };

    // Lays the drawing area and the bars out inside the border whenever its size changes.
    class Frame : public QFrame {
    public:
        Frame(Impl& impl, QWidget* parent) : QFrame(parent), m_impl(impl) {}

    protected:
        void resizeEvent(QResizeEvent* event) override
        {
            QFrame::resizeEvent(event);
            m_impl.Arrange();
        }

    private:
        Impl& m_impl;
    };

    // Builds the frame first and the canvas and both bars as its children, so Qt deletes them
    // together with the frame.
    Impl(CCustomWnd& window, QWidget* parent, DWORD style) : m_frame(new Frame(*this, parent))
    {
        if (style & WS_BORDER) {
            m_frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            m_frame->setLineWidth(1);
        }
        m_canvas = new Canvas(window, m_frame);
        // The frame is the widget attached to the window, so focus given to the window has to be
        // passed on to the canvas.
        m_frame->setFocusProxy(m_canvas);
        // Both bars are made whatever the style says, only hidden, so ShowScrollBar can bring one
        // up later. The bar number indexes the arrays directly: kBarHorz has to be 0 and kBarVert
        // 1, as Bar and Arrange take for granted.
        for (int bar : {kBarHorz, kBarVert}) {
            auto* scrollBar = new QScrollBar(bar == kBarHorz ? Qt::Horizontal : Qt::Vertical, m_frame);
            scrollBar->setRange(0, 0);
            // A click on a bar leaves the keyboard with the canvas.
            scrollBar->setFocusPolicy(Qt::NoFocus);
            scrollBar->setVisible((style & (bar == kBarHorz ? WS_HSCROLL : WS_VSCROLL)) != 0);
            m_bars[static_cast<size_t>(bar)] = scrollBar;
            QObject::connect(scrollBar, &QAbstractSlider::actionTriggered, scrollBar,
                             [this, &window, bar](int action) { OnAction(window, bar, action); });
            QObject::connect(scrollBar, &QAbstractSlider::sliderReleased, scrollBar,
                             [this, &window, bar] { OnRelease(window, bar); });
        }
    }

    // Done at once rather than by a layout, so that the client area is right as soon as the
    // window is made or a bar shows or hides.
    void Arrange()
    {
        // The frame exists before its children, so a resize during construction can find them
        // missing.
        if (m_canvas == nullptr || m_bars[0] == nullptr || m_bars[1] == nullptr)
            return;
        const QRect area = m_frame->contentsRect();
        const int extent = m_frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_bars[1]);
        // isHidden tells what was asked for even while the frame itself is not on screen;
        // isVisible would be false for both bars then, and the canvas would be laid over their
        // places.
        const int right = m_bars[1]->isHidden() ? 0 : extent;
        const int bottom = m_bars[0]->isHidden() ? 0 : extent;
        // With an area 200 by 100, an extent of 16 and only the vertical bar shown, the canvas
        // gets 184 by 100 and the bar starts 184 pixels in. When the area is smaller than a bar
        // the size stops at 0. With both bars shown, the corner between them is covered by
        // neither.
        const int width = std::max(0, area.width() - right);
        const int height = std::max(0, area.height() - bottom);
        m_bars[0]->setGeometry(area.left(), area.top() + height, width, bottom);
        m_bars[1]->setGeometry(area.left() + width, area.top(), right, height);
        m_canvas->setGeometry(area.left(), area.top(), width, height);
    }

    // Turns one action of the user into a scroll call, followed by kScrollEnd unless the thumb is
    // being dragged. Suppose the bar is at 10 and a line down arrives: Qt has already moved the
    // slider to 11, which is read and then put back to 10; the handler gets kScrollLineDown and
    // 11. If it calls SetScrollPos with 11 the bar ends there, and if it does nothing the bar
    // stays at 10.
    void OnAction(CCustomWnd& window, int bar, int action)
    {
        QScrollBar* scrollBar = Bar(bar);
        UINT code = kScrollEnd;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = kScrollLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = kScrollLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = kScrollPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = kScrollPageUp;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = kScrollTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = kScrollBottom;
            break;
        case QAbstractSlider::SliderMove:
            code = kScrollThumbTrack;
            break;
        default:
            // Actions without a scroll code are not reported.
            return;
        }
        // Has to be read before the next statement puts the slider back, since the handler is told
        // where the action would lead.
        const int position = scrollBar->sliderPosition();
        // The bar stays where the handler puts it, not where the action would take it.
        scrollBar->setSliderPosition(m_positions[static_cast<size_t>(bar)]);
        // The handler may destroy the window, and with it the bar and this Impl. Members are
        // touched again only while the bar is known to live.
        QPointer<QScrollBar> alive(scrollBar);
        Dispatch(window, bar, code, static_cast<UINT>(position));
        // A drag sends many tracking codes; its kScrollEnd comes from OnRelease when the user lets
        // go.
        if (alive && code != kScrollThumbTrack) {
            Dispatch(window, bar, kScrollEnd, 0);
            if (alive)
                alive->setSliderPosition(m_positions[static_cast<size_t>(bar)]);
        }
    }

    // Ends a drag: the handler first gets the final position, then kScrollEnd. Afterwards the
    // thumb goes to the position the handler stored, which may differ from where the user dropped
    // it. As in OnAction, the bar is tested after each call because a handler may end the window.
    void OnRelease(CCustomWnd& window, int bar)
    {
        QPointer<QScrollBar> alive(Bar(bar));
        Dispatch(window, bar, kScrollThumbPosition, static_cast<UINT>(Bar(bar)->sliderPosition()));
        if (alive)
            Dispatch(window, bar, kScrollEnd, 0);
        if (alive)
            alive->setValue(m_positions[static_cast<size_t>(bar)]);
    }

    // Static, so it relies on nothing in Impl once a handler has returned.
    static void Dispatch(CCustomWnd& window, int bar, UINT code, UINT position)
    {
        if (bar == kBarHorz)
            window.OnScrollHorz(code, position);
        else
            window.OnScrollVert(code, position);
    }

    QScrollBar* Bar(int bar) const { return m_bars[static_cast<size_t>(bar == kBarHorz ? 0 : 1)]; }

    // Becomes null by itself when the parent deletes the frame. The canvas and the bars below are
    // plain pointers, valid only as long as the frame is.
    QPointer<QFrame> m_frame;
    Canvas* m_canvas = nullptr;
    std::array<QScrollBar*, 2> m_bars{};
    // The positions last accepted through SetScrollPos or limited by SetScrollRange. GetScrollPos
    // answers from here, not from the slider, which may run ahead during a drag.
    std::array<int, 2> m_positions{};
};

IMPLEMENT_DYNAMIC(CCustomWnd, CWnd)

CCustomWnd::CCustomWnd() = default;

CCustomWnd::~CCustomWnd()
{
    // The derived part is gone at this point, so events caused by the removal can only reach the
    // empty handlers of this class.
    CCustomWnd::DestroyWindow();
}

// Makes the widgets inside the parent's widget, with rect in that widget's coordinates. FALSE when
// the parent has no widget or this window exists already; DestroyWindow has to come before a
// second creation.
BOOL CCustomWnd::CreateChild(CWnd* parent, DWORD style, const RECT& rect, UINT id)
{
    if (parent == nullptr || parent->GetWidget() == nullptr || m_pImpl)
        return FALSE;
    m_pImpl = std::make_unique<Impl>(*this, parent->GetWidget(), style);
    QFrame* frame = m_pImpl->m_frame;
    frame->setGeometry(QRectOf(rect));
    // Qt holds back the resize event of a widget that is not shown yet, so the layout is done by
    // hand and GetClientRect is right from the start.
    m_pImpl->Arrange();
    Attach(frame, static_cast<int>(id));
    // The parent may take the window with it; the object must not outlive its widget.
    QObject::connect(frame, &QObject::destroyed, frame, [this] {
        Detach();
        m_pImpl.reset();
    });
    // Shown last, when the window is attached and laid out, so the first events find it complete.
    frame->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

// Does nothing when there is no window, so it may be called repeatedly and again from the
// destructor.
void CCustomWnd::DestroyWindow()
{
    if (!m_pImpl)
        return;
    QFrame* frame = m_pImpl->m_frame;
    Detach();
    if (frame != nullptr) {
        // Left connected, the signal would reset m_pImpl while the frame is still being deleted.
        // Impl is dropped only after the delete, because the frame and the bars refer to it.
        QObject::disconnect(frame, &QObject::destroyed, frame, nullptr);
        delete frame;
    }
    m_pImpl.reset();
}

void CCustomWnd::GetClientRect(RECT* rect) const
{
    *rect = m_pImpl ? RECT{0, 0, m_pImpl->m_canvas->width(), m_pImpl->m_canvas->height()} : RECT{};
}

// The outer rectangle with border and bars, in the parent's coordinates, unlike GetClientRect,
// which covers the canvas alone.
RECT CCustomWnd::GetWindowRectInParent() const
{
    return m_pImpl ? GeometryInParent(m_pImpl->m_frame) : RECT{};
}

void CCustomWnd::MoveWindow(const RECT& rectInParent)
{
    if (m_pImpl)
        MoveWidget(m_pImpl->m_frame, rectInParent);
}

void CCustomWnd::ClientToScreen(POINT* point) const
{
    if (!m_pImpl)
        return;
    const QPoint global = m_pImpl->m_canvas->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{global.x(), global.y()};
}

void CCustomWnd::ScreenToClient(POINT* point) const
{
    if (!m_pImpl)
        return;
    const QPoint local = m_pImpl->m_canvas->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{local.x(), local.y()};
}

POINT CCustomWnd::GetCursorClientPos() const
{
    // Without a window ScreenToClient leaves the point alone and the screen position is answered.
    const QPoint global = QCursor::pos();
    POINT point{global.x(), global.y()};
    ScreenToClient(&point);
    return point;
}

// Only marks the area; Qt joins such requests and calls paintEvent later from the event loop, so
// OnPaint does not run inside this call.
void CCustomWnd::InvalidateRect(const RECT* rect)
{
    if (!m_pImpl)
        return;
    if (rect == nullptr)
        m_pImpl->m_canvas->update();
    else
        m_pImpl->m_canvas->update(QRectOf(*rect));
}

int CCustomWnd::GetLogPixelsX() const
{
    // 96 dots per inch is the window system's usual resolution, used until there is a canvas to
    // ask.
    return m_pImpl ? m_pImpl->m_canvas->logicalDpiX() : 96;
}

int CCustomWnd::GetLogPixelsY() const
{
    return m_pImpl ? m_pImpl->m_canvas->logicalDpiY() : 96;
}

void CCustomWnd::SetCapture()
{
    // While a button is held the canvas has every mouse event already; the flag tells the
    // window's own code that it asked for them.
    m_bCapture = TRUE;
}

void CCustomWnd::ReleaseCapture()
{
    m_bCapture = FALSE;
}

// A maximum below the minimum is raised to it, leaving a bar with one position. Qt pulls the value
// into the new range and the stored position follows: at 80, a new range of 0..50 stores 50. The
// redraw argument has no effect, since Qt repaints the bar itself.
void CCustomWnd::SetScrollRange(int bar, int minimum, int maximum, BOOL)
{
    if (!m_pImpl)
        return;
    QScrollBar* scrollBar = m_pImpl->Bar(bar);
    const QSignalBlocker quiet(scrollBar);
    scrollBar->setRange(minimum, std::max(minimum, maximum));
    m_pImpl->m_positions[bar == kBarHorz ? 0 : 1] = scrollBar->value();
}

// Answers the position before the call. The stored one is read back from the bar, so it is already
// limited: at 10 in a range of 0..50, asking for 70 stores 50 and answers 10. Blocking the bar's
// signals keeps the program's own move from being announced.
int CCustomWnd::SetScrollPos(int bar, int position, BOOL)
{
    if (!m_pImpl)
        return 0;
    QScrollBar* scrollBar = m_pImpl->Bar(bar);
    int& stored = m_pImpl->m_positions[bar == kBarHorz ? 0 : 1];
    const int previous = stored;
    const QSignalBlocker quiet(scrollBar);
    scrollBar->setValue(position);
    stored = scrollBar->value();
    return previous;
}

int CCustomWnd::GetScrollPos(int bar) const
{
    return m_pImpl ? m_pImpl->m_positions[bar == kBarHorz ? 0 : 1] : 0;
}

// Sets the step of a page action and the thumb's size; the range stays as it is. At least 1, so
// that a page action always has a step.
void CCustomWnd::SetScrollPage(int bar, int page)
{
    if (m_pImpl)
        m_pImpl->Bar(bar)->setPageStep(std::max(1, page));
}

void CCustomWnd::ShowScrollBar(int bar, BOOL show)
{
    if (!m_pImpl)
        return;
    m_pImpl->Bar(bar)->setVisible(show != FALSE);
    // Showing a bar does not resize the frame, so the layout has to be redone here; the canvas
    // changes size and the window hears of it through OnResize.
    m_pImpl->Arrange();
}

void CCustomWnd::EnableScrollBar(int bar, BOOL enable)
{
    if (m_pImpl)
        m_pImpl->Bar(bar)->setEnabled(enable != FALSE);
}

BOOL CCustomWnd::IsScrollBarShown(int bar) const
{
    return m_pImpl && !m_pImpl->Bar(bar)->isHidden();
}

// Walks Qt's focus chain from the canvas to the first widget that takes Tab, is enabled, is not
// hidden and lies outside this window's own frame. The chain is a ring, so coming back to the
// canvas means there is no such widget, and the focus stays where it is.
void CCustomWnd::FocusNextControl()
{
    if (!m_pImpl)
        return;
    QWidget* next = m_pImpl->m_canvas->nextInFocusChain();
    while (next != nullptr && next != m_pImpl->m_canvas &&
           (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(next->window()) || !next->isEnabled() ||
            m_pImpl->m_frame->isAncestorOf(next)))
        next = next->nextInFocusChain();
    if (next != nullptr && next != m_pImpl->m_canvas)
        next->setFocus(Qt::TabFocusReason);
}

// Runs the task from the event loop, after the present handler has returned. The canvas is the
// timer's context, so a task still waiting when the window ends is dropped; without a window it is
// dropped at once.
void CCustomWnd::PostTask(std::function<void()> task)
{
    if (m_pImpl)
        QTimer::singleShot(0, m_pImpl->m_canvas, std::move(task));
}

void CCustomWnd::SetCursor(HCURSOR cursor)
{
    if (!m_pImpl)
        return;
    // A null handle takes the canvas's own cursor away, and the one of its parent widget shows
    // again.
    if (cursor == nullptr)
        m_pImpl->m_canvas->unsetCursor();
    else
        m_pImpl->m_canvas->setCursor(QCursorOf(cursor));
}

// The parent for in-place controls, so that their positions count from the client area's corner
// and not from the border.
QWidget* CCustomWnd::GetClientWidget() const
{
    return m_pImpl ? m_pImpl->m_canvas : nullptr;
}

BOOL CCustomWnd::HasFocus() const
{
    return m_pImpl && m_pImpl->m_canvas->hasFocus();
}

// The handlers do nothing by default; a derived window overrides those it needs.
void CCustomWnd::OnPaint(CDC&, const RECT&) {}
void CCustomWnd::OnLButtonDown(UINT, POINT) {}
void CCustomWnd::OnLButtonUp(UINT, POINT) {}
void CCustomWnd::OnLButtonDblClk(UINT, POINT) {}
void CCustomWnd::OnRButtonDown(UINT, POINT) {}
void CCustomWnd::OnMouseMove(UINT, POINT) {}
void CCustomWnd::OnKeyDown(UINT, UINT, UINT) {}
void CCustomWnd::OnChar(UINT, UINT, UINT) {}
void CCustomWnd::OnScrollHorz(UINT, UINT) {}
void CCustomWnd::OnScrollVert(UINT, UINT) {}
void CCustomWnd::OnResize(int, int) {}

// ---- the in-place edit ----

IMPLEMENT_DYNAMIC(CChildEdit, CWnd)

CChildEdit::CChildEdit() = default;

CChildEdit::~CChildEdit()
{
    CChildEdit::DestroyWindow();
}

// Makes the edit hidden and without a frame of its own; the caller places it with MoveWindow and
// shows it. FALSE when the parent has no widget or the edit exists already.
BOOL CChildEdit::Create(CWnd* parent, UINT id)
{
    QWidget* host = parent == nullptr ? nullptr : parent->GetWidget();
    if (host == nullptr || GetWidget() != nullptr)
        return FALSE;
    // Inside a custom window the edit sits on the canvas, so its coordinates are client
    // coordinates; any other parent is used directly.
    if (auto* custom = dynamic_cast<CCustomWnd*>(parent))
        host = custom->GetClientWidget();
    auto* edit = new QLineEdit(host);
    edit->setFrame(false);
    edit->hide();
    m_pFilter = std::make_unique<KeyFilter>(&m_keyFilter, &m_charFilter);
    edit->installEventFilter(m_pFilter.get());
    Attach(edit, static_cast<int>(id));
    // If the parent deletes the edit first, this object forgets it; the key filter remains until
    // DestroyWindow.
    QObject::connect(edit, &QObject::destroyed, edit, [this] { Detach(); });
    return TRUE;
}

// Unlike a custom window, the edit is hidden at once but deleted later from the event loop,
// because one of its key events may still be running further up the call stack. The filter is
// removed first, since it points into this object, which may be gone before the edit is.
void CChildEdit::DestroyWindow()
{
    QWidget* edit = GetWidget();
    Detach();
    if (edit != nullptr) {
        QObject::disconnect(edit, &QObject::destroyed, edit, nullptr);
        // The window may end inside one of its own key events.
        edit->removeEventFilter(m_pFilter.get());
        edit->hide();
        edit->deleteLater();
    }
    // The filter's own eventFilter may be what led here, so its deletion waits as well; release
    // gives up ownership so that it is not deleted twice.
    if (m_pFilter)
        m_pFilter.release()->deleteLater();
}

void CChildEdit::MoveWindow(const RECT& rectInParent)
{
    MoveWidget(GetWidget(), rectInParent);
}

RECT CChildEdit::GetWindowRectInParent() const
{
    return GeometryInParent(GetWidget());
}

BOOL CChildEdit::HasFocus() const
{
    return GetWidget() != nullptr && GetWidget()->hasFocus();
}

BOOL CChildEdit::GetModify() const
{
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    return edit != nullptr && edit->isModified();
}

void CChildEdit::SetModify(BOOL modified)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetWidget()))
        edit->setModified(modified != FALSE);
}

// A negative end means the end of the text: for 5 characters, 0 and -1 select them all. Both ends
// are limited to the text, so 7 and 9 select nothing and put the caret at 5.
void CChildEdit::SetSel(int start, int end)
{
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    if (edit == nullptr)
        return;
    const int length = static_cast<int>(edit->text().size());
    const int last = end < 0 ? length : std::min(end, length);
    const int first = std::clamp(start, 0, last);
    edit->setSelection(first, last - first);
}

int CChildEdit::GetCaret() const
{
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    return edit == nullptr ? 0 : edit->cursorPosition();
}

int CChildEdit::GetTextLength() const
{
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    return edit == nullptr ? 0 : static_cast<int>(edit->text().size());
}

// Inserts at the caret, replacing a selection, as typing would. Codes below 0x20, such as
// Backspace and Enter, are commands and not text, and are ignored.
void CChildEdit::TypeChar(UINT ch)
{
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    if (edit == nullptr || ch < 0x20)
        return;
    const char text[2] = {static_cast<char>(ch), '\0'};
    edit->insert(QString::fromLocal8Bit(text));
}

// A count of 0 or less restores 32767, Qt's own default limit.
void CChildEdit::LimitText(int count)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetWidget()))
        edit->setMaxLength(count > 0 ? count : 32767);
}

// 0 shows the text again. Otherwise the style sheet takes the character by its code, 42 for an
// asterisk.
void CChildEdit::SetPasswordChar(TCHAR ch)
{
    auto* edit = qobject_cast<QLineEdit*>(GetWidget());
    if (edit == nullptr)
        return;
    edit->setEchoMode(ch == 0 ? QLineEdit::Normal : QLineEdit::Password);
    // The style draws its own mask character; the one asked for is the usual asterisk.
    edit->setStyleSheet(ch == 0 ? QString() : QStringLiteral("lineedit-password-character: %1").arg(int(ch)));
}

// ---- the in-place list ----

IMPLEMENT_DYNAMIC(CChildDropList, CComboBox)

namespace {

// Exists to announce that the list is about to open, which QComboBox has no signal for.
class DropList : public QComboBox {
public:
    DropList(CChildDropList& window, QWidget* parent) : QComboBox(parent), m_window(window) {}

    void showPopup() override
    {
        // The callback runs before the list opens, so what it changes in the items is already
        // shown. It may also end the box, hence the guard.
        QPointer<QComboBox> alive(this);
        if (m_window.m_onDropDown)
            m_window.m_onDropDown();
        if (alive)
            QComboBox::showPopup();
    }

private:
    CChildDropList& m_window;
};

}  // namespace

CChildDropList::CChildDropList() = default;

CChildDropList::~CChildDropList()
{
    CChildDropList::DestroyWindow();
}

// Follows CChildEdit::Create: hidden at first, placed on the canvas inside a custom window, with
// its keys filtered.
BOOL CChildDropList::Create(CWnd* parent, UINT id)
{
    QWidget* host = parent == nullptr ? nullptr : parent->GetWidget();
    if (host == nullptr || GetWidget() != nullptr)
        return FALSE;
    if (auto* custom = dynamic_cast<CCustomWnd*>(parent))
        host = custom->GetClientWidget();
    auto* box = new DropList(*this, host);
    box->setEditable(false);
    box->hide();
    m_pFilter = std::make_unique<KeyFilter>(&m_keyFilter, &m_charFilter);
    box->installEventFilter(m_pFilter.get());
    // activated also comes when the user picks the item that was selected already, and does not
    // come for SetCurSel, so m_onSelEndOk reports choices and not changes.
    QObject::connect(box, &QComboBox::activated, box, [this](int) {
        if (m_onSelEndOk)
            m_onSelEndOk();
    });
    Attach(box, static_cast<int>(id));
    QObject::connect(box, &QObject::destroyed, box, [this] { Detach(); });
    return TRUE;
}

// Deletes the box and its filter later for the same reason as the edit does.
void CChildDropList::DestroyWindow()
{
    QWidget* box = GetWidget();
    Detach();
    if (box != nullptr) {
        QObject::disconnect(box, &QObject::destroyed, box, nullptr);
        // The window may end inside one of its own key events.
        box->removeEventFilter(m_pFilter.get());
        box->hide();
        box->deleteLater();
    }
    if (m_pFilter)
        m_pFilter.release()->deleteLater();
}

void CChildDropList::MoveWindow(const RECT& rectInParent)
{
    MoveWidget(GetWidget(), rectInParent);
}

RECT CChildDropList::GetWindowRectInParent() const
{
    return GeometryInParent(GetWidget());
}

BOOL CChildDropList::HasFocus() const
{
    return GetWidget() != nullptr && GetWidget()->hasFocus();
}

// Fixes the height, so a later MoveWindow can change the place and the width but no longer the
// height.
void CChildDropList::SetSelectionHeight(int pixels)
{
    if (QWidget* box = GetWidget())
        box->setFixedHeight(std::max(1, pixels));
}

// Limits how many items show without scrolling, not how many the list may hold.
void CChildDropList::SetDroppedItems(int count)
{
    if (auto* box = qobject_cast<QComboBox*>(GetWidget()))
        box->setMaxVisibleItems(std::max(1, count));
}

// Opening goes through DropList::showPopup, so m_onDropDown is called here just as when the user
// opens the list.
void CChildDropList::ShowDropDown(BOOL show)
{
    auto* box = qobject_cast<QComboBox*>(GetWidget());
    if (box == nullptr)
        return;
    if (show)
        box->showPopup();
    else
        box->hidePopup();
}

// Measures text without a window: the one-pixel image only gives the painter something to stand
// on. Image, painter and context are declared in the order in which each depends on the one
// before, so they end in reverse.
void MeasureText(LPCTSTR face, int pixelHeight, int weight, const CString& text, int& width, int& height)
{
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    CDC dc(&painter, RGB(0, 0, 0), RGB(255, 255, 255));
    dc.SelectFont(face, pixelHeight, weight);
    dc.GetTextExtent(text, width, height);
}

BOOL GetWindowRectIn(const CWnd& window, const CWnd& parent, RECT* rect)
{
    const QWidget* widget = window.GetWidget();
    const QWidget* host = parent.GetWidget();
    if (widget == nullptr || host == nullptr)
        return FALSE;
    // Goes through the top-level window because neither widget need contain the other; both have
    // to be in the same one. A widget at 120, 80 and a host at 100, 50 in that window give 20, 30.
    const QPoint topLeft = widget->mapTo(widget->window(), QPoint(0, 0));
    const QPoint inHost = host->mapFrom(host->window(), topLeft);
    *rect = RECT{inHost.x(), inHost.y(), inHost.x() + widget->width(), inHost.y() + widget->height()};
    return TRUE;
}

// Starts at the parent widget, so a frame is not found as its own parent. Widgets between the two
// that are not frame windows are passed over; null when the top is reached.
CFrameWnd* FindParentFrame(const CWnd& window)
{
    const QWidget* widget = window.GetWidget();
    for (widget = widget == nullptr ? nullptr : widget->parentWidget(); widget != nullptr;
         widget = widget->parentWidget()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromWidget(widget)))
            return frame;
    }
    return nullptr;
}
