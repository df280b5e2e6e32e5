/*
 * Gives a view its Qt widget inside a frame, turns the widget's resize and focus events into the
 * view's virtual handlers, and ties the view to its document. Create sets up these links and
 * DestroyWindow undoes them in a fixed order that ends with the view deleting itself. Views must
 * therefore be allocated with new and not touched after DestroyWindow.
 */
#include "platform/ui/View.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include <memory>

IMPLEMENT_DYNAMIC(CView, CWnd)

class CView::WindowWatch final : public QObject {
public:
    explicit WindowWatch(CView& view) : m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Create attaches the widget before installing this filter, so the comparison holds from
        // the first event on.
        if (watched != m_view.GetWidget())
            return false;
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            m_view.OnSize(0, size.width(), size.height());
        } else if (event->type() == QEvent::FocusIn) {
            m_view.OnSetFocus();
        }
        // The event is only observed; the widget still handles it itself.
        return false;
    }

private:
    CView& m_view;
};

CView::CView() = default;

// Defined here because m_pWatch can only be deleted where WindowWatch is complete.
CView::~CView() = default;

BOOL CView::Create(CFrameWnd* frame, UINT id, CCreateContext* context)
{
    QWidget* widget = CreateViewWidget(frame->GetWidget());
    if (!widget)
        return FALSE;
    m_pFrame = frame;
    Attach(widget, static_cast<int>(id));
    m_pWatch = std::make_unique<WindowWatch>(*this);
    widget->installEventFilter(m_pWatch.get());
    frame->SetViewWidget(widget);
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return TRUE;
}

void CView::DestroyWindow()
{
    // The watch goes before the widget, so no event during teardown calls back into the view. The
    // local pointer keeps the widget reachable after Detach and deletes it. PostNcDestroy must
    // stay last, as the base version frees this object.
    std::unique_ptr<QWidget> widget(GetWidget());
    m_pWatch.reset();
    Detach();
    widget.reset();
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    PostNcDestroy();
}

void CView::PostNcDestroy()
{
    delete this;  // a view ends with its window, as the class library's views do
}

void CView::OnSize(UINT, int, int) {}

void CView::OnSetFocus() {}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    // Only schedules a repaint, so several updates in a row can merge into one.
    if (QWidget* widget = GetWidget())
        widget->update();
}

void CView::OnActivateView(BOOL, CView*, CView*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, extra, handlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, extra, handlerInfo);
}

QWidget* CView::CreateViewWidget(QWidget* parent)
{
    return new QWidget(parent);
}
