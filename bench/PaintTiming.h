#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <ctime>

// What the benchmarks that time a key to its paint share.
namespace painttiming {

// Processor time of the calling thread, in milliseconds.
inline double threadMillis()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Notes the end of every paint of the widget it watches.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The paint runs after the filter; the loop that waits returns once it is over.
        if (watched == m_viewport && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget *m_viewport;
};

} // namespace painttiming
