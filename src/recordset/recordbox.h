#pragma once

#include <QLineEdit>

// A box of the record area. Its typing limit holds back typing and pasting only: a text the program
// puts into the box (a stored record, an import) is kept whole, so that showing a record never cuts it.
//
// Laying a text out for the screen is most of the work of giving a line edit a text. A text given with
// setTextShownLater is the box's text at once (text(), textChanged, undo and the modified state are as
// after setText), but the box lays it out only when it is shown: at showPendingText(), or before the
// box handles any event (paint, focus, keys, mouse, input method). Meanwhile the box shows nothing.
class RecordBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit RecordBox(QWidget* parent = nullptr);
    void setTypingLimit(int characters) { m_limit = characters; }
    int typingLimit() const { return m_limit; }

    void setTextShownLater(const QString& text);
    // Lays out the text given last, if that is still to be done.
    void showPendingText();
    bool isTextPending() const { return m_textPending; }

protected:
    bool event(QEvent* event) override;

private:
    void keepWithinLimit(const QString& edited);

    int m_limit = 0; // 0: no limit
    QString m_before;
    bool m_textPending = false;
    Qt::InputMethodHints m_shownHints; // the hints the box had before its text was held back
};
