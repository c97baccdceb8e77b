#pragma once

#include <QDialog>

class QTimer;

// The welcome window: shown for one run of its handler at load and 49 ticks of a 1 ms timer, then it
// hands over to the main window.
class WelcomeWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kRuns = 50;

    explicit WelcomeWindow(QWidget* parent = nullptr);
    int runCount() const { return m_runs; }

signals:
    // Emitted at the 50th run; the welcome window then closes.
    void welcomeFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One run of the welcome handler: the 50th hands over to the main window.
    void countRun();

    QTimer* m_runTimer;
    qint32 m_runs = 0;
    bool m_done = false;
};
