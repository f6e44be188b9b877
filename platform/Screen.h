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
// possible, and shrinks only where it is larger than that work area.
QRect reachablePlacement(const QRect &frame, const QList<QRect> &workAreas);

// The work areas of the screens present now.
QList<QRect> workAreas();

// Puts the top-left corner of a top-level window's frame at `topLeft`, also when the window
// exists on the display but has no frame yet: QWidget::move would then place its client area
// there, and the window would open lower by its title bar each time.
void moveFrame(QWidget &window, const QPoint &topLeft);

} // namespace platform
