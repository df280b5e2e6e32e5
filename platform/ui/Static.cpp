/*
 * Puts a static text control on the screen as a QLabel and ties its lifetime to the CStatic
 * object. Create builds the label, attaches it and arranges for detaching when Qt destroys it, so
 * either side may go first. With SS_NOTIFY, a left press travels from the label to the virtual
 * OnLButtonDown, which hands the control's id to a parent dialog.
 */
#include "platform/ui/Static.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/WindowStyles.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// Alignment is one value within these low bits, not a set of flags, so the style is masked before
// comparison; other styles such as SS_NOTIFY don't disturb the switch.
constexpr DWORD kStaticTypeMask = 0x001F;

Qt::Alignment AlignmentOf(DWORD style)
{
    switch (style & kStaticTypeMask) {
    case SS_CENTER:
        return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT:
        return Qt::AlignRight | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

}  // namespace

// The label of a control that reports clicks, when made with SS_NOTIFY.
class CStatic::StaticLabel : public QLabel {
public:
    StaticLabel(const QString& text, QWidget* parent, CStatic* notified) : QLabel(text, parent), m_pNotified(notified)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // A null m_pNotified means the control was made without SS_NOTIFY; its presses, and those
        // of other buttons, get QLabel's usual handling.
        if (m_pNotified != nullptr && event->button() == Qt::LeftButton) {
            m_pNotified->OnLButtonDown();
            return;
        }
        QLabel::mousePressEvent(event);
    }

private:
    CStatic* m_pNotified;
};

CStatic::~CStatic()
{
    // Deleting the label detaches this window through its destroyed signal.
    delete GetWidget();
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // A second Create is refused while a label exists, since attaching another would lose track of
    // the first.
    if (parent == nullptr || parent->GetWidget() == nullptr || GetWidget() != nullptr)
        return FALSE;
    auto* label = new StaticLabel(QString::fromLocal8Bit(text == nullptr ? "" : text), parent->GetWidget(),
                                  (style & SS_NOTIFY) != 0 ? this : nullptr);
    m_pParent = parent;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(AlignmentOf(style));
    // RECT holds edges while Qt wants a size: left 10 and right 110 give a width of 100.
    label->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    label->setVisible((style & WS_VISIBLE) != 0);
    Attach(label, int(id));
    // The parent may take the label with it; the window must not outlive its widget.
    QObject::connect(label, &QObject::destroyed, label, [this] { Detach(); });
    return TRUE;
}

void CStatic::SizeToText()
{
    // The cast yields null when no label exists, which makes the call do nothing.
    if (auto* label = qobject_cast<QLabel*>(GetWidget()))
        label->resize(label->fontMetrics().size(Qt::TextSingleLine, label->text()));
}

void CStatic::SetHandCursor(BOOL hand)
{
    if (QWidget* label = GetWidget()) {
        if (hand)
            label->setCursor(Qt::PointingHandCursor);
        else
            label->unsetCursor();
    }
}

void CStatic::OnLButtonDown()
{
    // A parent that is not a CDialog gets no report; a derived class can override this method to
    // handle the click itself.
    if (auto* dialog = dynamic_cast<CDialog*>(m_pParent))
        dialog->OnControlCommand(UINT(GetDlgCtrlID()));
}
