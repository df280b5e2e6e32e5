// The widget of a multi-line edit control (EDIT with ES_MULTILINE), for the layer's dialogs
// and windows. The program sees its text with "\r\n" between lines, as the desktop's edit
// control gives it; its text limit counts characters of that form, so each line end counts
// two. Input that would pass the limit (a key, a paste, a drop) is refused whole, and
// onLimitReached tells the dialog, which reports EN_MAXTEXT. Tab leaves the control.
// GUI thread only.
#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <functional>

class CMultiLineEditWidget final : public QPlainTextEdit {
public:
    explicit CMultiLineEditWidget(QWidget* parent);

    // The text with "\r\n" between lines.
    QString WindowText() const;
    // Lines end at "\r\n", "\n" or a lone "\r"; the text is cut to the limit.
    void SetWindowText(const QString& text);
    // 0: the largest limit. The text held is cut to the new limit.
    void SetLimit(int limit);
    int Limit() const { return m_nLimit; }
    // Replaces the selection with text when the result keeps within the limit; otherwise
    // changes nothing, calls onLimitReached and answers false.
    bool InsertFitting(const QString& text);
    // The selection's first and end positions in the text as the program sees it.
    void GetSelection(int& first, int& end) const;
    // Selects from first to end of that text; end -1 (or past the end) is the end.
    void SetSelection(int first, int end);

    std::function<void()> onLimitReached;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The length of text as the program sees it once its lines end in "\r\n".
    static int ProgramLength(const QString& text);
    int ProgramPosition(int documentPosition) const;
    int DocumentPosition(int programPosition) const;

    int m_nLimit;
};
