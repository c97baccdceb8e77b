#include "recordset/recordbox.h"

RecordBox::RecordBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_text = text;
        if (m_limit <= 0 || text.size() <= m_limit || text.size() <= m_before.size())
            m_before = text;
    });
    connect(this, &QLineEdit::textEdited, this, &RecordBox::keepWithinLimit);
}

// A line edit that echoes nothing lays out an empty text, whatever its text is: the text is set at
// once, its layout waits for the echo to come back.
void RecordBox::setRecordText(const QString& text)
{
    if (m_givenText && !m_textPending) {
        m_shownHints = inputMethodHints();
        setEchoMode(QLineEdit::NoEcho);
        m_textPending = true;
    }
    m_givenText = true;
    setText(text);
}

void RecordBox::showPendingText()
{
    m_givenText = false;
    if (!m_textPending)
        return;
    // Cleared first: showing the text may send the box events of its own.
    m_textPending = false;
    setEchoMode(QLineEdit::Normal);
    setInputMethodHints(m_shownHints);
}

bool RecordBox::event(QEvent* event)
{
    showPendingText();
    return QLineEdit::event(event);
}

// An edit that makes the text longer than the limit keeps as much of the typed or pasted text as fits.
void RecordBox::keepWithinLimit(const QString& edited)
{
    if (m_limit <= 0 || edited.size() <= m_limit || edited.size() <= m_before.size())
        return;
    const int cursor = cursorPosition();
    const qsizetype inserted = edited.size() - m_before.size();
    const qsizetype room = std::max<qsizetype>(0, m_limit - m_before.size());
    const qsizetype start = cursor - inserted;
    if (start < 0) {
        setText(m_before);
        return;
    }
    const QString kept = edited.left(start) + edited.mid(start, room) + edited.mid(cursor);
    setText(kept);
    setCursorPosition(static_cast<int>(start + room));
}
