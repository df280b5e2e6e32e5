/*
 * Puts the window system's list and progress calls on top of Qt widgets. The controls keep no
 * state of their own: each call fetches the attached widget through Box, List or Bar, which give
 * null when there is no widget or it is of another type, and the call then answers its error value
 * or does nothing. Texts cross over in the local 8-bit encoding, and an item's number is kept
 * inside the Qt item. Notifications are meant for what the user does, so list box calls that
 * change the selection block the widget's signals while they work.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/WindowStyles.h"

#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

// The number lives beside the item's text under its own role, so it moves and dies with the item.
constexpr int kItemDataRole = Qt::UserRole;

// A null text counts as an empty one.
QString TextOf(LPCTSTR text)
{
    return QString::fromLocal8Bit(text == nullptr ? "" : text);
}

CString StringOf(const QString& text)
{
    return CString(text.toLocal8Bit().constData());
}

// Where text goes among count sorted items, item(i) giving the text of item i: after every
// item that is not greater, compared without regard to case as the window system does.
template <typename ItemText>
int SortedPlace(int count, const QString& text, ItemText item)
{
    // Stops at the first greater item, so the items must be sorted already. With "apple", "Pear",
    // "plum" and the text "pear" the answer is 2: an equal item stays ahead of the new one.
    int place = 0;
    while (place < count && QString::compare(item(place), text, Qt::CaseInsensitive) <= 0)
        ++place;
    return place;
}

}  // namespace

IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

QComboBox* CComboBox::Box() const
{
    return qobject_cast<QComboBox*>(GetWidget());
}

int CComboBox::AddString(LPCTSTR text)
{
    QComboBox* box = Box();
    if (box == nullptr)
        return CB_ERR;
    const QString value = TextOf(text);
    int index = box->count();
    // The property is unset on a box made without CBS_SORT; it then reads as false and the text
    // goes to the end.
    if (box->property(kSortedProperty).toBool())
        index = SortedPlace(box->count(), value, [box](int i) { return box->itemText(i); });
    box->insertItem(index, value);
    return index;
}

int CComboBox::InsertString(int index, LPCTSTR text)
{
    QComboBox* box = Box();
    if (box == nullptr || index < -1 || index > box->count())
        return CB_ERR;
    const int place = index == -1 ? box->count() : index;
    box->insertItem(place, TextOf(text));
    return place;
}

int CComboBox::DeleteString(UINT index)
{
    QComboBox* box = Box();
    // A negative index handed in becomes a huge UINT and is refused by the same comparison.
    if (box == nullptr || index >= UINT(box->count()))
        return CB_ERR;
    box->removeItem(int(index));
    return box->count();
}

// Needs no signal blocker: SetNotify listens to activated alone, which Qt sends for the user's
// choices and not for changes made by the program.
void CComboBox::ResetContent()
{
    if (QComboBox* box = Box())
        box->clear();
}

int CComboBox::GetCount() const
{
    QComboBox* box = Box();
    return box == nullptr ? CB_ERR : box->count();
}

int CComboBox::GetCurSel() const
{
    QComboBox* box = Box();
    return box == nullptr || box->currentIndex() < 0 ? CB_ERR : box->currentIndex();
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* box = Box();
    if (box == nullptr)
        return CB_ERR;
    // An index out of range becomes Qt's -1, which clears the selection.
    const bool valid = index >= 0 && index < box->count();
    box->setCurrentIndex(valid ? index : -1);
    return valid ? index : CB_ERR;
}

void CComboBox::GetLBText(int index, CString& text) const
{
    QComboBox* box = Box();
    text = box != nullptr && index >= 0 && index < box->count() ? StringOf(box->itemText(index)) : CString();
}

// Measured on the converted text, so it counts bytes, as CString does, and not Qt's characters: in
// a UTF-8 locale an accented letter counts as 2.
int CComboBox::GetLBTextLen(int index) const
{
    QComboBox* box = Box();
    if (box == nullptr || index < 0 || index >= box->count())
        return CB_ERR;
    return StringOf(box->itemText(index)).GetLength();
}

int CComboBox::FindStringExact(int start, LPCTSTR text) const
{
    QComboBox* box = Box();
    if (box == nullptr)
        return CB_ERR;
    const QString wanted = TextOf(text);
    const int count = box->count();
    // The search wraps round to the items before start, as the window system's does.
    for (int step = 1; step <= count; ++step) {
        // Among 4 items a start of 2 visits 3, 0, 1 and then 2, so start itself is tried last; a
        // start of -1 begins at 0. With no items the loop does not run, which also keeps the
        // division by count from happening.
        const int index = (start + step + count) % count;
        if (QString::compare(box->itemText(index), wanted, Qt::CaseInsensitive) == 0)
            return index;
    }
    return CB_ERR;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    QComboBox* box = Box();
    // The error has all bits set in a DWORD_PTR, so a caller cannot tell it from an item whose
    // number is that very value.
    if (box == nullptr || index < 0 || index >= box->count())
        return DWORD_PTR(CB_ERR);
    return DWORD_PTR(box->itemData(index, kItemDataRole).toULongLong());
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    QComboBox* box = Box();
    if (box == nullptr || index < 0 || index >= box->count())
        return CB_ERR;
    box->setItemData(index, QVariant::fromValue<qulonglong>(data), kItemDataRole);
    return 0;
}

// The box is also the connection's context, so the connection ends with the widget. Each call adds
// a connection and does not replace an earlier one; two calls mean two notifications for one
// choice. notify must be callable, as it is not tested when the signal comes.
void CComboBox::SetNotify(std::function<void(UINT code)> notify)
{
    QComboBox* box = Box();
    if (box == nullptr)
        return;
    QObject::connect(box, &QComboBox::activated, box, [notify](int) { notify(CBN_SELCHANGE); });
}

// As in the combo box, the connections end with the widget and a second call adds to the first.
// itemSelectionChanged also follows changes made by the program, which is why DeleteString,
// ResetContent, SetCurSel and SetSel block the list's signals.
void CListBox::SetNotify(std::function<void(UINT code)> notify)
{
    QListWidget* list = List();
    if (list == nullptr)
        return;
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [notify] { notify(LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [notify](QListWidgetItem*) { notify(LBN_DBLCLK); });
}

QListWidget* CListBox::List() const
{
    return qobject_cast<QListWidget*>(GetWidget());
}

bool CListBox::IsMultiple() const
{
    QListWidget* list = List();
    // Whatever is not single selection counts as multiple; a missing list answers false, so
    // callers test for it separately.
    return list != nullptr && list->selectionMode() != QAbstractItemView::SingleSelection;
}

int CListBox::AddString(LPCTSTR text)
{
    QListWidget* list = List();
    if (list == nullptr)
        return LB_ERR;
    // A sorted list places the item itself.
    auto* item = new QListWidgetItem(TextOf(text));
    // The row is asked for after the insertion, because a sorted list may have put the item
    // somewhere other than the end.
    list->addItem(item);
    return list->row(item);
}

int CListBox::InsertString(int index, LPCTSTR text)
{
    QListWidget* list = List();
    if (list == nullptr || index < -1 || index > list->count())
        return LB_ERR;
    const int place = index == -1 ? list->count() : index;
    list->insertItem(place, TextOf(text));
    return place;
}

int CListBox::DeleteString(UINT index)
{
    QListWidget* list = List();
    if (list == nullptr || index >= UINT(list->count()))
        return LB_ERR;
    // The control's own notifications are for what the user does.
    const QSignalBlocker quiet(list);
    // takeItem hands the item's ownership over, so it has to be deleted here.
    delete list->takeItem(int(index));
    return list->count();
}

void CListBox::ResetContent()
{
    if (QListWidget* list = List()) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

int CListBox::GetCount() const
{
    QListWidget* list = List();
    return list == nullptr ? LB_ERR : list->count();
}

int CListBox::GetCurSel() const
{
    QListWidget* list = List();
    if (list == nullptr || IsMultiple())
        return LB_ERR;
    // Reads the selection and not Qt's current row, since a row can be current without being
    // selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? LB_ERR : list->row(selected.front());
}

int CListBox::SetCurSel(int index)
{
    QListWidget* list = List();
    if (list == nullptr || IsMultiple())
        return LB_ERR;
    // The control's own notifications are for what the user does.
    const QSignalBlocker quiet(list);
    const bool valid = index >= 0 && index < list->count();
    // Clearing comes before the range test is acted on, so a bad index also leaves the list with
    // nothing selected.
    list->clearSelection();
    if (!valid)
        return LB_ERR;
    // Moves the keyboard's place to the row as well; the row is then selected explicitly, so the
    // result does not hang on what making it current does.
    list->setCurrentRow(index);
    list->item(index)->setSelected(true);
    return index;
}

void CListBox::GetText(int index, CString& text) const
{
    QListWidget* list = List();
    text = list != nullptr && index >= 0 && index < list->count() ? StringOf(list->item(index)->text()) : CString();
}

int CListBox::GetTextLen(int index) const
{
    QListWidget* list = List();
    if (list == nullptr || index < 0 || index >= list->count())
        return LB_ERR;
    return StringOf(list->item(index)->text()).GetLength();
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    QListWidget* list = List();
    if (list == nullptr || index < 0 || index >= list->count())
        return DWORD_PTR(LB_ERR);
    return DWORD_PTR(list->item(index)->data(kItemDataRole).toULongLong());
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    QListWidget* list = List();
    if (list == nullptr || index < 0 || index >= list->count())
        return LB_ERR;
    list->item(index)->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

int CListBox::GetSel(int index) const
{
    QListWidget* list = List();
    if (list == nullptr || index < 0 || index >= list->count())
        return LB_ERR;
    return list->item(index)->isSelected() ? 1 : 0;
}

// An index of -1 passes the range test because it stands for the whole list. Signals are blocked
// across the loop, so no notification follows, however many rows change.
int CListBox::SetSel(int index, BOOL select)
{
    QListWidget* list = List();
    if (list == nullptr || !IsMultiple() || index < -1 || index >= list->count())
        return LB_ERR;
    // The control's own notifications are for what the user does.
    const QSignalBlocker quiet(list);
    if (index == -1) {
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSelected(select != FALSE);
        return 0;
    }
    list->item(index)->setSelected(select != FALSE);
    return 0;
}

int CListBox::GetSelCount() const
{
    QListWidget* list = List();
    if (list == nullptr || !IsMultiple())
        return LB_ERR;
    return int(list->selectedItems().size());
}

int CListBox::GetSelItems(int maxItems, int* items) const
{
    QListWidget* list = List();
    if (list == nullptr || !IsMultiple() || items == nullptr)
        return LB_ERR;
    int written = 0;
    // Walking the rows gives ascending order, which selectedItems does not promise. A maxItems of
    // 0 or less writes nothing and answers 0.
    for (int row = 0; row < list->count() && written < maxItems; ++row)
        if (list->item(row)->isSelected())
            items[written++] = row;
    return written;
}

QProgressBar* CProgressCtrl::Bar() const
{
    return qobject_cast<QProgressBar*>(GetWidget());
}

void CProgressCtrl::SetRange(short lower, short upper)
{
    QProgressBar* bar = Bar();
    if (bar == nullptr)
        return;
    // std::clamp below needs its bounds in order, so the swap has to come first.
    if (upper < lower)
        std::swap(lower, upper);
    // Read before setRange, which may reset it. A bar at 80 that goes from 0..100 to 0..50 ends at
    // 50; one at 30 stays at 30.
    const int position = bar->value();
    bar->setRange(lower, upper);
    // Qt resets a bar whose value falls outside the new range; the position stays inside it.
    bar->setValue(std::clamp(position, int(lower), int(upper)));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    QProgressBar* bar = Bar();
    lower = bar != nullptr ? bar->minimum() : 0;
    upper = bar != nullptr ? bar->maximum() : 0;
}

int CProgressCtrl::SetPos(int position)
{
    QProgressBar* bar = Bar();
    if (bar == nullptr)
        return 0;
    const int previous = bar->value();
    // A position outside the range is pulled to the nearer end, as Qt would ignore it otherwise.
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    return previous;
}

int CProgressCtrl::GetPos() const
{
    QProgressBar* bar = Bar();
    return bar == nullptr ? 0 : bar->value();
}
