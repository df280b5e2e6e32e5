#include "platform/ui/Static.h"

#include "platform/ui/WindowStyles.h"

#include <QLabel>

namespace {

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

CStatic::~CStatic()
{
    // Deleting the label detaches this window through its destroyed signal.
    delete GetWidget();
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (parent == nullptr || parent->GetWidget() == nullptr || GetWidget() != nullptr)
        return FALSE;
    auto* label = new QLabel(QString::fromLocal8Bit(text == nullptr ? "" : text), parent->GetWidget());
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(AlignmentOf(style));
    label->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    label->setVisible((style & WS_VISIBLE) != 0);
    Attach(label, int(id));
    // The parent may take the label with it; the window must not outlive its widget.
    QObject::connect(label, &QObject::destroyed, label, [this] { Detach(); });
    return TRUE;
}
