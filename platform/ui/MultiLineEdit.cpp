/*
 * Keeps a Qt text editor to the rules of a Windows edit control. Qt holds each line end as one
 * character while the program counts two, so lengths and positions are converted whenever they
 * cross between the two. Typed characters, Enter and pasted or dropped text meet in InsertFitting,
 * which accepts the whole input or none of it; SetWindowText cuts at the limit instead.
 */
#include "platform/ui/MultiLineEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace {

// The desktop's largest limit of an edit control's text.
constexpr int kLargestLimit = 0x7FFFFFFE;

// text with every line end ("\r\n", "\n" or "\r") as "\n".
QString WithNewLines(QString text)
{
    // The pairs go first; otherwise the "\r" of each "\r\n" would become a line end of its own and
    // lines would double.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

}  // namespace

CMultiLineEditWidget::CMultiLineEditWidget(QWidget* parent) : QPlainTextEdit(parent), m_nLimit(kLargestLimit)
{
    setTabChangesFocus(true);
}

QString CMultiLineEditWidget::WindowText() const
{
    QString text = toPlainText();
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text;
}

void CMultiLineEditWidget::SetWindowText(const QString& text)
{
    QString lines = WithNewLines(text);
    // Cut at the limit without splitting a line end.
    int length = 0;
    int kept = 0;
    for (; kept < lines.size(); ++kept) {
        // With a limit of 3, "ab\ncd" keeps "ab", because the line end would bring the length to
        // 4; with a limit of 4 it keeps "ab\n".
        const int next = length + (lines[kept] == QChar('\n') ? 2 : 1);
        if (next > m_nLimit)
            break;
        length = next;
    }
    lines.truncate(kept);
    setPlainText(lines);
}

void CMultiLineEditWidget::SetLimit(int limit)
{
    m_nLimit = limit <= 0 ? kLargestLimit : limit;
    // Text that fits is left alone, since setPlainText would reset the cursor and the undo
    // history.
    if (ProgramLength(toPlainText()) > m_nLimit)
        SetWindowText(toPlainText());
}

int CMultiLineEditWidget::ProgramLength(const QString& text)
{
    // toPlainText separates lines with "\n" but a cursor's selectedText uses the paragraph
    // separator, so both count as one extra. "ab\ncd" has 5 characters and gives 6.
    return int(text.size() + text.count(QChar('\n')) + text.count(QChar::ParagraphSeparator));
}

bool CMultiLineEditWidget::InsertFitting(const QString& text)
{
    const QString lines = WithNewLines(text);
    QTextCursor cursor = textCursor();
    // The selection is about to be replaced, so its length comes off: 8 characters held, 3
    // selected and 5 inserted make 10.
    const int after = ProgramLength(toPlainText()) - ProgramLength(cursor.selectedText()) + ProgramLength(lines);
    if (after > m_nLimit) {
        if (onLimitReached)
            onLimitReached();
        return false;
    }
    cursor.insertText(lines);
    setTextCursor(cursor);
    return true;
}

// In "ab\ncd" the "c" is at document position 3 and program position 4; DocumentPosition turns 4
// back into 3.
int CMultiLineEditWidget::ProgramPosition(int documentPosition) const
{
    return documentPosition + int(toPlainText().left(documentPosition).count(QChar('\n')));
}

int CMultiLineEditWidget::DocumentPosition(int programPosition) const
{
    // A position inside a line end stands for the end of its line.
    const QString text = toPlainText();
    int program = 0;
    for (int index = 0; index < text.size(); ++index) {
        if (program >= programPosition)
            return index;
        program += text[index] == QChar('\n') ? 2 : 1;
    }
    return int(text.size());
}

void CMultiLineEditWidget::GetSelection(int& first, int& end) const
{
    const QTextCursor cursor = textCursor();
    first = ProgramPosition(cursor.selectionStart());
    end = ProgramPosition(cursor.selectionEnd());
}

void CMultiLineEditWidget::SetSelection(int first, int end)
{
    QTextCursor cursor = textCursor();
    const int last = ProgramLength(toPlainText());
    const int from = DocumentPosition(std::clamp(first, 0, last));
    // A negative end is tested before any conversion, so -1 reaches the end of the text.
    const int to = DocumentPosition(end < 0 || end > last ? last : end);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void CMultiLineEditWidget::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    // Alt with a letter belongs to the menus, as on the desktop's edit control.
    if (event->modifiers().testFlag(Qt::AltModifier) && !control) {
        event->ignore();
        return;
    }
    if (!control && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        InsertFitting(QStringLiteral("\n"));
        return;
    }
    const QString text = event->text();
    if (!control && !text.isEmpty() && text[0].isPrint()) {
        InsertFitting(text);
        return;
    }
    // Arrows, deletion and Ctrl shortcuts keep Qt's handling; a paste by Ctrl+V comes back through
    // insertFromMimeData and so still meets the limit.
    QPlainTextEdit::keyPressEvent(event);
}

void CMultiLineEditWidget::insertFromMimeData(const QMimeData* source)
{
    if (source != nullptr && source->hasText())
        InsertFitting(source->text());
}
