#include "platform/ModalWindows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

void keepKeyboardWithModalWindows()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // On X11 a click into a window that a modal window blocks can give that window the focus
    // (Qt hands it the focus itself): the keys then reach a window that ignores them.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *focus) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!focus || !modal || !modal->isVisible())
            return;
        const QWindow *modalWindow = modal->windowHandle();
        if (!modalWindow || focus == modalWindow
            || modalWindow->isAncestorOf(focus, QWindow::IncludeTransients))
            return;
        modal->activateWindow();
    });
}

QWidget *windowInUse()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

} // namespace platform
