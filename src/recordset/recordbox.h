#pragma once

#include <QLineEdit>

// A box of the record area. Its typing limit holds back typing and pasting only: a text the program
// puts into the box (a stored record, an import) is kept whole, so that showing a record never cuts it.
class RecordBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit RecordBox(QWidget* parent = nullptr);
    void setTypingLimit(int characters) { m_limit = characters; }
    int typingLimit() const { return m_limit; }

private:
    void keepWithinLimit(const QString& edited);

    int m_limit = 0; // 0: no limit
    QString m_before;
};
