/*
 * Keeps a block of bytes for each clipboard format and hands the blocks, turned into Qt mime data,
 * to the system clipboard or to a drag. CacheGlobalData fills the map first; SetClipboard and
 * DoDragDrop leave it unchanged, so one source can be offered repeatedly.
 */
#include "platform/ui/DataSource.h"

#include "platform/ui/MimeData.h"
#include "platform/ui/Wnd.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

void COleDataSource::CacheGlobalData(UINT format, std::vector<BYTE> bytes)
{
    m_data[format] = std::move(bytes);
}

const std::vector<BYTE>* COleDataSource::GetCachedData(UINT format) const
{
    const auto found = m_data.find(format);
    return found == m_data.end() ? nullptr : &found->second;
}

BOOL COleDataSource::SetClipboard() const
{
    // The cast also fails for a plain QCoreApplication, which has no clipboard.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return FALSE;
    QGuiApplication::clipboard()->setMimeData(NewMimeData(m_data));
    return TRUE;
}

DROPEFFECT COleDataSource::DoDragDrop(CWnd& source, DROPEFFECT allowed) const
{
    QWidget* widget = source.GetWidget();
    if (widget == nullptr)
        return DROPEFFECT_NONE;
    Qt::DropActions actions;
    if (allowed & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (allowed & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (allowed & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    // The drag owns itself and is deleted once it ends.
    auto* drag = new QDrag(widget);
    drag->setMimeData(NewMimeData(m_data));
    // exec blocks until the drag ends; copy is the preferred action where the allowed set contains
    // it.
    switch (drag->exec(actions, Qt::CopyAction)) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}
