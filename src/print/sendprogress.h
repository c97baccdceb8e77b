#pragma once

#include <QObject>

class QProgressBar;
class QPushButton;

// The sending part of a window that sends a document of many pages (Print Checks, Deposit List): while
// it sends, the window is busy, its progress bar follows the pages painted and events are handled
// between them, so that its Cancel button and its close box answer; both ask the sending to stop, and
// the window stays open until it has. The window's own controls follow busyChanged.
class SendProgress : public QObject
{
    Q_OBJECT

public:
    // The bar starts empty; Cancel is enabled only while sending, and a click on it asks to stop.
    SendProgress(QProgressBar* bar, QPushButton* cancel, QObject* parent = nullptr);

    bool isSending() const { return m_sending; }

    // Sending begins: not cancelled, busy, the bar empty over `total`.
    void begin(int total);
    // After each page painted: the bar shows it, pageSent is emitted and events are handled; false
    // once stopping was asked for. The sending path's progress hook.
    bool pageDone(int done, int total);
    // Sending has ended, busy no more; whether it was cancelled.
    bool end();

    // Asks the sending going on to stop; nothing while not sending.
    void cancel();
    // For the window's reject(): while sending, asks it to stop and answers true (the window stays).
    bool cancelInsteadOfClosing();

    // The bar showing `done` of `total`.
    void show(int done, int total);

signals:
    void busyChanged(bool busy);
    void pageSent(int done, int total);

private:
    void setBusy(bool busy);

    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_sending = false;
    bool m_cancelRequested = false;
};
