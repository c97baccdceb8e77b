#pragma once

#include <QDialog>

class QTimer;

// The welcome window: shown for one run of its handler at load and 49 ticks of a 1 ms timer, then it
// hands over to the main window.
class frmsplash : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kRuns = 50;

    explicit frmsplash(QWidget* parent = nullptr);
    int runCount() const { return m_runs; }

signals:
    // Emitted at the 50th run; the welcome window then closes.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1Tick();

    QTimer* m_timer1;
    qint32 m_runs = 0;
    bool m_done = false;
};
