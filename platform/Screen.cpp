#include "platform/Screen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <optional>

namespace platform {

namespace {

// The strip along the top of a frame where the title bar is, and how much of it must be on a
// screen for the window to be dragged back.
constexpr int kTitleStripHeight = 24;
constexpr int kGripWidth = 100;

qint64 area(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// Distance between two rectangles that do not overlap, squared: 0 when they touch or overlap.
qint64 gapSquared(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

// The part of `frame` the work areas show (they do not overlap).
qint64 shownArea(const QRect &frame, const QList<QRect> &workAreas)
{
    qint64 shown = 0;
    for (const QRect &workArea : workAreas)
        shown += area(frame.intersected(workArea));
    return shown;
}

bool titleBarReachable(const QRect &frame, const QRect &workArea)
{
    const QRect strip(frame.left(),
                      frame.top(),
                      frame.width(),
                      std::min(frame.height(), kTitleStripHeight));
    const QRect visible = strip.intersected(workArea);
    return visible.height() == strip.height()
           && visible.width() >= std::min(frame.width(), kGripWidth);
}

const QRect &nearestWorkArea(const QRect &frame, const QList<QRect> &workAreas)
{
    const QRect *nearest = &workAreas.front();
    qint64 bestOverlap = -1;
    qint64 bestGap = std::numeric_limits<qint64>::max();
    for (const QRect &workArea : workAreas) {
        const qint64 overlap = area(frame.intersected(workArea));
        const qint64 gap = gapSquared(frame, workArea);
        if (overlap > bestOverlap || (overlap == bestOverlap && gap < bestGap)) {
            nearest = &workArea;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    return *nearest;
}

} // namespace

void centreOnScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

QRect reachablePlacement(const QRect &frame, const QList<QRect> &workAreas)
{
    if (workAreas.isEmpty())
        return frame;
    for (const QRect &workArea : workAreas) {
        if (titleBarReachable(frame, workArea)) {
            // Larger than its screen and not held by the screens together (a window may
            // span two monitors): part of it can never be brought into view.
            const bool larger = frame.width() > workArea.width()
                                || frame.height() > workArea.height();
            if (larger && shownArea(frame, workAreas) < area(frame))
                return fitInto(frame, workArea);
            return frame;
        }
    }
    return fitInto(frame, nearestWorkArea(frame, workAreas));
}

QRect fitInto(const QRect &frame, const QRect &workArea)
{
    QRect placed(frame.topLeft(), frame.size().boundedTo(workArea.size()));
    placed.moveLeft(
        std::clamp(placed.left(), workArea.left(), workArea.right() - placed.width() + 1));
    placed.moveTop(
        std::clamp(placed.top(), workArea.top(), workArea.bottom() - placed.height() + 1));
    return placed;
}

namespace {

// Waits for the window manager's frame around a window placed before it had one, then places
// the window again with the frame's real size. The frame's position is taken as placed: while
// the window manager frames the window, it may report passing ones, and it may still carry out
// an earlier request after the new one; the new one is made again until the frame is there.
class FramePlacement : public QObject
{
public:
    FramePlacement(QWidget &window, const QRect &placed, bool whole)
        : QObject(&window)
        , m_window(window)
        , m_placed(placed)
        , m_whole(whole)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        // A frame not yet around the window (none, or one the size of a pixel while the window
        // is being framed) tells nothing.
        const QRect frame = m_window.frameGeometry();
        if (frame == m_window.geometry() || !frame.contains(m_window.geometry()))
            return QObject::eventFilter(watched, event);
        const QSize margins = frame.size() - m_window.size();
        if (!m_target) {
            m_margins = margins;
            m_target = target();
        }
        if (!m_target || m_window.frameGeometry() == *m_target || ++m_requests > kMaxRequests
            || (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            m_window.removeEventFilter(this);
            deleteLater();
        } else {
            m_window.resize(m_target->size() - m_margins);
            m_window.move(m_target->topLeft());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Where the frame goes; none when it may stay.
    std::optional<QRect> target() const
    {
        const QList<QRect> areas = workAreas();
        if (areas.isEmpty())
            return std::nullopt;
        const QRect frame(m_placed.topLeft(), m_placed.size() + m_margins);
        const QRect placed = m_whole ? fitInto(frame, nearestWorkArea(frame, areas))
                                     : reachablePlacement(frame, areas);
        if (placed == frame)
            return std::nullopt;
        return placed;
    }

    static constexpr int kMaxRequests = 8;
    QWidget &m_window;
    QRect m_placed;
    bool m_whole;
    QSize m_margins;
    std::optional<QRect> m_target;
    int m_requests = 0;
};

} // namespace

void placeAgainWhenFramed(QWidget &window, const QRect &placed, bool whole)
{
    new FramePlacement(window, placed, whole);
}

QList<QRect> workAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

void moveFrame(QWidget &window, const QPoint &topLeft)
{
    window.move(topLeft);
    // The widget and its native window now agree on the position, so showing the window does
    // not set it again; the native window then takes it as the frame's.
    if (window.testAttribute(Qt::WA_WState_Created) && window.windowHandle())
        window.windowHandle()->setFramePosition(topLeft);
}

} // namespace platform
