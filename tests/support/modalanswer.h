#pragma once

#include <functional>
#include <memory>
#include <QApplication>
#include <QTimer>
#include <QWidget>

// Answers the next modal window that the code under test opens, from inside that window's own event
// loop: make one, then trigger the command that opens the window and blocks. The answer gets the
// window once it is the active modal widget and must close it. A modal window of another kind is
// closed at once, so that a test never hangs on it. It watches for as long as it lives.
template <typename Window> class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(Window*)> answer)
        : m_answer(std::move(answer)), m_poll(std::make_unique<QTimer>())
    {
        QObject::connect(m_poll.get(), &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            m_poll->stop();
            if (auto* window = qobject_cast<Window*>(modal)) {
                m_seen = true;
                m_answer(window);
            } else {
                modal->close();
            }
        });
        m_poll->start(10);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // Whether the wanted window came and was answered.
    bool seen() const { return m_seen; }

private:
    std::function<void(Window*)> m_answer;
    std::unique_ptr<QTimer> m_poll;
    bool m_seen = false;
};
