/*
 * Shows a view's pages in a modal window by putting the view through its printing calls on an
 * image. Run brackets the window's event loop with OnBeginPrinting and OnEndPrinting, and the
 * window's buttons call back into the preview from inside that loop. Drawing goes through ShowPage
 * alone, which keeps m_image and m_nPage in step, so a refused page leaves the last good one on
 * display.
 */
#include "platform/ui/PrintPreview.h"

#include "platform/ui/UiApplication.h"
#include "platform/ui/View.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Sharp enough to read a table, small enough to show a whole page on a screen.
constexpr int kPreviewPixelsPerInch = 100;

// The innermost preview in its loop; Run saves the outer one and puts it back.
CPrintPreview* g_active = nullptr;

}  // namespace

class CPrintPreview::PreviewWindow : public QDialog {
public:
    PreviewWindow(CPrintPreview& preview, QWidget* parent) : QDialog(parent), m_preview(preview)
    {
        setObjectName("printPreview");
        setWindowTitle("Print Preview");
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QHBoxLayout;
        m_print = AddButton(bar, "&Print...", [this] { m_preview.Print(); });
        m_next = AddButton(bar, "&Next Page", [this] { m_preview.NextPage(); });
        m_prev = AddButton(bar, "Pre&v Page", [this] { m_preview.PrevPage(); });
        AddButton(bar, "&Close", [this] { m_preview.Close(); });
        bar->addStretch();
        m_status = new QLabel(this);
        bar->addWidget(m_status);
        layout->addLayout(bar);
        m_page = new QLabel;
        m_page->setAlignment(Qt::AlignCenter);
        auto* scroll = new QScrollArea(this);
        scroll->setWidget(m_page);
        scroll->setWidgetResizable(true);
        scroll->setBackgroundRole(QPalette::Dark);
        layout->addWidget(scroll);
        resize(900, 1000);
    }

    void Show(const QImage& image, UINT page, UINT maxPage)
    {
        m_page->setPixmap(QPixmap::fromImage(image));
        m_status->setText(QString("Page %1").arg(page));
        m_prev->setEnabled(page > 1);
        // While the last page is unknown maxPage is 65535, so Next stays enabled until ShowPage
        // finds the end.
        m_next->setEnabled(page < maxPage);
    }

private:
    template <typename Action>
    QPushButton* AddButton(QHBoxLayout* bar, const char* caption, Action action)
    {
        auto* button = new QPushButton(caption, this);
        // Otherwise Qt makes buttons in a dialog auto-default, and Enter could press one unasked.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        bar->addWidget(button);
        return button;
    }

    CPrintPreview& m_preview;
    QPushButton* m_print = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_prev = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_page = nullptr;
};

// m_pInfo is declared before m_dc and so is set first; info is empty by then, which is why the
// settings come from m_pInfo.
CPrintPreview::CPrintPreview(CView& view, std::unique_ptr<CPrintInfo> info)
    : m_view(view), m_pInfo(std::move(info)),
      m_dc(GetPrinterSettings(m_pInfo->m_pPD->m_pd.hDevMode, m_pInfo->m_pPD->m_pd.hDevNames), kPreviewPixelsPerInch)
{
}

CPrintPreview::~CPrintPreview() = default;

bool CPrintPreview::Run()
{
    EnsureUiApplication();
    m_pWindow = std::make_unique<PreviewWindow>(*this, m_view.GetWidget() ? m_view.GetWidget()->window() : nullptr);
    m_view.OnBeginPrinting(&m_dc, m_pInfo.get());
    ShowPage(m_pInfo->GetMinPage());
    CPrintPreview* outer = g_active;
    g_active = this;
    m_pWindow->exec();
    g_active = outer;
    m_view.OnEndPrinting(&m_dc, m_pInfo.get());
    m_pWindow.reset();
    return m_bPrint;
}

bool CPrintPreview::ShowPage(UINT page)
{
    if (page < m_pInfo->GetMinPage() || page > m_pInfo->GetMaxPage())
        return false;
    m_pInfo->m_nCurPage = page;
    // A refusal of an earlier page leaves this FALSE, and the view is asked afresh for each page.
    m_pInfo->m_bContinuePrinting = TRUE;
    m_view.OnPrepareDC(&m_dc, m_pInfo.get());
    // Going on from page 3, a refusal of page 4 sets the maximum to 3 and shows page 3 again, now
    // with Next disabled.
    if (!m_pInfo->m_bContinuePrinting) {
        // The view has no such page: it ends before, which it knows now.
        if (page > m_pInfo->GetMinPage())
            m_pInfo->SetMaxPage(page - 1);
        m_pInfo->m_nCurPage = m_nPage;
        if (m_pWindow)
            m_pWindow->Show(m_image, m_nPage, m_pInfo->GetMaxPage());
        return false;
    }
    m_dc.NewPage();
    m_dc.GetClipBox(&m_pInfo->m_rectDraw);
    m_view.OnPrint(&m_dc, m_pInfo.get());
    // QImage shares its data until written, so the fill in the next NewPage detaches and leaves
    // this copy intact.
    m_image = m_dc.FinishPage();
    m_nPage = page;
    if (m_pWindow)
        m_pWindow->Show(m_image, m_nPage, m_pInfo->GetMaxPage());
    return true;
}

bool CPrintPreview::NextPage()
{
    return ShowPage(m_nPage + 1);
}

bool CPrintPreview::PrevPage()
{
    // The test comes first because m_nPage is unsigned and 0 - 1 would wrap round.
    return m_nPage > 1 && ShowPage(m_nPage - 1);
}

void CPrintPreview::Close()
{
    if (m_pWindow)
        m_pWindow->accept();
}

void CPrintPreview::Print()
{
    // Set before the window closes, as Run returns this flag; the printing itself is left to Run's
    // caller.
    m_bPrint = true;
    Close();
}

CPrintPreview* CPrintPreview::GetActive()
{
    return g_active;
}
