#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A window manager on the X display, for tests of activation, focus and placement that only a
// real display shows. Such tests go in files named *X11Test.cpp: those of each folder make a test
// program of their own that runs on Qt's xcb platform, one test at a time (tests/CMakeLists.txt).
//
// The window manager is openbox with tests/data/openbox/rc.xml, which focuses no window by
// itself. A display that already has a window manager keeps its own.
namespace testenv::x11 {

// Makes sure the display has a window manager, starting openbox once per test program (it ends
// with the program). Empty when there is one; otherwise why there cannot be.
std::string windowManager();

// Presses and releases keys as the user would, through the X server to the window that has the
// input focus (xdotool's key names: "Return", "ctrl+s").
void pressKeys(const QString &keys);

// The whole screen as the user sees it, saved under the build folder for a person to look at.
void saveScreen(const QString &fileName);

// A click of the left mouse button at a point of the screen, as the user's mouse makes it.
void clickAt(const QPoint &globalPoint);
// A click on the window's maximise button, which maximises the window or restores it.
void clickMaximiseButton(const QWidget &window);

// What the window manager does when the user minimises the window (its title bar's button).
void minimise(const QWidget &window);

// Activates the window as a taskbar or Alt+Tab does: through the window manager.
void activate(const QWidget &window);
// Makes a shown window the active one, asking again when a request goes unanswered; true once
// it is active.
bool makeActive(QWidget &window);

// Moves the window as the user dragging it does; `topLeft` is where its frame goes.
void moveWindow(const QWidget &window, const QPoint &topLeft);

// A property of a top-level window as the window manager sees it, read from the X server: the
// atoms or numbers of its value ("_NET_WM_STATE_MODAL", "0x3"), a window as its id; empty when
// the property is not set.
QStringList windowProperty(const QWidget &window, const char *name);

// The window the window manager keeps `window` above (WM_TRANSIENT_FOR), 0 when none.
WId transientFor(const QWidget &window);

// Whether the window manager has minimised (iconified) the window.
bool isMinimised(const QWidget &window);

// The managed windows from bottom to top, as the window manager stacks them.
QList<WId> stackingOrder();
bool isAbove(const QWidget &upper, const QWidget &lower);

// A small window's title bar as its hints ask the window manager for it: a dialog that can be
// closed, never resized or maximised, and no minimise or maximise button.
void expectOnlyACloseBox(const QWidget &window);

// Minimises `window` as its title-bar button does. A window that belongs to `owner` (a box, a
// dialog) is never left minimised while `owner` is not: the window manager minimises both, or
// neither; when the user brings `owner` back, the window comes back with it, above it.
void expectMinimisedOnlyWith(const QWidget &window, const QWidget &owner);

// The user's part whenever a window of type T comes up: `act` runs in the window's own event
// loop (a modal window waiting in exec()), as the user's actions do while it waits. Watches as
// long as it lives.
template<typename T>
class WhenShown : public QObject
{
public:
    explicit WhenShown(std::function<void(T &)> act)
        : m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window shown again by the window manager (restored) comes up only once.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            if (auto *window = qobject_cast<T *>(watched); window && window->isWindow())
                QTimer::singleShot(0, window, [this, window] { m_act(*window); });
        }
        return false;
    }

private:
    std::function<void(T &)> m_act;
};

} // namespace testenv::x11

// Skips the test, saying why, when there is no X display with a window manager.
#define QUORVA_NEED_WINDOW_MANAGER() \
    do { \
        if (const std::string whyNot = testenv::x11::windowManager(); !whyNot.empty()) \
            GTEST_SKIP() << whyNot; \
    } while (false)
