// What a document's changes repaint: the main window once the monitors' overlays were moved
// to the switcher's grid or a document ended, and the document's view once an icon of one of
// its rows changed.
#include "corv/core/tests/dialogs/OnLineFixture.h"

#include "platform/ole/Bstr.h"

#include <QCoreApplication>
#include <QEvent>

namespace corvane::corv {

namespace {

using namespace online_test;

// Counts the paints that reach a widget itself, from the time the events waiting at its
// making were done.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget& widget) : m_widget(widget)
    {
        Settle();
        m_widget.installEventFilter(this);
    }
    CPaintCounter(const CPaintCounter&) = delete;
    CPaintCounter& operator=(const CPaintCounter&) = delete;
    ~CPaintCounter() override { m_widget.removeEventFilter(this); }

    // The paints so far, once the UI loop ran what waits.
    int Paints()
    {
        Settle();
        return m_nPaints;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }

private:
    static void Settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    QWidget& m_widget;
    int m_nPaints = 0;
};

using RepaintTest = GoOnLineTest;

TEST_F(RepaintTest, OverlaysMovedToTheSwitchersGridRepaintTheMainWindow)
{
    UseModel(1);
    CPaintCounter counter(*m_pFrame->GetWidget());
    QueueMessageBoxAnswer(IDOK);

    m_pDocument->GetMonitors()->CheckOverlayPositions(1, 1);

    EXPECT_EQ(Shown().size(), 1U);
    EXPECT_GT(counter.Paints(), 0);
}

TEST_F(RepaintTest, AChangedIconRepaintsTheDocumentsView)
{
    UseModel(1);
    auto* view = dynamic_cast<CCorvView*>(m_pFrame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The main sheet covers the view; its page shown holds the grids.
    ASSERT_NE(view->GetSheet(), nullptr);
    CPaintCounter counter(*view->GetSheet()->GetActivePage()->GetWidget());
    VARIANT description;
    description.vt = VT_BSTR;
    description.bstrVal = BstrFromUtf8("dome");

    m_pDocument->GetCameras()->GetAt(1)->SetIconTypeDescription(description);

    VariantClear(&description);
    EXPECT_GT(counter.Paints(), 0);
}

TEST_F(RepaintTest, ADocumentWithoutViewsThatEndsRepaintsTheMainWindow)
{
    auto* document = new CCorvDoc;
    ASSERT_TRUE(document->OnNewDocument());
    CPaintCounter counter(*m_pFrame->GetWidget());

    document->OnCloseDocument();

    EXPECT_GT(counter.Paints(), 0);
}

}  // namespace

}  // namespace corvane::corv
