/*
 * Emits `changing` before a left click selects another tab, and ignores wheel events so scrolling
 * never switches tabs.
 */
#include "platform/TabControl.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace platform {

TabControl::TabControl(QWidget *parent)
    : QTabBar(parent)
{}

void TabControl::mousePressEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    // tabAt gives -1 off any tab, so a click on empty space or on the current tab emits nothing.
    if (event->button() == Qt::LeftButton && index >= 0 && index != currentIndex())
        Q_EMIT changing();
    QTabBar::mousePressEvent(event);
}

void TabControl::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

} // namespace platform
