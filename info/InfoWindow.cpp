/*
 * Sets the window flags shared by the Help menu's windows, and swallows a plain Escape before
 * QDialog can reject the dialog.
 */
#include "info/InfoWindow.h"

#include <QKeyEvent>

namespace info {

InfoWindow::InfoWindow(QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{}

void InfoWindow::keyPressEvent(QKeyEvent *event)
{
    // Only an unmodified Escape stops here; every other key, Enter included, goes on to QDialog's
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace info
