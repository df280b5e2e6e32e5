/*
 * Turns Qt's drag and drop events into OnDropFiles calls. DragAcceptFiles puts a DropFilter on the
 * window's widget; the filter accepts drags that carry local files and hands their paths to the
 * window. A frame answers by coming to the front and opening each path through the application.
 */
#include "platform/ui/Wnd.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The local files a drag carries; empty when it carries none.
std::vector<CString> LocalFilesOf(const QMimeData* data)
{
    std::vector<CString> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    // Web addresses and other non-local URLs are left out, so a mixed drag yields just its files.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile().toLocal8Bit().constData());
    }
    return paths;
}

// Takes the file drops of one window's widget to the window.
class DropFilter final : public QObject {
public:
    // The window owns its filter, so the reference holds for the filter's life.
    explicit DropFilter(CWnd& window) : m_window(window) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFilesOf(drag->mimeData()).empty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<CString> paths = LocalFilesOf(drop->mimeData());
            // Without local files the drop is left to the widget's own handling.
            if (paths.empty())
                return false;
            drop->acceptProposedAction();
            m_window.OnDropFiles(paths);
            return true;
        }
        default:
            return false;
        }
    }

private:
    CWnd& m_window;
};

}  // namespace

void CWnd::DragAcceptFiles(BOOL accept)
{
    // Destroying a QObject also removes it as an event filter, so repeated calls never leave two
    // filters that would report a drop twice.
    m_pDropFilter.reset();
    if (m_pWidget == nullptr)
        return;
    m_pWidget->setAcceptDrops(accept != FALSE);
    if (!accept)
        return;
    m_pDropFilter = std::make_unique<DropFilter>(*this);
    m_pWidget->installEventFilter(m_pDropFilter.get());
}

void CWnd::OnDropFiles(const std::vector<CString>&) {}

void CFrameWnd::OnDropFiles(const std::vector<CString>& paths)
{
    SetForegroundWindow();
    CWinApp* application = AfxGetApp();
    if (application == nullptr)
        return;
    for (const CString& path : paths)
        application->OpenDocumentFile(path);
}
