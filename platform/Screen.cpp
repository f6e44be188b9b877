#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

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
        if (titleBarReachable(frame, workArea))
            return frame;
    }
    const QRect &target = nearestWorkArea(frame, workAreas);
    QRect placed(frame.topLeft(), frame.size().boundedTo(target.size()));
    placed.moveLeft(std::clamp(placed.left(), target.left(), target.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), target.top(), target.bottom() - placed.height() + 1));
    return placed;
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
