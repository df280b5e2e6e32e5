#include "platform/ui/MDIChildWnd.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameMenu.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

// The sub-window of a child frame: its close button asks the frame.
class CMDIChildWnd::ChildWindow final : public QMdiSubWindow {
public:
    explicit ChildWindow(CMDIChildWnd& frame) : m_frame(frame) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The frame decides, and destroys the window itself when it goes.
        event->ignore();
        m_frame.OnSystemClose();
    }

private:
    CMDIChildWnd& m_frame;
};

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context)
{
    CWnd* owner = parent ? parent : AfxGetMainWnd();
    auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(owner);
    if (!mdiFrame || !mdiFrame->GetMdiArea())
        return FALSE;
    TakeResourceTitle(resourceId, defaultStyle);
    auto window = std::make_unique<ChildWindow>(*this);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pSubWindow = window.get();
    Attach(m_pSubWindow, 0);
    BuildMenu(resourceId, m_pSubWindow);
    ShowIcon(resourceId);
    m_pMDIFrame = mdiFrame;
    if (context && context->m_pNewViewClass && !CreateView(context, 0)) {
        DestroyViews();
        Detach();
        m_pSubWindow = nullptr;
        m_pMDIFrame = nullptr;
        return FALSE;
    }
    const int staggered = mdiFrame->ChildCount();
    mdiFrame->GetMdiArea()->addSubWindow(window.release());
    PlaceByDefault(staggered);
    mdiFrame->AddChild(this);
    ApplyMinTrackSize();
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

void CMDIChildWnd::PlaceByDefault(int staggered)
{
    // Without a size of its own a child would shrink to its view's hint, which an empty view
    // does not give: it would open as a bare title bar. Each new child steps one title bar
    // down and right of the last, starting over when the steps would eat a third of the area.
    const QStyle* style = m_pSubWindow->style();
    const int step = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_pSubWindow) +
                     style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_pSubWindow);
    const QSize area = m_pMDIFrame->GetMdiArea()->viewport()->size();
    const int steps = area.height() / (3 * std::max(step, 1));
    const int offset = step * (staggered % (steps + 1));
    m_pSubWindow->setGeometry(offset, offset, std::max(area.width() - step * steps, step),
                              std::max(area.height() - step * steps, step));
}

void CMDIChildWnd::SetViewWidget(QWidget* widget)
{
    if (m_pSubWindow)
        m_pSubWindow->setWidget(widget);
}

void CMDIChildWnd::DestroyWindow()
{
    DestroyViews();
    std::unique_ptr<QMdiSubWindow> window(m_pSubWindow);
    m_pSubWindow = nullptr;
    Detach();
    if (m_pMDIFrame) {
        m_pMDIFrame->RemoveChild(this);
        m_pMDIFrame = nullptr;
    }
    window.reset();
    PostNcDestroy();
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy()
{
    DestroyWindow();
}

void CMDIChildWnd::MDIMaximize()
{
    if (m_pSubWindow)
        m_pSubWindow->showMaximized();
}

void CMDIChildWnd::MDIRestore()
{
    if (m_pSubWindow)
        m_pSubWindow->showNormal();
}

BOOL CMDIChildWnd::IsIconic() const
{
    return m_pSubWindow && m_pSubWindow->isMinimized();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    if (!m_pSubWindow)
        return;
    if (nCmdShow == -1 || nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL)
        m_pSubWindow->show();
    else
        ShowWindow(nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CFrameWnd::OnUpdateFrameTitle(addToTitle);
    if (m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this)
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}
