#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace platform {

// Puts a window at the centre of the screen's work area, as the forms' "centred" position does.
void centreOnScreen(QWidget &window);

// Where a window whose frame is `frame` goes so that the user can see it and reach its title
// bar. It stays where it is while the top strip of its frame lies on one work area for a width
// the mouse can grip; otherwise it moves onto the work area nearest to it, as little as
// possible, and shrinks only where it is larger than that work area. A frame larger than the work
// area its title bar is on shrinks to it and moves into it.
QRect reachablePlacement(const QRect &frame, const QList<QRect> &workAreas);

// The frame moved into the work area as little as possible, shrunk where it is larger.
QRect fitInto(const QRect &frame, const QRect &workArea);

// A window placed at `placed` before the window manager framed it was placed without its
// frame's size: once the frame is there, the window is placed again with it, whole within its
// work area when `whole` (a window Quorva moved onto the screen), else by reachablePlacement.
void placeAgainWhenFramed(QWidget &window, const QRect &placed, bool whole);

// The work areas of the screens present now.
QList<QRect> workAreas();

// Puts the top-left corner of a top-level window's frame at `topLeft`, also when the window
// exists on the display but has no frame yet: QWidget::move would then place its client area
// there, and the window would open lower by its title bar each time.
void moveFrame(QWidget &window, const QPoint &topLeft);

} // namespace platform
