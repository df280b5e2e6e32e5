/*
 * Builds a Qt tool bar on a frame's main window and ties its actions to the command system. Each
 * action carries its command id as a property, which the update pass and the button search read
 * back. CreateEx must come before SetButtons, and LoadBitmap too if the buttons are to have
 * pictures, because icons are cut from the strip while the buttons are made. A click travels as a
 * queued WM_COMMAND to the frame, while a timer keeps refreshing which buttons are enabled.
 */
#include "platform/ui/ToolBar.h"

#include "platform/mfc/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Resources.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>

#include <filesystem>

IMPLEMENT_DYNAMIC(CToolBar, CWnd)

namespace {

constexpr char kCommandProperty[] = "corvaneCommand";
constexpr UINT kIdleTimer = 1;
constexpr UINT kIdleMilliseconds = 100;

// The update of one button: only its enabling shows.
class CButtonUI final : public CCmdUI {
public:
    explicit CButtonUI(QAction& action) : m_action(action) {}

    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        m_action.setEnabled(on != FALSE);
    }

private:
    QAction& m_action;
};

// The fly-by text and the tool tip of a command: its string "fly-by\ntip".
void Describe(QAction& action, UINT id)
{
    // With "Open a file\nOpen" the status text is "Open a file" and the tip "Open"; without a line
    // break both show the whole string. A command with no string keeps Qt's defaults.
    CString text;
    if (!text.LoadString(id))
        return;
    const QString both = QString::fromLocal8Bit(static_cast<LPCTSTR>(text));
    const qsizetype split = both.indexOf('\n');
    action.setStatusTip(split < 0 ? both : both.left(split));
    action.setToolTip(split < 0 ? both : both.mid(split + 1));
}

}  // namespace

CToolBar::CToolBar() = default;

// Defined here, where QImage is a complete type, because m_pStrip has to delete it.
CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CFrameWnd* frame, UINT id)
{
    // The cast gives null when the frame has no widget or its widget is not a QMainWindow, the
    // only kind that can take a tool bar.
    auto* window = frame ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
    if (!window)
        return FALSE;
    m_pFrame = frame;
    m_pBar = window->addToolBar(QString());
    m_pBar->setMovable(false);
    m_pBar->setFloatable(false);
    m_pBar->setIconSize(QSize(kButtonWidth, kButtonWidth));
    Attach(m_pBar, static_cast<int>(id));
    // Button states are polled about ten times a second through OnTimer, not by an idle hook.
    SetTimer(kIdleTimer, kIdleMilliseconds);
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT id)
{
    const FileResource* bitmap = FindBitmapResource(id);
    if (!bitmap)
        return FALSE;
    const std::filesystem::path path = std::filesystem::path(bitmap->folder) / bitmap->path;
    // Read into a local first, so a failed load leaves the earlier strip in place. Buttons already
    // made keep their old icons until SetButtons runs again.
    auto strip = std::make_unique<QImage>(QString::fromLocal8Bit(path.c_str()));
    if (strip->isNull())
        return FALSE;
    m_pStrip = std::move(strip);
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (!m_pBar)
        return FALSE;
    m_pBar->clear();
    int picture = 0;
    for (int i = 0; i < count; ++i) {
        const UINT id = ids[i];
        if (id == ID_SEPARATOR) {
            m_pBar->addSeparator();
            continue;
        }
        QAction* action = m_pBar->addAction(QString());
        action->setProperty(kCommandProperty, id);
        // A strip 32 pixels wide holds pictures 0 and 1; for picture 2 the test is 48 <= 32, so
        // that button gets no icon. Separators skip the count: in button, gap, button the last one
        // takes picture 1, from x = 16.
        if (m_pStrip && (picture + 1) * kButtonWidth <= m_pStrip->width())
            action->setIcon(
                QPixmap::fromImage(m_pStrip->copy(picture * kButtonWidth, 0, kButtonWidth, m_pStrip->height())));
        ++picture;
        Describe(*action, id);
        QObject::connect(action, &QAction::triggered, action, [this, id] { Send(id); });
    }
    return TRUE;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    if (!m_pBar || !target)
        return;
    for (QAction* action : m_pBar->actions()) {
        // Separators never had the property set and read as 0, so they are passed over.
        const UINT id = action->property(kCommandProperty).toUInt();
        if (id == 0)
            continue;
        CButtonUI state(*action);
        state.m_nID = id;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

QAction* CToolBar::FindButton(UINT id) const
{
    if (!m_pBar)
        return nullptr;
    for (QAction* action : m_pBar->actions()) {
        if (action->property(kCommandProperty).toUInt() == id)
            return action;
    }
    return nullptr;
}

void CToolBar::DestroyWindow()
{
    // Only lets go of the bar, which belongs to the frame's window. With the pointers null,
    // SetButtons fails, and OnUpdateCmdUI and FindButton do nothing.
    Detach();
    m_pBar = nullptr;
    m_pFrame = nullptr;
}

void CToolBar::OnTimer(UINT_PTR id)
{
    if (id == kIdleTimer)
        OnUpdateCmdUI(m_pFrame, TRUE);
}

void CToolBar::Send(UINT id) const
{
    // Delivered once the click is over, as the command may end the frame and this bar.
    const HWND router = m_pFrame ? m_pFrame->m_hWnd : nullptr;
    // The application object is the context, so the call outlives this bar. It captures the
    // frame's handle, not its pointer, and looks it up again on delivery; if that finds no frame,
    // the command is dropped.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [router, id] {
            if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(router)))
                frame->SendMessage(WM_COMMAND, id, 0);
        },
        Qt::QueuedConnection);
}
