#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

// While it lives, a modal window that comes (one a step must not open) is closed at once and
// counted, so that the test goes on and can say so instead of waiting for ever.
class ModalCloser
{
public:
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++m_closed;
                modal->close();
            }
        });
        m_timer.start(50);
    }
    ModalCloser(const ModalCloser &) = delete;
    ModalCloser &operator=(const ModalCloser &) = delete;

    int closed() const { return m_closed; }

private:
    QTimer m_timer;
    int m_closed = 0;
};
