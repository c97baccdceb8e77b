#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The navigator bar along the bottom of the main window: first, previous, the status text,
// next, last.
class RecordNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit RecordNavigator(QWidget* parent = nullptr);

    void setCaption(const QString& text);
    QString caption() const;
    QToolButton* firstButton() const { return m_first; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }

signals:
    void firstClicked();
    void previousClicked();
    void nextClicked();
    void lastClicked();

private:
    QToolButton* m_first;
    QToolButton* m_previous;
    QLabel* m_caption;
    QToolButton* m_next;
    QToolButton* m_last;
};
