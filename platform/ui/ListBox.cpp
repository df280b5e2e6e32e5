/*
 * Wraps a dialog's QListWidget in list box calls that answer with row indexes or LB_ERR. The
 * widget holds the whole state, so several CListBox objects on one control see the same items and
 * selection. Calls that change the items or the selection block the widget's signals meanwhile,
 * which keeps the SetNotify callback to what the user does.
 */
#include "platform/ui/ListBox.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

// The data value sits beside the item's text under its own role, so setting one leaves the other
// alone.
constexpr int kDataRole = Qt::UserRole;

}  // namespace

CListBox::CListBox(CWnd* control)
    : m_pList(control != nullptr ? qobject_cast<QListWidget*>(control->GetWidget()) : nullptr)
{
}

int CListBox::AddString(LPCTSTR text)
{
    // Only the user's changes are notified.
    const QSignalBlocker quiet(m_pList);
    if (m_pList == nullptr)
        return LB_ERR;
    auto* item = new QListWidgetItem(QString::fromLocal8Bit(text != nullptr ? text : ""));
    m_pList->addItem(item);
    return m_pList->row(item);
}

int CListBox::GetCount() const
{
    return m_pList != nullptr ? m_pList->count() : LB_ERR;
}

void CListBox::ResetContent()
{
    // Only the user's changes are notified.
    const QSignalBlocker quiet(m_pList);
    if (m_pList != nullptr)
        m_pList->clear();
}

int CListBox::GetText(int index, CString& text) const
{
    QListWidgetItem* item = m_pList != nullptr ? m_pList->item(index) : nullptr;
    if (item == nullptr)
        return LB_ERR;
    // The result is the length of this converted text, which can exceed the number of characters
    // shown when the local encoding is multi-byte.
    text = item->text().toLocal8Bit().constData();
    return text.GetLength();
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    QListWidgetItem* item = m_pList != nullptr ? m_pList->item(index) : nullptr;
    if (item == nullptr)
        return LB_ERR;
    item->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    QListWidgetItem* item = m_pList != nullptr ? m_pList->item(index) : nullptr;
    // An item never given data answers 0. LB_ERR becomes the value with all bits set, so a stored
    // value of that kind looks the same as a failure.
    return item != nullptr ? DWORD_PTR(item->data(kDataRole).toULongLong()) : DWORD_PTR(LB_ERR);
}

int CListBox::GetCurSel() const
{
    if (m_pList == nullptr)
        return LB_ERR;
    // Asks for the selection and not the current row, because Qt can have a current item that is
    // not selected.
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? LB_ERR : m_pList->row(selected.front());
}

int CListBox::SetCurSel(int index)
{
    // Only the user's changes are notified.
    const QSignalBlocker quiet(m_pList);
    if (m_pList == nullptr)
        return LB_ERR;
    // Clearing comes before the range check, so -1 or an index past the end drops the selection
    // and still answers LB_ERR.
    m_pList->clearSelection();
    if (index < 0 || index >= m_pList->count())
        return LB_ERR;
    m_pList->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    return index;
}

int CListBox::GetSelCount() const
{
    return m_pList != nullptr ? int(m_pList->selectedItems().size()) : LB_ERR;
}

std::vector<int> CListBox::GetSelItems() const
{
    std::vector<int> rows;
    if (m_pList == nullptr)
        return rows;
    // Walking the rows gives ascending indexes, whatever order the items were selected in.
    for (int row = 0; row < m_pList->count(); ++row) {
        if (m_pList->item(row)->isSelected())
            rows.push_back(row);
    }
    return rows;
}

int CListBox::SetSel(int index, BOOL select)
{
    // Only the user's changes are notified.
    const QSignalBlocker quiet(m_pList);
    if (m_pList == nullptr)
        return LB_ERR;
    if (index == -1) {
        for (int row = 0; row < m_pList->count(); ++row)
            m_pList->item(row)->setSelected(select != FALSE);
        return 0;
    }
    QListWidgetItem* item = m_pList->item(index);
    if (item == nullptr)
        return LB_ERR;
    item->setSelected(select != FALSE);
    return 0;
}

void CListBox::SetNotify(std::function<void(UINT code)> notify)
{
    if (m_pList == nullptr)
        return;
    // The lambdas hold their own copy of notify and not this object, so a temporary CListBox will
    // do; the connections end with the widget. Another call adds a second callback and does not
    // replace the first.
    QObject::connect(m_pList, &QListWidget::itemSelectionChanged, m_pList, [notify] { notify(LBN_SELCHANGE); });
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, m_pList,
                     [notify](QListWidgetItem*) { notify(LBN_DBLCLK); });
}
