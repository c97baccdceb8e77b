#pragma once

#include <QLineEdit>

// A box of the record area. Its typing limit holds back typing and pasting only: a text the program
// puts into the box (a stored record, an import) is kept whole, so that showing a record never cuts it.
//
// Laying a text out for the screen is most of the work of giving a line edit a text. setRecordText
// lays out the first text the box is given after it was last shown; a text given again before that
// (several records shown one after the other, with no turn of the event loop between them) is the
// box's text at once (text(), textChanged, undo and the modified state are as after setText) but is
// laid out only when the box is shown: at showPendingText(), or before the box handles any event of
// its own (paint, focus, keys, mouse, input method). Meanwhile it echoes nothing, which is never seen:
// its painting is one of its events.
class RecordBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit RecordBox(QWidget* parent = nullptr);
    void setTypingLimit(int characters) { m_limit = characters; }
    int typingLimit() const { return m_limit; }

    void setRecordText(const QString& text);
    // text(), as the box last reported it through textChanged (the box's signals are never blocked:
    // its typing limit, the bank number marks and the record area all follow its text through them).
    // Reading it costs less than text(), which the record area reads for every box at every move.
    QString currentText() const { return m_text.isNull() ? QStringLiteral("") : m_text; }
    // Lays out the text given last, if that is still to be done; the next text is laid out at once.
    void showPendingText();

protected:
    bool event(QEvent* event) override;

private:
    void keepWithinLimit(const QString& edited);

    int m_limit = 0; // 0: no limit
    QString m_before;
    QString m_text;
    bool m_givenText = false;   // given a text since it was last shown
    bool m_textPending = false; // its text is not laid out
    Qt::InputMethodHints m_shownHints; // the hints the box had before its text was held back
};
